#pragma once

#include <cmath>

namespace tolvane {

// Window and picture lengths are kept in twips; this desktop draws at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(double twips) {
  return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel));
}
inline int PixelsToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

}  // namespace tolvane
