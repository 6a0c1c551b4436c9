#pragma once

#include <memory>

#include "video/VideoWriter.h"

namespace tolvane {

// The writer on a thread of its own: AddFrame copies the frame into a queue of at most `depth` frames
// (waiting while it is full) and returns, so frames are drawn while earlier ones are encoded. An encoder's
// failure is reported by the next AddFrame or by Finish.
std::unique_ptr<VideoWriter> EncodeOnOwnThread(std::unique_ptr<VideoWriter> writer, int width, int height,
                                               int depth = 8);

}  // namespace tolvane
