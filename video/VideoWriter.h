#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/TempFiles.h"

// Writing the frames of a replay into a video file. A file is written under a temporary name in its folder
// and renamed over the target only when the last frame is in: a failed or stopped run leaves nothing.
namespace tolvane {

enum class VideoKind { Mp4, WebM, Gif };
// The kind of a file name's extension (.mp4, .webm, .gif, any case); nothing for another.
std::optional<VideoKind> VideoKindOf(const std::string& path);

// One frame: width x height pixels of 32 bits, 0xffRRGGBB in native order (a QImage of Format_RGB32), rows
// `stride` pixels apart.
struct VideoFrame {
  const std::uint32_t* pixels = nullptr;
  int stride = 0;
};

class VideoWriter {
 public:
  virtual ~VideoWriter() = default;
  // False, with Error(), when the frame cannot be encoded or written; the file is then lost.
  virtual bool AddFrame(const VideoFrame& frame) = 0;
  // Writes what the encoder holds back and the file's end, and renames the file into place.
  virtual bool Finish() = 0;
  const std::string& Error() const { return error_; }
  long long FramesWritten() const { return frames_; }
  // Seconds spent encoding and writing, where the writer measures them (one on a thread of its own).
  virtual double EncodingSeconds() const { return 0; }

 protected:
  // Keeps the first failure; false.
  bool Fail(const std::string& what);
  // Renames the finished temporary file over `target`, or fails with the reason.
  bool MoveIntoPlace(TempFile& temp, const std::string& target);

  std::string error_;
  long long frames_ = 0;
};

// A writer for `path` of its extension's kind at `fps` frames a second. The width and height of an MP4 or
// WebM must be even (the encoders' colour planes are half size). Nothing, with `error`, when the file or the
// encoder cannot be opened.
std::unique_ptr<VideoWriter> OpenVideoWriter(const std::string& path, int width, int height, int fps,
                                             std::string& error);

}  // namespace tolvane
