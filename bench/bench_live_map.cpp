// The live map under a flood: 100,000 ADIF datagrams of one QSO each, all placed on the azimuthal map, taken
// by the live map with a round of showing every 2,000 (20 rounds a second at 40,000 QSOs a second). The floor
// is the datagram reader alone over the same bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "live/LiveDatagram.h"
#include "loginput/FieldTable.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/LiveMap.h"

namespace {

using namespace tolvane;

constexpr int kDatagrams = 100'000;

// Builds one ADIF field whose number is the length of the value in bytes, so Tag("BAND", "20M")
// gives "<BAND:3>20M".
std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// Built once, on the first call, and then shared, so the flood and its floor read the same bytes.
const std::vector<std::string>& Datagrams() {
  static const std::vector<std::string> datagrams = [] {
    std::vector<std::string> v;
    v.reserve(kDatagrams);
    // Each record gets its own call. The fraction is appended as text to a whole number, so
    // latitudes run from -60.25 to 69.25 and longitudes from -179.5 to 178.5; i = 100 gives 40.25
    // and 163.5.
    for (int i = 0; i < kDatagrams; ++i)
      v.push_back(Tag("CALL", "K" + std::to_string(i) + "ZZ") + " " + Tag("BAND", "20M") + " " +
                  Tag("MODE", "FT8") + " " + Tag("QSO_DATE", "20261218") + " " +
                  Tag("TIME_ON", std::to_string(100000 + i % 100000)) + " " + Tag("RST_SENT", "-10") + " " +
                  Tag("APP_LOGGER32_LAT", std::to_string(-60 + i % 130) + ".25") + " " +
                  Tag("APP_LOGGER32_LNG", std::to_string(-179 + i * 7 % 358) + ".5") + " <EOR>\r\n");
    return v;
  }();
  return datagrams;
}

void BM_LiveMapFlood(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolvane-bench-live";
  std::filesystem::create_directories(dir);
  WriteDefaultFieldList(dir);
  for (auto _ : state) {
    // Each iteration sets up a new session and map outside the timing, so no QSOs carry over from
    // the one before.
    state.PauseTiming();
    HeadlessToolkit toolkit;
    IniFile ini((dir / "Tolvane.ini").string(), IniFile::Mode::MemoryOnly);
    Session session(toolkit, ini, dir);
    ShowProjection(session, AzimuthalMap());
    session.gcOptions.marker.Select(1);
    SetUpMapSurfaces(session);
    session.visibleMap.SetSizePixels(667, 667);
    SetHome(session, 42.36f, -71.06f);
    LiveMap map(session);
    map.Begin();
    state.ResumeTiming();
    int n = 0;
    for (const std::string& d : Datagrams()) {
      map.TakeDatagram(LiveProtocol::AdifText, d);
      // With 100,000 datagrams this makes 50 rounds of showing.
      if (++n % 2000 == 0) map.ShowChanges();
    }
    // Shows what came after the last full round, should the count not be a multiple of 2,000.
    map.ShowChanges();
    // The rate below counts every datagram as a QSO taken, which holds only if the map received
    // them all.
    if (map.Received() != kDatagrams) state.SkipWithError("QSOs were lost");
  }
  state.counters["QSOs_per_s"] = benchmark::Counter(
      static_cast<double>(kDatagrams) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time makes the rate one of QSOs per second of wall clock, not of processor time.
BENCHMARK(BM_LiveMapFlood)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorReadDatagrams(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t records = 0;
    for (const std::string& d : Datagrams())
      records += ReadLiveDatagram(LiveProtocol::AdifText, d).records.size();
    // Keeps the compiler from dropping the reads, whose only result is this sum.
    benchmark::DoNotOptimize(records);
  }
  state.counters["QSOs_per_s"] = benchmark::Counter(
      static_cast<double>(kDatagrams) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorReadDatagrams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
