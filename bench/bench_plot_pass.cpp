// The whole plot pass over the 1,000,000-record benchmark log (60% of the records placed): reading,
// filtering, classifying, converting and drawing, with window events and progress updates throttled as the
// window program throttles them. Peak memory is reported by the process (ru_maxrss) as well; run it under
// /usr/bin/time -v for the figure of the whole program.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "bench/LogGenerator.h"
#include "loginput/FieldTable.h"
#include "map/MapGeometry.h"
#include "map/PlotPass.h"
#include "map/Session.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace {

using namespace tolvane;

// Window events at most every 15 ms, as in the window program; the abort is still polled after every record.
class ThrottledToolkit : public HeadlessToolkit {
 public:
  void ProcessEventsIfDue() override { Toolkit::ProcessEventsIfDue(); }
};

void BM_PlotPass(benchmark::State& state, bool azimuthal) {
  const std::string log = BenchLogPath(1'000'000, 0.6);
  const std::filesystem::path programDir = std::filesystem::temp_directory_path() / "tolvane-bench-plot-pass";
  std::filesystem::create_directories(programDir);
  WriteDefaultFieldList(programDir);
  ThrottledToolkit toolkit;
  IniFile settings((programDir / "Tolvane.ini").string(), IniFile::Mode::MemoryOnly);
  Session session(toolkit, settings, programDir);
  for (Surface* s : {&session.picture1, &session.picture2}) {
    s->SetSizeTwips(10000, 10000);
    s->SetScale(-22000, 22000, 44000, -44000);
  }
  session.menus.mnuGreatCircle.SetChecked(azimuthal);
  session.menus.mnuMiller.SetChecked(!azimuthal);
  session.gcOptions.marker.Select(2);
  session.mcOptions.marker.Select(2);
  session.menus.mnuShowMe.SetChecked(true);
  SetHomeReference(session.mapGeometry, 42.3601f, -71.0589f);
  session.AdifFileName = log;

  PlotPassResult result;
  for (auto _ : state) {
    session.stats.ClearAllLists();  // as Load ADIF does before the pass
    result = PlotADIFLog(session);
    benchmark::DoNotOptimize(result);
  }
  if (result.counts.QsosRead != 1'000'000) state.SkipWithError("the pass did not read the whole log");
  state.counters["records"] = static_cast<double>(result.counts.QsosRead);
  state.counters["plotted"] = static_cast<double>(result.counts.QsosPlotted);
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(result.counts.LogFileLength) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK_CAPTURE(BM_PlotPass, azimuthal, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_PlotPass, miller, false)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
