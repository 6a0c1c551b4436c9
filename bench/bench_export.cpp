// The Google Earth export of a 100,000-record log (60% with positions) against its floor in the same run.
//
//   floor: zlib compress of the same KML text from memory, plus three plain reads of the log
//   ours:  the whole command: three passes, the KML document, the KMZ archive with three icons
//
// The floor and the export are also taken in turn (BM_Ratio_ExportOfFloorInTurn), whose median ratio holds
// up on a busy machine, where the separate runs may fall into quiet and loud moments.
//
// Target: ours within 1.5 x the floor. Peak memory of one export is reported beside the times. The log lives
// in the page cache (the first run generates it in the temporary folder).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "loginput/AdifReader.h"
#include "loginput/QsoFilter.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/GoogleExportCommand.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 100000;
constexpr double kPlacedFraction = 0.6;

struct BenchFiles {
  fs::path folder, program, log;
};

const BenchFiles& Files() {
  static const BenchFiles files = [] {
    BenchFiles f;
    f.folder = fs::temp_directory_path() / "tolvane-bench-export";
    f.program = f.folder / "program";
    f.log = f.folder / "log.adi";
    fs::create_directories(f.program);
    fs::copy_file(BenchLogPath(kRecords, kPlacedFraction), f.log, fs::copy_options::overwrite_existing);
    WriteDefaultFieldList(f.program);
    for (const char* icon : kExportIconNames) {
      QImage image(32, 32, QImage::Format_ARGB32);
      image.fill(0xFF00C000u);
      image.save(QString::fromStdString((f.program / icon).string()), "PNG");
    }
    return f;
  }();
  return files;
}

// Current and peak resident memory of this process, in bytes.
long long StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size())) * 1024;
  return -1;
}

// Resets the peak resident size, so the next reading is the peak of what runs after it.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

ExportOutcome ExportOnce() {
  const BenchFiles& f = Files();
  HeadlessToolkit tk;
  IniFile ini((f.program / "Tolvane.ini").string(), IniFile::Mode::MemoryOnly);
  Session session(tk, ini, f.program);
  session.AdifFileName = f.log.string();
  GoogleExport exp;
  const GoogleOptionsDialog google;
  return ExportGoogleFile(session, google, exp);
}

std::string KmlText() {
  // The document the export packs: the same bytes, taken back out of the archive.
  static const std::string text = [] {
    if (ExportOnce() != ExportOutcome::Created) return std::string();
    std::ifstream in(Files().folder / "log.kmz", std::ios::binary);
    const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto le16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) |
                                      (static_cast<unsigned char>(zip[at + 1]) << 8));
    };
    const auto le32 = [&](std::size_t at) { return le16(at) | (le16(at + 2) << 16); };
    std::string out(le32(22), '\0');
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + 30 + le16(26)));
    z.avail_in = static_cast<uInt>(le32(18));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return out;
  }();
  return text;
}

// Peak memory of one export above what the process held before it, measured first thing in a fresh process
// (later the allocator keeps freed memory resident, and the difference would shrink to nothing).
double g_exportPeakMb = -1;

void MeasureExportPeak() {
  const long long before = StatusBytes("VmRSS:");
  const bool reset = ResetPeakMemory();
  ExportOnce();
  if (reset && before >= 0) g_exportPeakMb = static_cast<double>(StatusBytes("VmHWM:") - before) / 1e6;
}

void BM_Ours_Export(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    if (ExportOnce() != ExportOutcome::Created) {
      state.SkipWithError("the export did not create its file");
      return;
    }
  }
  state.counters["peak_extra_MB"] = g_exportPeakMb;
  state.counters["kmz_MB"] = static_cast<double>(fs::file_size(Files().folder / "log.kmz")) / 1e6;
}

// zlib compress of the document into `out` (room enough); the bytes produced.
uLongf CompressKml(const std::string& kml, std::vector<unsigned char>& out) {
  uLongf produced = out.size();
  compress(out.data(), &produced, reinterpret_cast<const Bytef*>(kml.data()), static_cast<uLong>(kml.size()));
  return produced;
}

void BM_Floor_CompressKml(benchmark::State& state) {
  const std::string& kml = KmlText();
  if (kml.empty()) {
    state.SkipWithError("no KML text");
    return;
  }
  std::vector<unsigned char> out(compressBound(static_cast<uLong>(kml.size())));
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompressKml(kml, out));
  }
  state.counters["kml_MB"] = static_cast<double>(kml.size()) / 1e6;
}

// The log read three times through a 1 MB buffer, as the three passes read it; the bytes read.
std::int64_t ReadLogThreeTimes(const std::string& path, std::vector<char>& buffer) {
  std::int64_t total = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += n;
    ::close(fd);
  }
  return total;
}

