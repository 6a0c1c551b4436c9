// The window's map at the size it is shown at: the base map drawn at that size (what the window does once a
// resize has settled) and the whole composition of the visible map from it, beside the stretch of the
// 667-pixel canvas that the window did before. Runs against the data files of the program folder (build/bin,
// or TOLVANE_BIN_DIR).
//
// Target: the base map at the shown size in tens of milliseconds (under 100 ms at 1,400 pixels), so that a
// settled resize draws the map again without a wait the user notices.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>

#include "bench/MapBenchSession.h"
#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

// The map shown around Boston with its canvas built; `ready` false when the data files are missing.
struct ShownSession : MapBenchSession {
  explicit ShownSession(bool azimuthal)
      : MapBenchSession(azimuthal),
        ready(FindProgramFile(session.programDir, kCoastlineFileName).has_value() &&
              BuildBaseMap(session, {.saveToProgramFolder = false})) {}
  bool ready;
};

// range(0): the shown width in the screen's pixels; range(1): the device pixel ratio in percent.
void ShownBaseMap(benchmark::State& state, bool azimuthal, bool relief) {
  ShownSession b(azimuthal);
  if (!b.ready || (relief && !b.reliefLoaded)) {
    state.SkipWithError("the data files are missing from the program folder");
    return;
  }
  b.session.menus.mnuTopo.SetChecked(relief);
  const int width = static_cast<int>(state.range(0));
  const double scale = static_cast<double>(state.range(1)) / 100;
  RasterSurface shown;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        BuildBaseMapAtSize(b.session, shown, width, azimuthal ? width : width / 2, scale));
}

void BM_ShownBaseMapAzimuthal(benchmark::State& state) {
  ShownBaseMap(state, true, false);
}
void BM_ShownBaseMapMiller(benchmark::State& state) {
  ShownBaseMap(state, false, false);
}
void BM_ShownBaseMapAzimuthalWithRelief(benchmark::State& state) {
  ShownBaseMap(state, true, true);
}

// The visible map composed at 1,400 pixels: from the base map of that size (already drawn), and the
// stretch of the canvas as before.
void Compose(benchmark::State& state, bool atShownSize) {
  ShownSession b(true);
  if (!b.ready) {
    state.SkipWithError("the data files are missing from the program folder");
    return;
  }
  b.session.layers.shownBaseMap.enabled = atShownSize;
  b.session.visibleMap.SetSizePixels(1400, 1400);
  RefreshVisibleMap(b.session);
  for (auto _ : state) RefreshVisibleMap(b.session);
}
void BM_ComposeFromTheShownSize1400(benchmark::State& state) {
  Compose(state, true);
}
void BM_ComposeStretchingTheCanvas1400(benchmark::State& state) {
  Compose(state, false);
}

BENCHMARK(BM_ShownBaseMapAzimuthal)
    ->Args({700, 100})
    ->Args({1400, 100})
    ->Args({2200, 200})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShownBaseMapMiller)->Args({1400, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShownBaseMapAzimuthalWithRelief)->Args({1400, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeFromTheShownSize1400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStretchingTheCanvas1400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
