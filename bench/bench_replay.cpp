// A replay written as a video: the 30-second, 30-fps, 1,080-pixel MP4 of a 100,000-QSO log, the plot pass
// and the frames and their encoding together, with the encoder's own time for the same frames beside it.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "bench/LogGenerator.h"
#include "bench/MapBenchSession.h"
#include "map/BaseMap.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "shell/CliSession.h"
#include "shell/ReplayVideo.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

const std::string& ReplayLog() {
  static const std::string path = [] {
    const std::string p = (fs::temp_directory_path() / "tolvane-bench-replay-100k.adi").string();
    if (!fs::exists(p)) GenerateBenchLog(p, 100000, 1.0);
    return p;
  }();
  return path;
}

void BM_ReplayMp4Of100kQsos(benchmark::State& state) {
  const std::string log = ReplayLog();
  const std::string out = (fs::temp_directory_path() / "tolvane-bench-replay.mp4").string();
  double encoding = 0;
  long long frames = 0;
  for (auto _ : state) {
    std::ostringstream err;
    auto cli = MakeCliSession(BenchProgramFolder(), std::nullopt, std::string("azimuthal"), err);
    Session& session = cli->session;
    ApplyCliHome(session, LatLon{42.36, -71.06});
    session.visibleMap.SetSizePixels(1080, PictureHeightFor(session.frame.Facts(), 1080));
    const double deviceScale = 1080.0 / kClassicCanvasPixels;
    session.visibleMap.SetDeviceScale(deviceScale);
    session.baseCanvas.SetDeviceScale(deviceScale);
    PrepareCliMap(session, false);
    session.AdifFileName = log;
    if (PlotADIFLog(session).end != PlotPassEnd::Completed) state.SkipWithError("the log was not plotted");
    ReplayVideoJob job;
    job.path = out;
    const ReplayVideoResult result = WriteReplayVideo(session, job, {});
    if (!result.written) state.SkipWithError(result.error.c_str());
    encoding = result.encodingSeconds;
    frames = result.frames;
  }
  state.counters["encoder_s"] = encoding;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["painters"] = ReplayPaintingThreads();
  fs::remove(out);
}
BENCHMARK(BM_ReplayMp4Of100kQsos)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
