// Pointer moves over the map with 1,000,000 plotted QSOs: the cell index against the plain scan of the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "map/HitIndex.h"
#include "map/MapGeometry.h"
#include "map/PointerReadout.h"
#include "map/ProjectionTable.h"

namespace {

using tolvane::PlotPointsView;
using tolvane::PointerReadout;
using tolvane::TooltipContents;

// Places the QSOs where the generator put them.
class GivenPositions final : public tolvane::PlotCanvas {
 public:
  std::optional<tolvane::MapPoint> Place(float, float) override {
    return next < positions.size() ? positions[next++] : std::nullopt;
  }
  void DrawQsoMarker(const tolvane::MapPoint&, const tolvane::MarkerKind&) override {}
  std::vector<std::optional<tolvane::MapPoint>> positions;
  size_t next = 0;
};

// A big log as a map sees it: most QSOs in a few crowded regions (Europe, North America, Japan), the rest all
// over the map, about 9% without a marker.
PlotPointsView Points() {
  static tolvane::PlotModel model;
  static const bool filled = [] {
    GivenPositions canvas;
    tolvane::CollectedQsos qsos;
    std::mt19937 rng(42);
    std::normal_distribution<double> spread(0, 1500);
    std::uniform_real_distribution<double> anywhere(-20000, 20000);
    const double centres[][2] = {{1500, 6000}, {-4500, 500}, {3000, -9000}};
    for (int i = 0; i < 1'000'000; ++i) {
      tolvane::MapPoint p;
      if (i % 4 != 0) {
        const auto& c = centres[i % 3];
        p.y = std::nearbyint(c[0] + spread(rng));
        p.x = std::nearbyint(c[1] + spread(rng));
      } else {
        p.y = std::nearbyint(anywhere(rng));
        p.x = std::nearbyint(anywhere(rng));
      }
      canvas.positions.push_back(i % 11 != 0 ? std::optional(p) : std::nullopt);
      tolvane::CollectedQso q;
      q.Call = "K" + std::to_string(i) + "ZZ";
      q.Country = "Country";
      q.Latitude = 42.3601f;
      q.Longitude = -71.0589f;
      qsos.Add(q);
    }
    model.Plot(canvas, std::move(qsos));
    return true;
  }();
  (void)filled;
  return model.PlotPoints();
}

constexpr TooltipContents kContents{true, true, true, '.'};

std::vector<std::pair<double, double>> RandomPointers() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> anywhere(-22000, 22000);
  std::vector<std::pair<double, double>> v(4096);
  for (auto& p : v) p = {anywhere(rng), anywhere(rng)};
  return v;
}

void BM_IndexedMoveAnywhere(benchmark::State& state) {
  PointerReadout readout;
  readout.Rebuild(Points());
  const auto pointers = RandomPointers();
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    const auto& [x, y] = pointers[i++ % pointers.size()];
    const std::string text = readout.Text(Points(), x, y, kContents);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["tooltip_bytes"] = benchmark::Counter(static_cast<double>(bytes) / state.iterations());
}
BENCHMARK(BM_IndexedMoveAnywhere);

// Over the middle of the most crowded region: the tooltip itself lists thousands of calls.
void BM_IndexedMoveCrowded(benchmark::State& state) {
  PointerReadout readout;
  readout.Rebuild(Points());
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = readout.Text(Points(), 6000, 1500, kContents);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["tooltip_bytes"] = benchmark::Counter(static_cast<double>(bytes) / state.iterations());
}
BENCHMARK(BM_IndexedMoveCrowded)->Unit(benchmark::kMicrosecond);

// The scan of the table, as the pointer readout would do it without an index.
void BM_ScanMoveAnywhere(benchmark::State& state) {
  const auto pointers = RandomPointers();
  size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = pointers[i++ % pointers.size()];
    benchmark::DoNotOptimize(tolvane::PointerReadoutByScan(Points(), x, y, kContents).data());
  }
}
BENCHMARK(BM_ScanMoveAnywhere)->Unit(benchmark::kMillisecond);

// Once after every plot pass.
void BM_RebuildIndex(benchmark::State& state) {
  PointerReadout readout;
  for (auto _ : state) readout.Rebuild(Points());
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond);

// The hit index of the status line and the clicks: the map of 1,400 x 1,400 pixels, whole, at 16x over the
// crowded region and at 64x.
tolvane::MapFrame BenchFrame(double zoom) {
  tolvane::MapGeometryState home;
  tolvane::SetHomeReference(home, 42.36f, -71.06f);
  const tolvane::MapFrame whole(tolvane::AzimuthalMap(), home, {}, 1400, 1400, 1);
  return zoom == 1 ? whole : whole.WithRegion({.zoom = zoom, .centre = {6000, 1500}});
}

// Once per frame: after a pass, a zoom, a pan or a resize, at the first pointer move.
void BM_HitIndexBuild(benchmark::State& state) {
  const tolvane::MapFrame frame = BenchFrame(static_cast<double>(state.range(0)));
  tolvane::HitIndex index;
  for (auto _ : state) {
    index = tolvane::HitIndex();
    index.Follow(Points(), frame);
  }
  state.counters["indexed"] = static_cast<double>(index.size());
}
BENCHMARK(BM_HitIndexBuild)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

// A pointer move over the crowded region: the QSOs within 5 pixels, nearest first.
void BM_HitIndexMoveCrowded(benchmark::State& state) {
  const tolvane::MapFrame frame = BenchFrame(static_cast<double>(state.range(0)));
  tolvane::HitIndex index;
  index.Follow(Points(), frame);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> near(600, 800);
  size_t hits = 0;
  for (auto _ : state) {
    const auto found = index.Near(Points(), frame, {near(rng), near(rng)}, 5);
    hits += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_HitIndexMoveCrowded)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The same question by scanning every QSO.
void BM_HitScanMove(benchmark::State& state) {
  const tolvane::MapFrame frame = BenchFrame(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(tolvane::MarkersNearByScan(Points(), frame, {700, 700}, 5).data());
}
BENCHMARK(BM_HitScanMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
