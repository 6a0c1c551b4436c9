/*
 * Chooses the writer for a file name by its extension, and holds the error keeping and final
 * rename that the writers share.
 */
#include "video/VideoWriter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "video/FfmpegVideoWriter.h"
#include "video/GifVideoWriter.h"

namespace tolvane {

bool VideoWriter::Fail(const std::string& what) {
  if (error_.empty()) error_ = what;
  return false;
}

// temp gives up the file only after the rename has succeeded; on failure it still holds it.
bool VideoWriter::MoveIntoPlace(TempFile& temp, const std::string& target) {
  std::error_code ec;
  std::filesystem::rename(temp.Path(), target, ec);
  if (ec) return Fail("cannot write " + target + ": " + ec.message());
  temp.Release();
  return true;
}

std::optional<VideoKind> VideoKindOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
  // may hold.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".mp4") return VideoKind::Mp4;
  if (ext == ".webm") return VideoKind::WebM;
  if (ext == ".gif") return VideoKind::Gif;
  return std::nullopt;
}

std::unique_ptr<VideoWriter> OpenVideoWriter(const std::string& path, int width, int height, int fps,
                                             std::string& error) {
  const auto kind = VideoKindOf(path);
  if (!kind) {
    error = "a video is a .mp4, .webm or .gif file, not " + path;
    return nullptr;
  }
  // Checked ahead of both kinds, since the rate becomes a divisor in the GIF delay and the FFmpeg
  // time base.
  if (fps < 1 || fps > 120) {
    error = "frames a second from 1 to 120";
    return nullptr;
  }
  if (*kind == VideoKind::Gif) return OpenGifWriter(path, width, height, fps, error);
  return OpenFfmpegWriter(path, *kind, width, height, fps, error);
}

}  // namespace tolvane
