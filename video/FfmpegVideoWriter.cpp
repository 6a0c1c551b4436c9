#include "video/FfmpegVideoWriter.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/TempFiles.h"
#include "video/CodecWriter.h"

namespace tolvane {
namespace {

// The module of the encoders, loaded once and kept: from the program's own folder, else from the folder of
// the built programs that a test or benchmark names (TOLVANE_BIN_DIR).
OpenCodecWriterFunction LoadCodecs(std::string& error) {
  static std::once_flag once;
  static OpenCodecWriterFunction open = nullptr;
  static std::string problem;
  std::call_once(once, [] {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::vector<std::filesystem::path> places;
    if (!ec) places.push_back(self.parent_path() / kCodecsModuleName);
    if (const char* bin = std::getenv("TOLVANE_BIN_DIR"))
      places.push_back(std::filesystem::path(bin) / kCodecsModuleName);
    for (const auto& place : places) {
      void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        if (problem.empty()) problem = dlerror();
        continue;
      }
      open = reinterpret_cast<OpenCodecWriterFunction>(dlsym(module, kOpenCodecWriterSymbol));
      if (open) return;
      problem = std::string(place) + " holds no encoders";
    }
  });
  if (!open) error = "the video encoders cannot be loaded: " + problem;
  return open;
}

// The encoder of the module writing the temporary file, renamed over the target at the end.
class FfmpegWriter final : public VideoWriter {
 public:
  bool Open(OpenCodecWriterFunction open, const std::string& path, VideoKind kind, int width, int height,
            int fps) {
    target_ = path;
    std::string reason;
    if (!temp_.Create(std::filesystem::path(path).parent_path().string(), reason))
      return Fail("cannot write " + path + ": " + reason);
    temp_.CloseDescriptor(reason);
    codec_.reset(open(temp_.Path().c_str(), path.c_str(), kind == VideoKind::Mp4 ? 0 : 1, width, height, fps,
                      &reason));
    if (!codec_) return Fail(reason);
    return true;
  }

  bool AddFrame(const VideoFrame& frame) override {
    if (!error_.empty()) return false;
    if (!codec_->AddFrame(frame.pixels, frame.stride)) return Fail(codec_->Error());
    ++frames_;
    return true;
  }

  bool Finish() override {
    if (!error_.empty()) return false;
    if (!codec_->Finish()) return Fail(codec_->Error());
    return MoveIntoPlace(temp_, target_);
  }

 private:
  std::string target_;
  TempFile temp_;  // goes with the writer unless Finish renamed it
  std::unique_ptr<CodecWriter> codec_;
};

}  // namespace

std::unique_ptr<VideoWriter> OpenFfmpegWriter(const std::string& path, VideoKind kind, int width, int height,
                                              int fps, std::string& error) {
  const OpenCodecWriterFunction open = LoadCodecs(error);
  if (!open) return nullptr;
  auto writer = std::make_unique<FfmpegWriter>();
  if (!writer->Open(open, path, kind, width, height, fps)) {
    error = writer->Error();
    return nullptr;
  }
  return writer;
}

}  // namespace tolvane
