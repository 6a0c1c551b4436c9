// The view items, the projection switch and a resize with 1,000,000 QSOs plotted (60 % of them placed): each
// composes the map again from its layers (the base map as it is, the markers from the plot model) and reads
// nothing of the log. The session is the window's, headless: its map 800 pixels wide, drawn at that size.
// Each iteration is one click; two clicks take the item back, so the iterations alternate.
//
// Target: each at most 100 ms. A pick of a QSO is timed beside them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "bench/LogGenerator.h"
#include "bench/MapBenchSession.h"
#include "map/MapView.h"
#include "map/QsoPick.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/AidsCommands.h"
#include "shell/LogCommands.h"
#include "shell/Session.h"
#include "shell/StartUp.h"
#include "shell/ViewCommands.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// A program folder of its own (the commands write the settings and the saved base maps), started as the
// window starts, the log plotted.
struct PlottedSession {
  PlottedSession()
      : folder(fs::temp_directory_path() / "tolvane-bench-view-toggles"),
        settings(Prepare(folder)),
        session(toolkit, settings, folder) {
    RunStartUp(session, StartUpWindows{});
    session.layers.shownBaseMap.enabled = true;
    session.visibleMap.SetSizePixels(800, 800);
    RefreshVisibleMap(session);
    session.AdifFileName = BenchLogPath(1000000, 0.6);
    LoadAdifLog(session);
    ready = session.LogPlotted && session.plot.Qsos().size() > 500000;
  }
  static std::string Prepare(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    for (const char* name : {"Mapper.pnt", "paintma.txt", "Relief.jpg", "Countries.txt"})
      fs::copy_file(BenchProgramFolder() / name, folder / name, ec);
    const std::string ini = (folder / "Tolvane.ini").string();
    std::ofstream(ini, std::ios::binary)
        << "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n"
           "[GCMapOptions]\r\nMarker=Small\r\nShowComp=True\r\n";
    return ini;
  }
  fs::path folder;
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
  bool ready = false;
};

PlottedSession& Plotted() {
  static PlottedSession plotted;
  return plotted;
}

void Click(benchmark::State& state, void (*command)(Session&)) {
  PlottedSession& p = Plotted();
  if (!p.ready) {
    state.SkipWithError("the log was not plotted (data files missing from the program folder?)");
    return;
  }
  for (auto _ : state) command(p.session);
  state.counters["qsos"] = static_cast<double>(p.session.plot.Qsos().size());
}

void BM_ToggleHomeMarker(benchmark::State& state) {
  Click(state, &ToggleHomeMarker);
}
void BM_ToggleMeridians(benchmark::State& state) {
  Click(state, &ToggleMeridians);
}
void BM_ToggleCompass(benchmark::State& state) {
  Click(state, &ToggleCompass);
}
void BM_ToggleRelief(benchmark::State& state) {
  Click(state, [](Session& s) { ToggleRelief(s); });
}
void BM_ToggleGrayLine(benchmark::State& state) {
  Click(state, &ToggleGrayLine);
}
void BM_ToggleDistanceRings(benchmark::State& state) {
  Click(state, &ToggleDistanceRings);
}
void BM_ToggleGridSquares(benchmark::State& state) {
  Click(state, &ToggleGridSquares);
}
void BM_ToggleLongPath(benchmark::State& state) {
  Click(state, &ToggleLongPath);
}
// To the other projection and back: two switches an iteration.
void BM_ProjectionSwitchAndBack(benchmark::State& state) {
  Click(state, [](Session& s) {
    ShowMillerMap(s);
    ShowAzimuthalMap(s);
  });
}
// The window dragged 40 pixels wider and back, a settled resize each: the base map drawn at the new size.
void BM_Resize(benchmark::State& state) {
  Click(state, [](Session& s) {
    const int width = s.visibleMap.PixelWidth() == 800 ? 840 : 800;
    s.visibleMap.SetSizePixels(width, width);
    RefreshVisibleMap(s);
  });
}

// A QSO picked in the window, another one the next iteration: its path drawn over the map kept beneath it.
void BM_PickQso(benchmark::State& state) {
  Plotted().session.hooks.repaintMap = [] {};  // a window shows the map: the layers beneath are kept
  ComposeVisibleMap(Plotted().session);
  Click(state, [](Session& s) {
    static std::uint32_t pick = 0;
    do pick = (pick + 104729) % static_cast<std::uint32_t>(s.plot.Qsos().size());
    while (!s.plot.PlotPoints().Placed(pick));
    PickQso(s, pick);
  });
}

BENCHMARK(BM_ToggleHomeMarker)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleMeridians)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleCompass)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleRelief)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleGrayLine)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleDistanceRings)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleGridSquares)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ToggleLongPath)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ProjectionSwitchAndBack)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_PickQso)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
