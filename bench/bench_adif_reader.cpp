// The log input path of a pass over a large log, against the floor of merely reading the same file.
//
//   floor: read the file through a 1 MB buffer and count "<"
//   ours:  ReadNextRecord + ParseRecord + the slot reads + QsoPassesFilter + ClassifyQso
//
// Both read the page-cached file; the first run generates the log (about 300 MB) in the temporary folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "loginput/AdifReader.h"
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

void BM_Floor_ReadAndCountLessThan(benchmark::State& state) {
  const std::string& path = LogPath();
  std::vector<char> buffer(std::size_t{1} << 20);
  std::int64_t bytes = 0, found = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("cannot open the log");
      return;
    }
    std::int64_t count = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
      count += std::count(buffer.data(), buffer.data() + n, '<');
      bytes += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(count);
    found = count;
  }
  state.SetBytesProcessed(bytes);
  state.counters["lt_signs"] = static_cast<double>(found);
}

void BM_Ours_ReadParseFilterClassify(benchmark::State& state) {
  const std::string& path = LogPath();
  const std::filesystem::path programDir = std::filesystem::temp_directory_path() / "tolvane-bench-program";
  std::filesystem::create_directories(programDir);
  WriteDefaultFieldList(programDir);
  HeadlessToolkit toolkit;
  // A typical filter: two bands and two mode classes, IOTA off.
  FilterOptionSet filter;
  filter.chkBand.SetValue(7, 1);  // 20M
  filter.chkBand.SetValue(9, 1);  // 40M
  filter.chkMode.SetValue(1, 1);  // Phone
  filter.chkMode.SetValue(2, 1);  // CW

  std::int64_t bytes = 0, records = 0;
  std::map<char, std::int64_t> classes;
  std::int64_t notPlotted = 0, passed = 0;
  for (auto _ : state) {
    AdifReader reader;
    std::string error;
    if (!reader.Open(path, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    FieldTable table;
    FieldSlots slots;
    reader.SetFirstRecordHandler([&] {
      ReadFieldList(table, programDir, toolkit);
      slots = ResolveFieldSlots(table);
    });
    std::int64_t counts[3] = {0, 0, 0};
    std::int64_t n = 0, pass = 0, unplaced = 0;
    std::uint64_t consumed = 0;
    std::string text;
    while (reader.ReadNextRecord(text)) {
      ++n;
      consumed += text.size();
      ParseRecord(text, table);
      const QsoFieldValues v = ReadQsoFieldValues(table, slots);
      if (!QsoPassesFilter(v.Band, v.Mode, v.Iota, filter)) continue;
      ++pass;
      if (v.Latitude.empty() || v.Longitude.empty()) {
        ++unplaced;
        continue;
      }
      const char c = ClassifyQso(v.Call, v.QslRcvd, v.EqslQslRcvd, v.LotwQslRcvd);
      ++counts[c == kClassConfirmed ? 0 : c == kClassWorked ? 1 : 2];
    }
    benchmark::DoNotOptimize(consumed);
    bytes += static_cast<std::int64_t>(reader.FileLength());
    records += n;
    classes['C'] = counts[0], classes['W'] = counts[1], classes['H'] = counts[2];
    passed = pass, notPlotted = unplaced;
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(records);
  state.counters["passed"] = static_cast<double>(passed);
  state.counters["not_plotted"] = static_cast<double>(notPlotted);
  state.counters["C"] = static_cast<double>(classes['C']);
  state.counters["W"] = static_cast<double>(classes['W']);
  state.counters["H"] = static_cast<double>(classes['H']);
}

BENCHMARK(BM_Floor_ReadAndCountLessThan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Ours_ReadParseFilterClassify)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Prints ours as a share of the floor after the usual table.
class ShareReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const auto it = r.counters.find("bytes_per_second");
      if (it == r.counters.end() || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.benchmark_name();
      if (name.find("Floor") != std::string::npos) floor_ = it->second.value;
      if (name.find("Ours") != std::string::npos) ours_ = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (floor_ > 0 && ours_ > 0)
      std::printf("ours: %.0f MB/s, floor: %.0f MB/s, ours / floor = %.0f%%\n", ours_ / 1e6, floor_ / 1e6,
                  100.0 * ours_ / floor_);
  }

 private:
  double floor_ = 0, ours_ = 0;
};

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tolvane::LogPath();  // generate before anything is timed
  tolvane::ShareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
