// The log input path of a pass over a large log, against the floor of merely reading the same file.
//
//   floor: read the file through a 1 MB buffer and count "<"
//   ours:  ReadNextRecord + ParseRecord + the slot reads + QsoPassesFilter + ClassifyQso
//
// Both read the page-cached file; the first run generates the log (about 350 MB) in the temporary folder.
// BM_Share_OursOfFloorInTurn runs the two in turn and reports ours as a share of the floor (the target is
// 40%).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "loginput/AdifReader.h"
#include "loginput/QsoClass.h"
#include "loginput/QsoFilter.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

constexpr int kRecords = 1000000;
constexpr double kPlacedFraction = 0.9;

const std::string& LogPath() {
  static const std::string path = BenchLogPath(kRecords, kPlacedFraction);
  return path;
}

// Reads the file through a 1 MB buffer and counts "<"; -1 when it cannot be opened.
std::int64_t FloorPass(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::int64_t count = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
    count += std::count(buffer.data(), buffer.data() + n, '<');
  ::close(fd);
  return count;
}

struct PassCounts {
  std::int64_t records = 0, passed = 0, notPlotted = 0;
  std::int64_t classes[3] = {0, 0, 0};  // C, W, H
  std::uint64_t bytes = 0;
};

// What a plot pass does with a log before any drawing. False with `error` when the log cannot be opened.
class LogInputPass {
 public:
  LogInputPass() : programDir_(std::filesystem::temp_directory_path() / "tolvane-bench-program") {
    std::filesystem::create_directories(programDir_);
    WriteDefaultFieldList(programDir_);
    // A typical filter: two bands and two mode classes, IOTA off.
    filter_.chkBand.SetValue(7, 1);  // 20M
    filter_.chkBand.SetValue(9, 1);  // 40M
    filter_.chkMode.SetValue(1, 1);  // Phone
    filter_.chkMode.SetValue(2, 1);  // CW
  }

  bool Run(const std::string& path, PassCounts& counts, std::string& error) {
    AdifReader reader;
    if (!reader.Open(path, error)) return false;
    FieldTable table;
    FieldSlots slots;
    reader.SetFirstRecordHandler([&] {
      ReadFieldList(table, programDir_, toolkit_);
      slots = ResolveFieldSlots(table);
    });
    counts = PassCounts();
    std::uint64_t consumed = 0;
    std::string text;
    while (reader.ReadNextRecord(text)) {
      ++counts.records;
      consumed += text.size();
      ParseRecord(text, table);
      // The slot reads in the order of a plot pass: the filter's fields, then the rest only for a passing
      // QSO.
      const auto value = [&table](int index) { return TrimBlanks(table.FieldValue(index)); };
      const std::string_view longitude = value(slots.Longitude);
      if (!QsoPassesFilter(value(slots.Band), value(slots.Mode), value(slots.Iota), filter_)) continue;
      ++counts.passed;
      const std::string_view latitude = value(slots.Latitude), call = value(slots.Call);
      if (latitude.empty() || longitude.empty()) {
        ++counts.notPlotted;
        benchmark::DoNotOptimize(call);
        continue;
      }
      const QsoClass c =
          ClassifyQso(call, value(slots.QslRcvd), value(slots.EqslQslRcvd), value(slots.LotwQslRcvd));
      ++counts.classes[c == QsoClass::Confirmed ? 0 : c == QsoClass::Worked ? 1 : 2];
      benchmark::DoNotOptimize(value(slots.Country));
    }
    benchmark::DoNotOptimize(consumed);
    counts.bytes = reader.FileLength();
    return true;
  }

 private:
  std::filesystem::path programDir_;
  HeadlessToolkit toolkit_;
  FilterOptionSet filter_;
};

void BM_Floor_ReadAndCountLessThan(benchmark::State& state) {
  const std::string& path = LogPath();
  std::vector<char> buffer(std::size_t{1} << 20);
  std::int64_t bytes = 0, found = 0;
  for (auto _ : state) {
    found = FloorPass(path, buffer);
    if (found < 0) return state.SkipWithError("cannot open the log");
    benchmark::DoNotOptimize(found);
    bytes += static_cast<std::int64_t>(std::filesystem::file_size(path));
  }
  state.SetBytesProcessed(bytes);
  state.counters["lt_signs"] = static_cast<double>(found);
}

void BM_Ours_ReadParseFilterClassify(benchmark::State& state) {
  const std::string& path = LogPath();
  LogInputPass pass;
  PassCounts counts;
  std::int64_t bytes = 0, records = 0;
  for (auto _ : state) {
    std::string error;
    if (!pass.Run(path, counts, error)) return state.SkipWithError(error.c_str());
    bytes += static_cast<std::int64_t>(counts.bytes);
    records += counts.records;
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(records);
  state.counters["passed"] = static_cast<double>(counts.passed);
  state.counters["not_plotted"] = static_cast<double>(counts.notPlotted);
  state.counters["C"] = static_cast<double>(counts.classes[0]);
  state.counters["W"] = static_cast<double>(counts.classes[1]);
  state.counters["H"] = static_cast<double>(counts.classes[2]);
}

// The two passes taken in turn, so that a busy machine slows both alike; the median share over the rounds.
void BM_Share_OursOfFloorInTurn(benchmark::State& state) {
  const std::string& path = LogPath();
  std::vector<char> buffer(std::size_t{1} << 20);
  LogInputPass pass;
  PassCounts counts;
  std::vector<double> shares, floorRates, ourRates;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(FloorPass(path, buffer));
    const auto t1 = std::chrono::steady_clock::now();
    std::string error;
    if (!pass.Run(path, counts, error)) return state.SkipWithError(error.c_str());
    const auto t2 = std::chrono::steady_clock::now();
    const double floorSeconds = std::chrono::duration<double>(t1 - t0).count();
    const double ourSeconds = std::chrono::duration<double>(t2 - t1).count();
    shares.push_back(100.0 * floorSeconds / ourSeconds);
    floorRates.push_back(static_cast<double>(counts.bytes) / floorSeconds / 1e6);
    ourRates.push_back(static_cast<double>(counts.bytes) / ourSeconds / 1e6);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["share_pct"] = median(shares);
  state.counters["floor_MBps"] = median(floorRates);
  state.counters["ours_MBps"] = median(ourRates);
}

BENCHMARK(BM_Floor_ReadAndCountLessThan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Ours_ReadParseFilterClassify)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Share_OursOfFloorInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tolvane::LogPath();  // generate before anything is timed
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
