#pragma once

#include <QImage>
#include <string>

namespace tolvane {

// Pictures of more pixels than this are written by WriteFastPng rather than by Qt's PNG encoder.
inline constexpr long long kFastPngPixels = 4'000'000;

// Writes `image` as a PNG file (8-bit RGB, no alpha) at `path`: the rows filtered with "Sub" and deflated at
// the fastest zlib level in bands on several threads, the bands joined into one zlib stream. A poster of
// 8000 x 8000 pixels takes a fraction of a second where Qt's encoder takes seconds. False with the reason
// when the file cannot be written.
bool WriteFastPng(const QImage& image, const std::string& path, std::string& reason);

}  // namespace tolvane
