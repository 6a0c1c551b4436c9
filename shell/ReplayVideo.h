#pragma once

#include <functional>
#include <optional>
#include <string>

#include "loginput/QsoTime.h"
#include "map/ReplayFrames.h"

// A replay of the plotted log written as a video file (MP4, WebM or GIF): frames painted from the map shown
// and its plot model on several threads, encoded on a thread of their own, the last frame held.
namespace tolvane {

struct MapSession;

struct ReplayVideoJob {
  std::string path;  // .mp4, .webm or .gif
  int seconds = 30, fps = 30;
  double holdSeconds = 2;  // the last frame, held
  int width = 0;           // of the map; 0: the visible map's size
  ReplayLook look;
  // The span replayed; unset: from the first QSO to the last.
  std::optional<UtcSeconds> from, to;
};

struct ReplayVideoResult {
  bool written = false;
  bool stopped = false;  // `progress` asked to stop: nothing was written
  std::string error;     // why nothing was written
  long long frames = 0;
  double encodingSeconds = 0;  // of it, the encoder's own time
  std::size_t undated = 0;     // QSOs without a readable date, left out
};

// The threads that paint the frames: one a processor but the encoder's, at most eight.
int ReplayPaintingThreads();
// The frames of a job: seconds x fps, and the held ones.
long long ReplayFrameCount(const ReplayVideoJob& job);
long long ReplayHeldFrames(const ReplayVideoJob& job);

// Writes the replay of the session's plotted QSOs on the map shown (its size, layers and markers). The file
// is written under a temporary name and renamed into place at the end: a failed or stopped run leaves
// nothing. `progress` is called on the calling thread with the frames written and their number, and stops
// the run when it returns false.
ReplayVideoResult WriteReplayVideo(MapSession& session, const ReplayVideoJob& job,
                                   const std::function<bool(long long done, long long total)>& progress);

}  // namespace tolvane
