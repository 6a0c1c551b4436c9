// The fine shorelines of the zoomed maps: the pieces of a view's box and land-or-water questions, on the
// shipped FineCoast.dat of the program folder (build/bin, or TOLVANE_BIN_DIR), beside their floor (copying
// the same points).
//
// Target: the redraw of a 1,400-px zoomed view (coast, land, water and lakes) under 150 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/MapBenchSession.h"
#include "map/FineCoast.h"
#include "map/ShownFrame.h"
#include "map/ViewMath.h"
#include "map/ZoomedBaseMap.h"

namespace tolvane {
namespace {

std::filesystem::path FileOf() {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  return std::filesystem::path(bin ? bin : "bin") / kFineCoastFileName;
}

FineCoast& Warm() {
  static FineCoast coast(FileOf());
  return coast;
}

// The Benelux at 64 times (a 1,400-px view of about 5.6 degrees) and Europe at 8 times.
const GeoBox kBenelux{50.4, 2.2, 53.8, 7.8};
const GeoBox kEurope{33.0, -12.0, 60.0, 33.0};

void Pieces(benchmark::State& state, const GeoBox& box, bool cold) {
  size_t points = 0;
  for (auto _ : state) {
    FineCoast fresh(FileOf());
    FineCoast& coast = cold ? fresh : Warm();
    const auto pieces = coast.PiecesInBox(box);
    if (!pieces) {
      state.SkipWithError("no FineCoast.dat in the program folder");
      return;
    }
    points = 0;
    for (const FineCoastPiece& p : *pieces) points += p.points.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_PiecesBenelux64x(benchmark::State& state) {
  Pieces(state, kBenelux, false);
}
void BM_PiecesBenelux64xFirstUse(benchmark::State& state) {
  Pieces(state, kBenelux, true);
}
void BM_PiecesEurope8x(benchmark::State& state) {
  Pieces(state, kEurope, false);
}
void BM_PiecesEurope8xFirstUse(benchmark::State& state) {
  Pieces(state, kEurope, true);
}

// The floor: the same number of points copied into pieces' vectors.
void BM_PiecesEurope8xFloor(benchmark::State& state) {
  const auto pieces = Warm().PiecesInBox(kEurope);
  if (!pieces) {
    state.SkipWithError("no FineCoast.dat in the program folder");
    return;
  }
  for (auto _ : state) {
    std::vector<FineCoastPiece> copy = *pieces;
    benchmark::DoNotOptimize(copy.data());
  }
}

// A thousand questions in the Benelux box, as many as the regions of a zoomed redraw ask at most.
void BM_IsLandBenelux1000(benchmark::State& state) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> lat(kBenelux.south, kBenelux.north),
      lon(kBenelux.west, kBenelux.east);
  std::vector<GeoPoint> points(1000);
  for (GeoPoint& p : points) p = {lat(rng), lon(rng)};
  if (!Warm().IsLand(52, 5)) {
    state.SkipWithError("no FineCoast.dat in the program folder");
    return;
  }
  for (auto _ : state) {
    int land = 0;
    for (const GeoPoint& p : points) land += *Warm().IsLand(p.latitude, p.longitude) ? 1 : 0;
    benchmark::DoNotOptimize(land);
  }
}

// The whole zoomed base map at 1,400 pixels across as a settled gesture draws it, fine shorelines from 8
// times on; the same view at 7.9 times draws the whole-world coast.
void ZoomedBaseMapAt(benchmark::State& state, bool azimuthal, double zoom, double lat, double lon) {
  MapBenchSession b(azimuthal, 52.0f, 5.0f);
  MapSession& session = b.session;
  RasterSurface& visible = session.visibleMap;
  visible.SetSizePixels(1400, PictureHeightFor(session.frame.Facts(), 1400));
  FitFrameToPicture(session, visible);
  const auto region = ZoomOnPlace(session.frame, zoom, lat, lon);
  if (!region) {
    state.SkipWithError("no region");
    return;
  }
  SetRegion(session, *region);
  RasterSurface canvas;
  for (auto _ : state) {
    if (!DrawZoomedBaseMap(session, session.frame, canvas, 1)) {
      state.SkipWithError("no coastline file in the program folder");
      return;
    }
    benchmark::DoNotOptimize(canvas.Image().constBits());
  }
}

void BM_ZoomedBenelux64xAzimuthal(benchmark::State& state) {
  ZoomedBaseMapAt(state, true, 64, 52.25, 4.9);
}
void BM_ZoomedBenelux64xMiller(benchmark::State& state) {
  ZoomedBaseMapAt(state, false, 64, 52.25, 4.9);
}
void BM_ZoomedNorway8xAzimuthal(benchmark::State& state) {
  ZoomedBaseMapAt(state, true, 8, 64, 15);
}
void BM_ZoomedNorway8xMiller(benchmark::State& state) {
  ZoomedBaseMapAt(state, false, 8, 64, 15);
}
// The lakes of Finland: thousands of rings, most under two pixels across at 8 times.
void BM_ZoomedFinland8xAzimuthal(benchmark::State& state) {
  ZoomedBaseMapAt(state, true, 8, 62.5, 26);
}
void BM_ZoomedFinland8xMiller(benchmark::State& state) {
  ZoomedBaseMapAt(state, false, 8, 62.5, 26);
}
void BM_ZoomedNorway7_9xMillerWholeWorldCoast(benchmark::State& state) {
  ZoomedBaseMapAt(state, false, 7.9, 64, 15);
}

BENCHMARK(BM_PiecesBenelux64x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiecesBenelux64xFirstUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiecesEurope8x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiecesEurope8xFirstUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PiecesEurope8xFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsLandBenelux1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedBenelux64xAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedBenelux64xMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedNorway8xAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedNorway8xMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedFinland8xAzimuthal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedFinland8xMiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedNorway7_9xMillerWholeWorldCoast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
