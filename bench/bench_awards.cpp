// Award assignment: what 1,000,000 QSOs count for (entity and state from the land of the position, the call's
// entity preferred where regions overlap; CQ and ITU zone from the position on the grid index, continent,
// square) and their tally, with positions shaped like a real log's: most QSOs
// in Europe, North America and Japan, the rest spread over the world between 75 S and 80 N. Target: under 0.5
// s for the million. The floor beside it is the same loop without the zone look-ups.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "awards/AwardCredit.h"
#include "awards/AwardTally.h"

namespace tolvane {
namespace {

const AwardTables& Tables() {
  static const AwardTables* tables = [] {
    auto* t = new AwardTables;
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    std::string problem;
    if (!LoadAwardTables(bin ? bin : "bin", *t, problem)) std::abort();
    return t;
  }();
  return *tables;
}

struct BenchQso {
  std::string call;
  std::optional<ResolvedPosition> position;
};

const std::vector<BenchQso>& Qsos() {
  static const std::vector<BenchQso> qsos = [] {
    std::mt19937 random(7);
    struct Cluster {
      double lat, lon, spread;
      const char* prefix;
      int weight;
    };
    const Cluster clusters[] = {
        {50, 10, 8, "DL", 45}, {40, -90, 12, "W", 30}, {36, 138, 4, "JA", 10}, {0, 0, 80, "PY", 15}};
    std::discrete_distribution<int> pick{45, 30, 10, 15};
    std::normal_distribution<double> spread(0, 1);
    std::vector<BenchQso> out;
    out.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
      const Cluster& c = clusters[pick(random)];
      const double lat = std::clamp(c.lat + spread(random) * c.spread, -75.0, 80.0);
      const double lon = WrapLongitude(c.lon + spread(random) * c.spread * 1.5);
      out.push_back(
          {std::string(c.prefix) + std::to_string(i % 10) + "ABC",
           ResolvedPosition{
               {static_cast<float>(lat), static_cast<float>(lon)}, PositionSource::LatLon, false, ""}});
    }
    return out;
  }();
  return qsos;
}

void BM_AssignAndTally1M(benchmark::State& state) {
  const AwardTables& tables = Tables();
  const auto& qsos = Qsos();
  for (auto _ : state) {
    AwardTally tally;
    for (const BenchQso& q : qsos) {
      AwardFields f;
      f.Call = q.call;
      tally.Add(CreditOf(f, q.position, tables), "20M");
    }
    benchmark::DoNotOptimize(tally.Worked(Award::CqZones));
  }
}
BENCHMARK(BM_AssignAndTally1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The zone look-ups alone.
void BM_ZoneLookups1M(benchmark::State& state) {
  const AwardTables& tables = Tables();
  const auto& qsos = Qsos();
  for (auto _ : state) {
    long sum = 0;
    for (const BenchQso& q : qsos)
      sum += tables.cqZones.RegionAtOrNearest(q.position->At.Latitude, q.position->At.Longitude) +
             tables.ituZones.RegionAtOrNearest(q.position->At.Latitude, q.position->At.Longitude);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ZoneLookups1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The entity and state look-ups alone.
void BM_EntityAndStateLookups1M(benchmark::State& state) {
  const AwardTables& tables = Tables();
  const auto& qsos = Qsos();
  for (auto _ : state) {
    long sum = 0;
    for (const BenchQso& q : qsos) {
      sum += tables.entityRegions.EntityAt(q.position->At.Latitude, q.position->At.Longitude);
      if (const auto s = tables.stateRegions.StateAt(q.position->At.Latitude, q.position->At.Longitude))
        sum += s->key;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_EntityAndStateLookups1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the land of the entities and states and indexing it, part of loading the tables.
void BM_LoadLandRegions(benchmark::State& state) {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  const std::filesystem::path dir = bin ? bin : "bin";
  for (auto _ : state) {
    EntityRegions entities;
    StateRegions states;
    std::string problem;
    benchmark::DoNotOptimize(entities.Load(dir / kEntityRegionFileName, problem) &&
                             states.Load(dir / kStateRegionFileName, problem));
  }
}
BENCHMARK(BM_LoadLandRegions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTables(benchmark::State& state) {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  for (auto _ : state) {
    AwardTables t;
    std::string problem;
    benchmark::DoNotOptimize(LoadAwardTables(bin ? bin : "bin", t, problem));
  }
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
