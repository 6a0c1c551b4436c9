#pragma once

#include <memory>
#include <string>

#include "video/VideoWriter.h"

namespace tolvane {

// H.264 in MP4 or VP9 in WebM through libavformat and libavcodec, the frames turned to YUV 4:2:0 by
// libswscale.
std::unique_ptr<VideoWriter> OpenFfmpegWriter(const std::string& path, VideoKind kind, int width, int height,
                                              int fps, std::string& error);

}  // namespace tolvane
