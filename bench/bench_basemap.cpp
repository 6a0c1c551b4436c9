// Base-map building with and without the relief overlay, for both projections, beside their floors. Runs
// against the data files of the program folder (build/bin, or TOLVANE_BIN_DIR).
//
// Targets: a base map without the overlay under 150 ms, the overlay under 300 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/MapBenchSession.h"
#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/TopoOverlay.h"
#include "map/WaterSeeds.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

using BenchSession = MapBenchSession;

void BuildMap(benchmark::State& state, bool azimuthal, bool relief) {
  BenchSession b(azimuthal);
  if (!FindProgramFile(b.session.programDir, kCoastlineFileName) || (relief && !b.reliefLoaded)) {
    state.SkipWithError("the data files are missing from the program folder");
    return;
  }
  b.session.menus.mnuTopo.SetChecked(relief);
  for (auto _ : state) {
    BuildBaseMap(b.session, {.saveToProgramFolder = false, .confirmOverlay = false});
    benchmark::DoNotOptimize(b.session.baseCanvas.ReadPixel(333, 333));
  }
}

void BM_BaseMapAzimuthal(benchmark::State& state) {
  BuildMap(state, true, false);
}
void BM_BaseMapMiller(benchmark::State& state) {
  BuildMap(state, false, false);
}
void BM_BaseMapAzimuthalWithRelief(benchmark::State& state) {
  BuildMap(state, true, true);
}
void BM_BaseMapMillerWithRelief(benchmark::State& state) {
  BuildMap(state, false, true);
}

// A base map built at a picture's own size (state.range(0) pixels across; the Miller map half as high),
// without and with the relief overlay.
void BuildMapAtSize(benchmark::State& state, bool azimuthal, bool relief) {
  BenchSession b(azimuthal);
  if (!FindProgramFile(b.session.programDir, kCoastlineFileName) || (relief && !b.reliefLoaded)) {
    state.SkipWithError("the data files are missing from the program folder");
    return;
  }
  const int pixels = static_cast<int>(state.range(0));
  b.session.baseCanvas.SetSizePixels(pixels,
                                     azimuthal || pixels == kClassicCanvasPixels ? pixels : pixels / 2);
  b.session.menus.mnuTopo.SetChecked(relief);
  for (auto _ : state) {
    BuildBaseMap(b.session, {.saveToProgramFolder = false, .confirmOverlay = false});
    benchmark::DoNotOptimize(b.session.baseCanvas.ReadPixel(pixels / 2, pixels / 4));
  }
  state.counters["pixels"] =
      static_cast<double>(b.session.baseCanvas.PixelWidth()) * b.session.baseCanvas.PixelHeight();
}
void BM_BaseMapAzimuthalAtSize(benchmark::State& state) {
  BuildMapAtSize(state, true, false);
}
void BM_BaseMapMillerAtSize(benchmark::State& state) {
  BuildMapAtSize(state, false, false);
}

// The relief overlay alone at a picture's size, on a canvas of land: forward at the classic 667 pixels, one
// sample a canvas pixel at the others.
void OverlayAtSize(benchmark::State& state, bool azimuthal) {
  BenchSession b(azimuthal);
  if (!b.reliefLoaded) {
    state.SkipWithError("Relief.jpg is missing from the program folder");
    return;
  }
  const int pixels = static_cast<int>(state.range(0));
  RasterSurface& canvas = b.session.baseCanvas;
  canvas.SetSizePixels(pixels, azimuthal || pixels == kClassicCanvasPixels ? pixels : pixels / 2);
  canvas.SetBackColour(kDefaultLandColour);
  for (auto _ : state) {
    state.PauseTiming();
    canvas.Clear();
    if (azimuthal) {
      // Only the disc is land, as on a built map.
      canvas.SetBackColour(kOutsideDiscColour);
      canvas.Clear();
      canvas.SetForeColour(colours::kBlack);
      canvas.Circle(0, 0, b.session.mapGeometry.MapRadius);
      FloodFillAt(canvas.ToPixelX(0), canvas.ToPixelY(0), kDefaultLandColour, canvas);
      canvas.SetBackColour(kDefaultLandColour);
    }
    state.ResumeTiming();
    ApplyTopoOverlay(b.session, false);
  }
  state.counters["pixels"] = static_cast<double>(canvas.PixelWidth()) * canvas.PixelHeight();
}
void BM_OverlayAzimuthalAtSize(benchmark::State& state) {
  OverlayAtSize(state, true);
}
void BM_OverlayMillerAtSize(benchmark::State& state) {
  OverlayAtSize(state, false);
}

