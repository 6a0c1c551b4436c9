#pragma once

#include <cstdint>
#include <string>

// The FFmpeg encoders live in a module of their own (libtolvane-codecs.so in the program folder), loaded when
// a video is written: FFmpeg's libraries and the codecs they bring take some 60 MB of address space, which
// no other command should carry. This is what the module and the program share.
namespace tolvane {

// An encoder writing one file (the caller's temporary file) to its end.
class CodecWriter {
 public:
  virtual ~CodecWriter() = default;
  // Frames of 0xffRRGGBB pixels, rows `stride` pixels apart; false with Error() when one cannot be written.
  virtual bool AddFrame(const std::uint32_t* pixels, int stride) = 0;
  // Writes what the encoder holds back and the file's end.
  virtual bool Finish() = 0;
  virtual std::string Error() const = 0;
};

// The module's one entry point: an encoder for `path` (kind 0 H.264 in MP4, 1 VP9 in WebM), `name` the
// file's name for messages; nothing, with `error`, when it cannot be opened.
using OpenCodecWriterFunction = CodecWriter* (*)(const char* path, const char* name, int kind, int width,
                                                 int height, int fps, std::string* error);
inline constexpr const char* kOpenCodecWriterSymbol = "tolvane_open_codec_writer";
inline constexpr const char* kCodecsModuleName = "libtolvane-codecs.so";

}  // namespace tolvane
