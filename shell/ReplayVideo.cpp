/*
 * Turns the plotted log into a video batch by batch. Painting threads fill a batch of frame
 * buffers and are joined, then the calling thread passes the frames to the writer in order and
 * reports progress after each. The painters share one scene, but each has its own run of buffers,
 * so painting takes no lock here. The timeline, the scene and the writer are set up in that order,
 * and a failure returns with its reason; written becomes true only after Finish succeeds.
 */
#include "shell/ReplayVideo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "map/MapSession.h"
#include "map/ProjectionTable.h"
#include "video/ThreadedVideoWriter.h"
#include "video/VideoWriter.h"

namespace tolvane {

namespace {
// Frames a painting thread takes in a row: its markers are drawn forward from one to the next.
constexpr int kRun = 2;
}  // namespace

int ReplayPaintingThreads() {
  // Four processors give 3 threads, sixteen give 8. An unknown count is reported as 0 and gives 1.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 9u)) - 1;
}

long long ReplayFrameCount(const ReplayVideoJob& job) {
  return static_cast<long long>(job.seconds) * job.fps;
}

long long ReplayHeldFrames(const ReplayVideoJob& job) {
  return std::llround(job.holdSeconds * job.fps);
}

ReplayVideoResult WriteReplayVideo(MapSession& session, const ReplayVideoJob& job,
                                   const std::function<bool(long long, long long)>& progress) {
  ReplayVideoResult result;
  const ReplayTimeline timeline(session.plot, job.from, job.to);
  result.undated = timeline.Undated();
  // Tested before the writer is opened, so an empty replay never touches the output path.
  if (timeline.Empty()) {
    result.error = "no QSO plotted with a readable QSO_DATE: nothing to replay";
    return result;
  }
  std::unique_ptr<ReplayScene> made;
  if (job.width > 0) {
    // Pens and markers grow with the picture, as Save Map As draws them.
    const RasterSurface& shown = session.visibleMap;
    const int height = PictureHeightFor(session.frame.Facts(), job.width);
    // The scale follows the width: a map 1000 pixels wide at scale 1, written 2000 wide, gets
    // scale 2. The lower bound of 1 avoids dividing by zero when no picture exists yet.
    const double deviceScale = shown.DeviceScale() * job.width / std::max(1, shown.PixelWidth());
    made = std::make_unique<ReplayScene>(
        session, timeline, job.look, session.frame.WithPixels(job.width, height, deviceScale), deviceScale);
  } else {
    made = std::make_unique<ReplayScene>(session, timeline, job.look);
  }
  const ReplayScene& scene = *made;
  // At least one moving frame is kept, so there is always a final picture to hold. The defaults
  // give 900 moving and 60 held frames, 960 in all.
  const long long moving = std::max(1LL, ReplayFrameCount(job)), total = moving + ReplayHeldFrames(job);
  // The time of the last moving frame, not the full length: 899 / 30, about 29.97 seconds, with
  // the defaults.
  const double spanSecond = static_cast<double>(moving - 1) / job.fps;

  const int threads = ReplayPaintingThreads();
  const int batch = threads * kRun;
  std::string reason;
  std::unique_ptr<VideoWriter> opened =
      OpenVideoWriter(job.path, scene.Width(), scene.Height(), job.fps, reason);
  if (!opened) {
    result.error = reason;
    return result;
  }
  std::unique_ptr<VideoWriter> writer =
      EncodeOnOwnThread(std::move(opened), scene.Width(), scene.Height(), batch);

  std::vector<std::unique_ptr<ReplayPainter>> painters;
  for (int t = 0; t < threads; ++t) painters.push_back(std::make_unique<ReplayPainter>(scene));
  std::vector<RasterSurface> frames(static_cast<std::size_t>(batch));
  const auto momentOf = [&](long long f) {
    ReplayMoment m;
    m.second = static_cast<double>(f) / job.fps;
    m.spanSecond = spanSecond;
    // True from the last moving frame on, so the held frames also show the complete replay.
    m.whole = f >= moving - 1;
    m.instant = FrameInstant(timeline, f, moving);
    return m;
  };
  // Painter t is used by one run of a batch at a time. Batches start at multiples of the batch
  // size, so f % batch gives each frame in a batch a buffer of its own.
  const auto paintRun = [&](int t, long long first, long long end) {
    for (long long f = first; f < end; ++f)
      painters[static_cast<std::size_t>(t)]->Paint(momentOf(f), frames[static_cast<std::size_t>(f % batch)]);
  };

  for (long long first = 0; first < total; first += batch) {
    const long long end = std::min(total, first + batch);
    {
      // Leaving this block joins the threads, which must happen before the loop below reads their
      // buffers.
      std::vector<std::jthread> helpers;
      for (int t = 1; t < threads; ++t) {
        const long long from = first + static_cast<long long>(t) * kRun, to = std::min(end, from + kRun);
        // A short last batch can run out of frames early; the runs after this one would be empty
        // too.
        if (from >= to) break;
        try {
          helpers.emplace_back(paintRun, t, from, to);
        } catch (const std::system_error&) {
          paintRun(t, from, to);  // no thread to be had: this one paints the run
        }
      }
      paintRun(0, first, std::min(end, first + kRun));
    }  // joined
    for (long long f = first; f < end; ++f) {
      const QImage& image = frames[static_cast<std::size_t>(f % batch)].Image();
      // The row stride is passed in pixels of 4 bytes, since rows of the image may be longer than
      // its width.
      if (image.isNull() || !writer->AddFrame({reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                               static_cast<int>(image.bytesPerLine() / 4)})) {
        result.error =
            image.isNull() ? NotEnoughMemoryToDrawText(scene.Width(), scene.Height()) : writer->Error();
        return result;
      }
      // Counts frames from 1. A stop is honoured even after the last frame, because Finish, which
      // completes the file, has not been called yet.
      if (progress && !progress(f + 1, total)) {
        result.stopped = true;
        return result;
      }
    }
  }
  if (!writer->Finish()) {
    result.error = writer->Error();
    return result;
  }
  result.written = true;
  result.frames = total;
  result.encodingSeconds = writer->EncodingSeconds();
  return result;
}

}  // namespace tolvane