// Floors at a size: four plain writes to every pixel (the base map), and one read and one write of every
// pixel (the overlay's sampling without the place each pixel shows).
void BM_FloorBaseMapWritesAtSize(benchmark::State& state) {
  const int pixels = static_cast<int>(state.range(0));
  QImage canvas(pixels, pixels, QImage::Format_RGB32);
  canvas.fill(0u);  // the pages touched before the timing, as a built canvas has them
  const std::uint32_t colours[] = {0xFFFFFFFFu, 0xFFC0FFC0u, 0xFFFECDA5u, 0xFFE0E0E0u};
  for (auto _ : state) {
    for (std::uint32_t c : colours)
      for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(canvas.scanLine(y));
        std::fill(row, row + canvas.width(), c);
      }
    benchmark::DoNotOptimize(canvas.constScanLine(pixels / 2)[pixels / 2]);
  }
}
void BM_FloorOverlayReadWriteAtSize(benchmark::State& state) {
  const int pixels = static_cast<int>(state.range(0));
  QImage canvas(pixels, pixels, QImage::Format_RGB32);
  canvas.fill(0xFFC0FFC0u);
  const std::uint32_t land = 0xFFC0FFC0u;
  for (auto _ : state) {
    for (int y = 0; y < canvas.height(); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(canvas.scanLine(y));
      for (int x = 0; x < canvas.width(); ++x)
        if (row[x] == land)
          row[x] = land ^ static_cast<std::uint32_t>(x);
        else
          row[x] = land;
    }
    benchmark::DoNotOptimize(canvas.constScanLine(pixels / 2)[pixels / 2]);
  }
}

// The overlay alone, on a canvas of land; at the South Pole the conversion's own polar road is taken.
void Overlay(benchmark::State& state, bool azimuthal, float latitude) {
  BenchSession b(azimuthal, latitude, latitude > 80 || latitude < -80 ? 0 : -71.06f);
  if (!b.reliefLoaded) {
    state.SkipWithError("Relief.jpg is missing from the program folder");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    b.session.baseCanvas.SetBackColour(kDefaultLandColour);
    b.session.baseCanvas.Clear();
    state.ResumeTiming();
    ApplyTopoOverlay(b.session, false);
  }
  state.SetItemsProcessed(state.iterations() * b.session.reliefPicture.PixelWidth() *
                          b.session.reliefPicture.PixelHeight());
}

void BM_OverlayAzimuthal(benchmark::State& state) {
  Overlay(state, true, 42.36f);
}
void BM_OverlayAzimuthalSouthPole(benchmark::State& state) {
  Overlay(state, true, -90);
}
void BM_OverlayMiller(benchmark::State& state) {
  Overlay(state, false, 0);
}

// The polygons' water seeds on the canvas as it stands, from the same canvas every time.
void TimePolygonWater(benchmark::State& state, MapSession& session) {
  RasterSurface& canvas = session.baseCanvas;
  RasterSurface before(canvas.WidthTwips(), canvas.HeightTwips());
  before.CopyFrom(canvas);
  for (auto _ : state) {
    state.PauseTiming();
    canvas.CopyFrom(before);
    state.ResumeTiming();
    PaintPolygonWater(session);
    benchmark::DoNotOptimize(canvas.ReadPixel(canvas.PixelWidth() / 2, canvas.PixelHeight() / 2));
  }
}

// The polygons' own water seeds alone, on the canvas as the coastlines and the file's seeds leave it.
void PolygonWater(benchmark::State& state, bool azimuthal) {
  BenchSession b(azimuthal);
  if (!FindProgramFile(b.session.programDir, kCoastlineFileName)) {
    state.SkipWithError("the data files are missing from the program folder");
    return;
  }
  RasterSurface& canvas = b.session.baseCanvas;
  canvas.SetBackColour(colours::kWhite);
  canvas.RemovePicture();
  canvas.SetForeColour(colours::kBlack);
  if (azimuthal) {
    canvas.Circle(0, 0, b.session.mapGeometry.MapRadius * 1.02);
    canvas.Circle(0, 0, b.session.mapGeometry.MapRadius);
  }
  FloodFillAt(333, 333, kDefaultLandColour, canvas);
  DrawCoastlines(b.session);
  PaintWater(b.session);
  TimePolygonWater(state, b.session);
}

