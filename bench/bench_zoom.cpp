// The zoomed map with 1,000,000 QSOs plotted (60 % placed), in the window's headless session at 1,400 x
// 1,400 pixels: a frame composed while the view holds still (the base map of the view kept, the markers of
// the view drawn), and the crisp redraw once a zoom or pan settles (the base map of the new view drawn, from
// the fine shorelines as the window draws it, then the frame composed). Europe at 16x and the Benelux at
// 64x, on both maps.
//
// Targets: a composed frame under 16 ms; the redraw after a zoom settles under 150 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "bench/LogGenerator.h"
#include "bench/MapBenchSession.h"
#include "map/MapView.h"
#include "map/ShownFrame.h"
#include "map/ViewMath.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/LogCommands.h"
#include "shell/Session.h"
#include "shell/StartUp.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

struct PlottedSession {
  PlottedSession()
      : folder(fs::temp_directory_path() / "tolvane-bench-zoom"),
        settings(Prepare(folder)),
        session(toolkit, settings, folder) {
    RunStartUp(session, StartUpWindows{});
    session.layers.shownBaseMap.enabled = true;
    session.visibleMap.SetSizePixels(1400, 1400);
    RefreshVisibleMap(session);
    session.AdifFileName = BenchLogPath(1000000, 0.6);
    LoadAdifLog(session);
    ready = session.LogPlotted && session.plot.Qsos().size() > 500000;
  }
  static std::string Prepare(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    for (const char* name : {"Mapper.pnt", "paintma.txt", "FineCoast.dat", "Relief.jpg", "Countries.txt"})
      fs::copy_file(BenchProgramFolder() / name, folder / name, ec);
    const std::string ini = (folder / "Tolvane.ini").string();
    std::ofstream(ini, std::ios::binary)
        << "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n"
           "[GCMapOptions]\r\nMarker=Small\r\n";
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

// The map shown at that zoom around a place, at 1,400 pixels across in its shape.
bool ShowView(Session& s, bool azimuthal, double zoom, double lat, double lon) {
  if (azimuthal)
    ShowAzimuthalMap(s);
  else
    ShowMillerMap(s);
  s.visibleMap.SetSizePixels(1400, azimuthal ? 1400 : 700);
  FitFrameToPicture(s, s.visibleMap);
  const auto region = ZoomOnPlace(s.frame.WithRegion({}), zoom, lat, lon);
  if (!region) return false;
  SetRegion(s, *region);
  return true;
}

// range(0): 1 for the azimuthal map; range(1): the zoom (16 on Europe, 64 on the Benelux).
void ComposedFrame(benchmark::State& state) {
  PlottedSession& p = Plotted();
  const bool azimuthal = state.range(0) == 1;
  const double zoom = static_cast<double>(state.range(1));
  if (!p.ready || !ShowView(p.session, azimuthal, zoom, zoom >= 64 ? 52 : 50, zoom >= 64 ? 5 : 10)) {
    state.SkipWithError("the log was not plotted (data files missing from the program folder?)");
    return;
  }
  RefreshVisibleMap(p.session);
  for (auto _ : state) RefreshVisibleMap(p.session);
  state.counters["qsos"] = static_cast<double>(p.session.plot.Qsos().size());
}

// The view panned by a pixel each time, so that its base map is drawn anew, then composed.
void SettledRedraw(benchmark::State& state) {
  PlottedSession& p = Plotted();
  const bool azimuthal = state.range(0) == 1;
  const double zoom = static_cast<double>(state.range(1));
  if (!p.ready || !ShowView(p.session, azimuthal, zoom, zoom >= 64 ? 52 : 50, zoom >= 64 ? 5 : 10)) {
    state.SkipWithError("the log was not plotted (data files missing from the program folder?)");
    return;
  }
  double step = 1;
  for (auto _ : state) {
    SetRegion(p.session, PanByPixels(p.session.frame, step, 0));
    step = -step;
    RefreshVisibleMap(p.session);
  }
}

void BM_ZoomedFrameComposed(benchmark::State& state) {
  ComposedFrame(state);
}
void BM_ZoomSettledRedraw(benchmark::State& state) {
  SettledRedraw(state);
}

BENCHMARK(BM_ZoomedFrameComposed)
    ->Args({1, 16})
    ->Args({1, 64})
    ->Args({0, 16})
    ->Args({0, 64})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK(BM_ZoomSettledRedraw)
    ->Args({1, 16})
    ->Args({1, 64})
    ->Args({0, 16})
    ->Args({0, 64})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
