// Reading a large log through the QSO stream with the position option "Standard fields and country" against
// the default Logger32 fields, taken in turn. Both read the same page-cached log of 1,000,000 records (90%
// with Logger32 coordinates) with a field list that holds the position fields, as a first start writes it;
// the country option also reads the country table and looks up the call of every QSO without a position.
// The target is at most 1.3 times the default.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "loginput/FieldTable.h"
#include "loginput/PositionSources.h"
#include "loginput/QsoStream.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

const std::string& LogPath() {
  static const std::string path = BenchLogPath(1000000, 0.9);
  return path;
}

// A program folder with a first start's field list and the country table of the built program.
const std::filesystem::path& ProgramDir() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "tolvane-bench-positions";
    std::filesystem::create_directories(d);
    std::filesystem::remove(d / kFieldListFileName);
    WriteDefaultFieldList(d);
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    const auto table = std::filesystem::path(bin ? bin : "bin") / kCountryFileName;
    std::error_code ec;
    std::filesystem::copy_file(table, d / kCountryFileName, std::filesystem::copy_options::overwrite_existing,
                               ec);
    return d;
  }();
  return dir;
}

// Placed QSOs of one reading, or -1 when the log cannot be read.
std::int64_t ReadLog(PositionFields fields) {
  HeadlessToolkit toolkit;
  QsoStream log(ProgramDir(), toolkit, MakePositionResolver(fields, ProgramDir()));
  std::string error;
  if (!log.Open(LogPath(), error)) return -1;
  std::int64_t placed = 0;
  Qso qso;
  while (log.Next(qso)) placed += qso.Position.has_value();
  return placed;
}

void BM_Read(benchmark::State& state, PositionFields fields) {
  std::int64_t placed = 0;
  for (auto _ : state) {
    placed = ReadLog(fields);
    if (placed < 0) return state.SkipWithError("cannot read the log");
  }
  state.counters["placed"] = static_cast<double>(placed);
}

// The two readings in turn, so that a busy machine slows both alike; the median ratio over the rounds.
void BM_Ratio_CountryOfDefaultInTurn(benchmark::State& state) {
  std::vector<double> ratios, defaults, countries;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadLog(PositionFields::Logger32));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadLog(PositionFields::StandardAndCountry));
    const auto t2 = std::chrono::steady_clock::now();
    const double d = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double c = std::chrono::duration<double, std::milli>(t2 - t1).count();
    ratios.push_back(c / d);
    defaults.push_back(d);
    countries.push_back(c);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["ratio"] = median(ratios);
  state.counters["default_ms"] = median(defaults);
  state.counters["country_ms"] = median(countries);
}

BENCHMARK_CAPTURE(BM_Read, logger32, PositionFields::Logger32)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Read, country, PositionFields::StandardAndCountry)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Ratio_CountryOfDefaultInTurn)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
