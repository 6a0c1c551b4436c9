// A replay written as a video: the 30-second, 30-fps, 1,080-pixel MP4 of a 100,000-QSO log, the plot pass
// and the frames and their encoding together, with the encoder's own time for the same frames beside it.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/LogGenerator.h"
#include "bench/MapBenchSession.h"
#include "map/BaseMap.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "map/ReplayPlayer.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/CliSession.h"
#include "shell/LogCommands.h"
#include "shell/ReplayVideo.h"
#include "shell/Session.h"
#include "shell/StartUp.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

const std::string& ReplayLog() {
  static const std::string path = [] {
    // The log stays in the temp folder after the run, so later runs skip generating it. Delete it
    // by hand after changing what the generator writes, or the old log is measured again.
    const std::string p = (fs::temp_directory_path() / "tolvane-bench-replay-100k.adi").string();
    if (!fs::exists(p)) GenerateBenchLog(p, 100000, 1.0);
    return p;
  }();
  return path;
}

// Each iteration builds a new session, so the measured time covers setting up the map as well as
// the plot pass, the painting of the frames and their encoding.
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
    // Assigned rather than summed: the counters hold the values of the last iteration, which is
    // the whole run while the benchmark is registered with one iteration.
    encoding = result.encodingSeconds;
    frames = result.frames;
  }
  state.counters["encoder_s"] = encoding;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["painters"] = ReplayPaintingThreads();
  fs::remove(out);
}
BENCHMARK(BM_ReplayMp4Of100kQsos)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's replay with 1,000,000 QSOs plotted on a 1,400-pixel map: one frame as the replay plays (a week
// a second at 60 frames a second), and one after the slider was dragged back (every marker drawn again).
struct WindowReplay {
  // The members are initialised in the order they are declared: Prepare needs the folder, the
  // session needs the toolkit and the settings, and the player needs the session. Keep the
  // declarations in that order.
  WindowReplay()
      : folder(fs::temp_directory_path() / "tolvane-bench-replay-window"),
        settings(Prepare(folder)),
        session(toolkit, settings, folder),
        player(session) {
    RunStartUp(session, StartUpWindows{});
    session.layers.shownBaseMap.enabled = true;
    session.visibleMap.SetSizePixels(1400, 1400);
    RefreshVisibleMap(session);
    session.AdifFileName = BenchLogPath(1000000, 1.0);
    LoadAdifLog(session);
    // The checks stop at the first failure, so the player is started only on a plotted log of more
    // than 900,000 QSOs.
    ready = session.LogPlotted && session.plot.Qsos().size() > 900000 && player.Start();
    player.SetSpeed(ReplaySpeed::WeekPerSecond);
    player.Seek(0.5);
    // Painted here so that the first drawing of the replay's middle falls outside the timed loops.
    if (ready) player.Paint();
  }
  // Empties the folder first, so that settings saved by an earlier run cannot change the
  // measurement. The error code is not read: a data file that cannot be copied does not throw
  // here.
  static std::string Prepare(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    for (const char* name : {"Mapper.pnt", "paintma.txt", "Countries.txt"})
      fs::copy_file(BenchProgramFolder() / name, folder / name, ec);
    const std::string ini = (folder / "Tolvane.ini").string();
    // The stream is a temporary that closes at the end of this statement, so the settings are
    // completely written before the returned path is opened. Binary mode keeps the written line
    // ends as they are.
    std::ofstream(ini, std::ios::binary)
        << "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n"
           "[GCMapOptions]\r\nMarker=Small\r\n";
    return ini;
  }
  fs::path folder;
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
  ReplayPlayer player;
  bool ready = false;
};

// Built on the first call and shared by both window benchmarks, so the player's position carries
// over from one to the other. Both call it before their loops, which keeps the plotting out of the
// timing.
WindowReplay& Window() {
  static WindowReplay window;
  return window;
}

void BM_WindowReplayFrame(benchmark::State& state) {
  WindowReplay& w = Window();
  if (!w.ready) {
    state.SkipWithError("the log was not plotted");
    return;
  }
  for (auto _ : state) {
    // At a week a second, a step of 1/60 s moves the replay by 168 / 60 = 2.8 hours of the log.
    // When Advance returns false, the replay resumes from the middle, so every iteration still
    // paints.
    if (!w.player.Advance(1.0 / 60)) w.player.Seek(0.5);
    w.player.Paint();
  }
  state.counters["qsos"] = static_cast<double>(w.session.plot.Qsos().size());
}
BENCHMARK(BM_WindowReplayFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WindowReplaySeekBack(benchmark::State& state) {
  WindowReplay& w = Window();
  if (!w.ready) {
    state.SkipWithError("the log was not plotted");
    return;
  }
  bool back = true;
  for (auto _ : state) {
    // The player stands at 0.5 or later on entry, so the first seek goes back to 0.45 and the next
    // forward to 0.5. The reported time averages both directions.
    w.player.Seek(back ? 0.45 : 0.5);
    w.player.Paint();
    back = !back;
  }
}
BENCHMARK(BM_WindowReplaySeekBack)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
