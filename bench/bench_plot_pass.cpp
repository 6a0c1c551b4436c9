// The whole plot pass over the 1,000,000-record benchmark log (60% of the records placed): reading,
// filtering, classifying, converting and drawing, with window events and progress updates throttled as the
// window program throttles them. Peak memory is reported by the process (ru_maxrss) as well; run it under
// /usr/bin/time -v for the figure of the whole program.
//
// On two processors (the process pinned to two of them) the pass reads its log on two threads; it is taken in
// turn with the same pass forced onto one thread, and the median ratio is reported: it must not exceed 1.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "loginput/FieldTable.h"
#include "loginput/LogPass.h"
#include "map/MapGeometry.h"
#include "map/MapSession.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace {

using namespace tolvane;

// Window events at most every 15 ms, as in the window program; the abort is still polled after every record.
class ThrottledToolkit : public HeadlessToolkit {
 public:
  void ProcessEventsIfDue() override { Toolkit::ProcessEventsIfDue(); }
};

struct BenchSession {
  ThrottledToolkit toolkit;
  IniFile settings;
  MapSession session;

  explicit BenchSession(bool azimuthal)
      : settings((ProgramDir() / "Tolvane.ini").string(), IniFile::Mode::MemoryOnly),
        session(toolkit, settings, ProgramDir()) {
    for (RasterSurface* s : {&session.baseCanvas, &session.visibleMap}) {
      s->SetSizeTwips(10000, 10000);
      s->SetScale(-22000, 22000, 44000, -44000);
    }
    ShowProjection(session, azimuthal ? AzimuthalMap() : MillerMap());
    session.gcOptions.marker.Select(2);
    session.mcOptions.marker.Select(2);
    session.menus.mnuShowMe.SetChecked(true);
    SetHome(session, 42.3601f, -71.0589f);
    session.AdifFileName = BenchLogPath(1'000'000, 0.6);
  }

  static std::filesystem::path ProgramDir() {
    static const std::filesystem::path dir = [] {
      const auto d = std::filesystem::temp_directory_path() / "tolvane-bench-plot-pass";
      std::filesystem::create_directories(d);
      WriteDefaultFieldList(d);
      return d;
    }();
    return dir;
  }

  PlotPassResult Pass(const ReadingSplit& split = {}) {
    session.stats.ClearAllLists();  // as Load ADIF does before the pass
    return PlotADIFLog(session, split);
  }
};

void BM_PlotPass(benchmark::State& state, bool azimuthal) {
  BenchSession bench(azimuthal);
  PlotPassResult result;
  for (auto _ : state) {
    result = bench.Pass();
    benchmark::DoNotOptimize(result);
  }
  if (result.counts.QsosRead != 1'000'000) state.SkipWithError("the pass did not read the whole log");
  state.counters["records"] = static_cast<double>(result.counts.QsosRead);
  state.counters["plotted"] = static_cast<double>(result.counts.QsosPlotted);
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(result.counts.LogFileLength) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["threads"] = ReadingThreads(result.counts.LogFileLength, {});
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The process on the first two processors it may use, for as long as the object lives.
class TwoProcessors {
 public:
  TwoProcessors() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &two), ++taken;
    ok_ = CPU_COUNT(&two) == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
  }
  ~TwoProcessors() { sched_setaffinity(0, sizeof before_, &before_); }
  TwoProcessors(const TwoProcessors&) = delete;
  TwoProcessors& operator=(const TwoProcessors&) = delete;
  bool Ok() const { return ok_; }

 private:
  cpu_set_t before_{};
  bool ok_ = false;
};

void BM_Ratio_TwoProcessorsThreadsOfOneThreadInTurn(benchmark::State& state) {
  BenchSession bench(true);
  const TwoProcessors pinned;
  if (!pinned.Ok()) return state.SkipWithError("cannot run on two processors");
  const auto seconds = [&](const ReadingSplit& split) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bench.Pass(split));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  std::vector<double> threaded, single, ratios;
  for (auto _ : state) {
    threaded.push_back(seconds({}));
    single.push_back(seconds({.threads = 1}));
    ratios.push_back(threaded.back() / single.back());
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["threads"] = ReadingThreads(std::filesystem::file_size(bench.session.AdifFileName), {});
  state.counters["ratio"] = median(ratios);
  state.counters["threads_ms"] = 1e3 * median(threaded);
  state.counters["one_thread_ms"] = 1e3 * median(single);
}

BENCHMARK_CAPTURE(BM_PlotPass, azimuthal, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlotPass, miller, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Ratio_TwoProcessorsThreadsOfOneThreadInTurn)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
