#pragma once

#include <memory>
#include <string>

#include "video/VideoWriter.h"

namespace tolvane {

// An animated GIF through giflib, looping, with one palette for every frame: the 255 colours the first frame
// uses most (a map is mostly flat colours), each other colour drawn in the nearest of them.
std::unique_ptr<VideoWriter> OpenGifWriter(const std::string& path, int width, int height, int fps,
                                           std::string& error);

}  // namespace tolvane