void BM_Floor_ReadLogThreeTimes(benchmark::State& state) {
  const std::string path = Files().log.string();
  std::vector<char> buffer(std::size_t{1} << 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadLogThreeTimes(path, buffer));
  }
  state.counters["log_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

// Not part of the floor: what the log reader alone costs for the three passes (read, parse, filter), to show
// how the export's time divides between the reader and the document and archive.
void BM_Info_ThreeReaderPasses(benchmark::State& state) {
  const BenchFiles& f = Files();
  HeadlessToolkit tk;
  FilterOptionSet filter;
  for (auto _ : state) {
    std::int64_t passed = 0;
    for (int pass = 0; pass < 3; ++pass) {
      AdifReader reader;
      std::string error;
      reader.Open(f.log.string(), error);
      FieldTable table;
      FieldSlots fieldSlots;
      reader.SetFirstRecordHandler([&] {
        ReadFieldList(table, f.program, tk);
        fieldSlots = ResolveFieldSlots(table);
      });
      std::string record;
      while (reader.ReadNextRecord(record)) {
        ParseRecord(record, table);
        passed += QsoPassesFilter(table.FieldValue(fieldSlots.Band), table.FieldValue(fieldSlots.Mode),
                                  table.FieldValue(fieldSlots.Iota), filter);
      }
    }
    benchmark::DoNotOptimize(passed);
  }
}

// The floor and the export taken in turn, so that a busy machine slows both alike; the median ratio over the
// rounds.
void BM_Ratio_ExportOfFloorInTurn(benchmark::State& state) {
  const std::string& kml = KmlText();
  if (kml.empty()) return state.SkipWithError("no KML text");
  const std::string path = Files().log.string();
  std::vector<unsigned char> out(compressBound(static_cast<uLong>(kml.size())));
  std::vector<char> buffer(std::size_t{1} << 20);
  std::vector<double> ratios, floors, ours;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CompressKml(kml, out));
    benchmark::DoNotOptimize(ReadLogThreeTimes(path, buffer));
    const auto t1 = std::chrono::steady_clock::now();
    if (ExportOnce() != ExportOutcome::Created)
      return state.SkipWithError("the export did not create its file");
    const auto t2 = std::chrono::steady_clock::now();
    floors.push_back(std::chrono::duration<double>(t1 - t0).count());
    ours.push_back(std::chrono::duration<double>(t2 - t1).count());
    ratios.push_back(ours.back() / floors.back());
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["ratio"] = median(ratios);
  state.counters["floor_ms"] = 1e3 * median(floors);
  state.counters["ours_ms"] = 1e3 * median(ours);
}

BENCHMARK(BM_Floor_CompressKml)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Floor_ReadLogThreeTimes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Info_ThreeReaderPasses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Ours_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_Ratio_ExportOfFloorInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// Prints ours against the floor after the usual table.
class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double seconds = r.GetAdjustedRealTime() / 1e3;  // the unit is milliseconds
      const std::string name = r.benchmark_name();
      if (name.find("CompressKml") != std::string::npos) compress_ = seconds;
      if (name.find("ReadLogThreeTimes") != std::string::npos) reads_ = seconds;
      if (name.find("ThreeReaderPasses") != std::string::npos) readerPasses_ = seconds;
      if (name.find("InTurn") != std::string::npos) {
        const auto it = r.counters.find("ratio");
        if (it != r.counters.end()) inTurnRatio_ = it->second.value;
      } else if (name.find("Ours_Export") != std::string::npos) {
        ours_ = seconds;
        const auto it = r.counters.find("peak_extra_MB");
        if (it != r.counters.end()) peakMb_ = it->second.value;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double floor = compress_ + reads_;
    if (floor > 0 && ours_ > 0)
      std::printf(
          "export: %.3f s, peak memory +%.0f MB; floor: %.3f s (compress %.3f s + three reads %.3f s); "
          "export / floor = %.2f (target 1.50)\n",
          ours_, peakMb_, floor, compress_, reads_, ours_ / floor);
    if (inTurnRatio_ > 0)
      std::printf("taken in turn: export / floor = %.2f (median of the rounds)\n", inTurnRatio_);
    if (readerPasses_ > 0)
      std::printf(
          "of the export: three reader passes %.3f s; the document is compressed beside them on a second "
          "thread (compress alone: %.3f s)\n",
          readerPasses_, compress_);
  }

 private:
  double compress_ = 0, reads_ = 0, readerPasses_ = 0, ours_ = 0, peakMb_ = 0, inTurnRatio_ = 0;
};

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tolvane::Files();  // generate and copy before anything is timed
  tolvane::MeasureExportPeak();
  tolvane::FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
