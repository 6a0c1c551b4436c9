// The azimuthal projection's Forward (AzimuthalProjection::Forward) over the relief overlay's grid (1800 x
// 900 = 1,620,000 points), next to a plain loop of the same trigonometry as the floor, and the polar-band
// path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/projections/Miller.h"

namespace {

using namespace tolvane;

constexpr int kColumns = 1800, kRows = 900;
constexpr double kCalls = double{kColumns} * kRows;

void SetCounters(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCalls));
  state.counters["ns_per_call"] = benchmark::Counter(
      kCalls * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AzimuthalGrid(benchmark::State& state, float homeLat, float homeLon) {
  MapGeometryState geo;
  SetHomeReference(geo, homeLat, homeLon);
  const AzimuthalProjection map(geo);
  for (auto _ : state) {
    double sum = 0;
    for (int row = 0; row < kRows; ++row) {
      const float lat = 90.0f - (static_cast<float>(row) + 0.5f) * 0.2f;
      for (int col = 0; col < kColumns; ++col) {
        const float lon = -180.0f + (static_cast<float>(col) + 0.5f) * 0.2f;
        if (const auto p = map.Forward(lat, lon)) sum += p->x;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  SetCounters(state);
}

void BM_AzimuthalPosition(benchmark::State& state) {
  AzimuthalGrid(state, 42.3601f, -71.0589f);
}
void BM_AzimuthalPositionPolarHome(benchmark::State& state) {
  AzimuthalGrid(state, -90.0f, 0.0f);
}

// The floor: the trigonometry of one conversion (sin and cos of the latitude, cos and sin of the longitude
// difference, two arc cosines, sin c, sin A and cos A) in a loop without the rest.
void BM_TrigonometryFloor(benchmark::State& state) {
  constexpr double kRad = std::numbers::pi / 180;
  const double phi0 = 42.3601 * kRad, lambda0 = -71.0589 * kRad;
  const double sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
  for (auto _ : state) {
    double sum = 0;
    for (int row = 0; row < kRows; ++row) {
      const double phi = (90.0 - (row + 0.5) * 0.2) * kRad;
      for (int col = 0; col < kColumns; ++col) {
        const double dl = (-180.0 + (col + 0.5) * 0.2) * kRad - lambda0;
        const double cosC = sinPhi0 * std::sin(phi) + cosPhi0 * std::cos(phi) * std::cos(dl);
        const double c = std::acos(std::fmin(1.0, std::fmax(-1.0, cosC)));
        const double cosA =
            std::fmin(1.0, std::fmax(-1.0, (std::sin(phi) - sinPhi0 * cosC) / (cosPhi0 * std::sin(c))));
        const double a = std::acos(cosA) + (std::sin(dl) < 0 ? 1 : 0);
        sum += std::sin(a) * c + std::cos(a);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  SetCounters(state);
}

void BM_MillerPosition(benchmark::State& state) {
  const MillerProjection map{MapGeometryState{}};
  for (auto _ : state) {
    double sum = 0;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col)
        sum += map.Forward(90.0 - (row + 0.5) * 0.2, -180.0 + (col + 0.5) * 0.2)->x;
    benchmark::DoNotOptimize(sum);
  }
  SetCounters(state);
}

BENCHMARK(BM_AzimuthalPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AzimuthalPositionPolarHome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrigonometryFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillerPosition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
