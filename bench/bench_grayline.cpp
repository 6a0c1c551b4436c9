// The gray line over the visible map at the window's default size, both maps, against a plain loop that reads
// and writes every pixel once (the least a per-pixel shade can do). It is drawn again every minute and at
// every layout of the map.
#include <benchmark/benchmark.h>

#include "map/GrayLineOverlay.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/SolarPosition.h"
#include "platform/RasterSurface.h"

namespace {

using namespace tolvane;

RasterSurface& Picture() {
  static RasterSurface s = [] {
    RasterSurface p;
    p.SetSizePixels(667, 667);
    p.SetScale(-kCanvasHalfExtent, kCanvasHalfExtent, 2 * kCanvasHalfExtent, -2 * kCanvasHalfExtent);
    p.SetBackColour(MakeColour(160, 200, 255));
    p.Clear();
    return p;
  }();
  return s;
}

void Shade(benchmark::State& state, bool azimuthal) {
  RasterSurface& s = Picture();
  MapGeometryState geo;
  SetHomeReference(geo, 42.36f, -71.06f);
  const auto projection = (azimuthal ? AzimuthalMap() : MillerMap()).make(geo);
  // 2024-06-20 20:51 UTC, the June solstice.
  const SunPosition sun = SunPositionAt(1718916660);
  for (auto _ : state) {
    DrawGrayLine(s, *projection, sun);
    benchmark::ClobberMemory();
  }
}

void BM_GrayLineAzimuthal(benchmark::State& state) {
  Shade(state, true);
}
void BM_GrayLineMiller(benchmark::State& state) {
  Shade(state, false);
}

void BM_FloorReadWriteEveryPixel(benchmark::State& state) {
  RasterSurface& s = Picture();
  for (auto _ : state) {
    for (int y = 0; y < s.PixelHeight(); ++y)
      for (int x = 0; x < s.PixelWidth(); ++x) s.WritePixel(x, y, s.ReadPixel(x, y) ^ 1u);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_GrayLineAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrayLineMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadWriteEveryPixel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
