// The statistics window's class table over 1,000,000 QSOs: opening it (the rows in the list's order and the
// texts of a screenful), sorting by each kind of column and filtering as one types. The memory the model
// holds per QSO is reported beside it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <string>

#include "loginput/FilterOptions.h"
#include "stats/QsoTable.h"

namespace {

using tolvane::QsoColumn;
using tolvane::QsoTable;

class Anywhere final : public tolvane::PlotCanvas {
 public:
  std::optional<tolvane::MapPoint> Place(float latitude, float longitude) override {
    return tolvane::MapPoint{longitude * 100.0, latitude * 100.0};
  }
  void DrawQsoMarker(const tolvane::MapPoint&, const tolvane::MarkerKind&) override {}
};

constexpr int kQsos = 1'000'000;
double modelBytes = 0;

// A big log: calls of many prefixes, the HF bands and a few modes, some hundred countries, ten years of
// dates; all of them Worked, so that one class list holds the million.
tolvane::PlotModel& Model() {
  static tolvane::PlotModel model;
  static const bool filled = [] {
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    std::mt19937 rng(42);
    const char* prefixes[] = {"DL", "G", "K", "W", "JA", "VK", "F", "I", "EA", "PY", "UA", "ON", "PA", "OH"};
    const char* bands[] = {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M"};
    const char* modes[] = {"SSB", "CW", "FT8", "FT4", "RTTY", "PSK31"};
    tolvane::CollectedQsos qsos;
    for (int i = 0; i < kQsos; ++i) {
      tolvane::CollectedQso q;
      q.Call = std::string(prefixes[rng() % std::size(prefixes)]) + std::to_string(rng() % 10) +
               static_cast<char>('A' + rng() % 26) + static_cast<char>('A' + rng() % 26) +
               static_cast<char>('A' + rng() % 26);
      q.Band = bands[rng() % std::size(bands)];
      q.Mode = modes[rng() % std::size(modes)];
      q.Country = "Country " + std::to_string(rng() % 340);
      q.Latitude = static_cast<float>(static_cast<int>(rng() % 17000) - 8500) / 100.0f;
      q.Longitude = static_cast<float>(static_cast<int>(rng() % 36000) - 18000) / 100.0f;
      q.When =
          tolvane::UtcSecondsOf(2015, 1, 1) + static_cast<tolvane::UtcSeconds>(rng() % (10 * 365 * 86400));
      qsos.Add(q);
    }
    Anywhere canvas;
    model.Plot(canvas, std::move(qsos));
    modelBytes = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - before);
    return true;
  }();
  (void)filled;
  return model;
}

// A screenful: what a view asks of the rows in sight.
void ReadScreenful(const QsoTable& table) {
  for (std::size_t r = 0; r < std::min<std::size_t>(40, table.size()); ++r)
    for (int c = 0; c < tolvane::kQsoColumnCount; ++c)
      benchmark::DoNotOptimize(table.Cell(r, static_cast<QsoColumn>(c)));
}

void BM_TableOpen(benchmark::State& state) {
  tolvane::PlotModel& model = Model();
  for (auto _ : state) {
    QsoTable table(model.Qsos(), model.Lists().lstWorked);
    table.SetHome({51.5, -0.1});
    table.Reload();
    ReadScreenful(table);
  }
  state.counters["model_bytes_per_qso"] = modelBytes / kQsos;
}
BENCHMARK(BM_TableOpen)->Unit(benchmark::kMillisecond);

void BM_TableSort(benchmark::State& state) {
  tolvane::PlotModel& model = Model();
  QsoTable table(model.Qsos(), model.Lists().lstWorked);
  table.SetHome({51.5, -0.1});
  const auto column = static_cast<QsoColumn>(state.range(0));
  bool ascending = true;
  for (auto _ : state) {
    table.Sort(column, ascending);
    ascending = !ascending;
    ReadScreenful(table);
  }
  state.SetLabel(std::string(tolvane::QsoColumnTitle(column)));
}
BENCHMARK(BM_TableSort)
    ->Arg(static_cast<int>(QsoColumn::Call))
    ->Arg(static_cast<int>(QsoColumn::Date))
    ->Arg(static_cast<int>(QsoColumn::Band))
    ->Arg(static_cast<int>(QsoColumn::Position))
    ->Arg(static_cast<int>(QsoColumn::Distance))
    ->Arg(static_cast<int>(QsoColumn::Country))
    ->Unit(benchmark::kMillisecond);

// Typing into the search box of the table sorted by call: each keystroke filters the million rows anew.
void BM_TableFilter(benchmark::State& state) {
  tolvane::PlotModel& model = Model();
  QsoTable table(model.Qsos(), model.Lists().lstWorked);
  table.Sort(QsoColumn::Call, true);
  const char* texts[] = {"D", "DL", "DL1", "20M", "20M CW", "Country 1", "ZZZ", ""};
  const char* text = texts[state.range(0)];
  for (auto _ : state) {
    table.Filter(text);
    ReadScreenful(table);
  }
  state.SetLabel(text);
}
BENCHMARK(BM_TableFilter)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