// The polygon seeds with no file seeds at all, on larger canvases (state.range(0) pixels): the oceans are
// theirs to find too.
void BM_PolygonWaterAloneAzimuthal(benchmark::State& state) {
  BenchSession b(true);
  if (!FindProgramFile(b.session.programDir, kCoastlineFileName)) {
    state.SkipWithError("the data files are missing from the program folder");
    return;
  }
  RasterSurface& canvas = b.session.baseCanvas;
  const int pixels = static_cast<int>(state.range(0));
  canvas.SetSizePixels(pixels, pixels);
  canvas.SetBackColour(colours::kWhite);
  canvas.RemovePicture();
  canvas.SetForeColour(colours::kBlack);
  canvas.Circle(0, 0, b.session.mapGeometry.MapRadius);
  FloodFillAt(canvas.ToPixelX(0), canvas.ToPixelY(0), kDefaultLandColour, canvas);
  DrawCoastlines(b.session);
  TimePolygonWater(state, b.session);
}

void BM_PolygonWaterAzimuthal(benchmark::State& state) {
  PolygonWater(state, true);
}
void BM_PolygonWaterMiller(benchmark::State& state) {
  PolygonWater(state, false);
}

// Floor of a base map: as many pixel writes as a build makes at most (clear, land, water or ice, grey: four
// for every canvas pixel), in plain passes over the rows.
void BM_FloorBaseMapWrites(benchmark::State& state) {
  QImage canvas(667, 667, QImage::Format_RGB32);
  const std::uint32_t colours[] = {0xFFFFFFFFu, 0xFFC0FFC0u, 0xFFFECDA5u, 0xFFE0E0E0u};
  for (auto _ : state) {
    for (std::uint32_t c : colours)
      for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) row[x] = c;
      }
    benchmark::DoNotOptimize(canvas.constScanLine(333)[333]);
  }
  state.SetItemsProcessed(state.iterations() * 4 * canvas.width() * canvas.height());
}

// Floor of the overlay: the same 1,620,000 reads and conditional writes at the canvas pixels the relief lands
// on, without working out where those are.
void BM_FloorOverlayWrites(benchmark::State& state) {
  BenchSession b(true);
  if (!b.reliefLoaded) {
    state.SkipWithError("Relief.jpg is missing from the program folder");
    return;
  }
  const int w = b.session.reliefPicture.PixelWidth(), h = b.session.reliefPicture.PixelHeight();
  std::vector<std::int32_t> targets;
  targets.reserve(static_cast<size_t>(w) * h);
  const double p = w / 360.0;
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) {
      const auto g = AzimuthalProjection(b.session.mapGeometry)
                         .Forward(static_cast<float>(90 - j / p), static_cast<float>(i / p - 180));
      if (!g) continue;
      const int x = static_cast<int>(std::nearbyint(b.session.baseCanvas.ToPixelX(g->x)));
      const int y = static_cast<int>(std::nearbyint(b.session.baseCanvas.ToPixelY(g->y)));
      targets.push_back(y * 667 + x);
      targets.push_back(j * w + i);
    }
  QImage canvas(667, 667, QImage::Format_RGB32);
  const std::uint32_t land = ToArgb(kDefaultLandColour);
  for (auto _ : state) {
    state.PauseTiming();
    canvas.fill(land);
    state.ResumeTiming();
    auto* bits = reinterpret_cast<std::uint32_t*>(canvas.bits());
    const auto* relief = reinterpret_cast<const std::uint32_t*>(b.session.reliefPicture.Image().constBits());
    for (size_t k = 0; k + 1 < targets.size(); k += 2) {
      std::uint32_t& t = bits[targets[k]];
      if (t == land) t = relief[targets[k + 1]];
    }
    benchmark::DoNotOptimize(bits[333 * 667 + 333]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(targets.size() / 2));
}

BENCHMARK(BM_BaseMapAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonWaterAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonWaterMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonWaterAloneAzimuthal)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapAzimuthalWithRelief)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapMillerWithRelief)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayAzimuthalSouthPole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapAzimuthalAtSize)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMapMillerAtSize)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayAzimuthalAtSize)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayMillerAtSize)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBaseMapWritesAtSize)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorOverlayReadWriteAtSize)->Arg(667)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorBaseMapWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorOverlayWrites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
