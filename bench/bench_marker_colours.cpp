// Markers coloured by band or mode with 1,000,000 QSOs: what keeping each QSO's band and mode costs the plot
// model's memory (the record stays 56 bytes; the mode texts are interned), the legend's scan of the model,
// and the markers drawn by band against the same markers by class at 1,400 x 1,400.
//
// Targets: the legend's scan under a frame's 16 ms; drawing by band within 10 % of drawing by class. The heap
// per QSO is reported.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/MapBenchSession.h"
#include "loginput/FilterOptions.h"
#include "map/LegendLayer.h"
#include "map/PlotModel.h"
#include "map/QsoPlotting.h"
#include "map/Style.h"

namespace tolvane {
namespace {

constexpr int kQsos = 1000000;
const char* const kModes[] = {"FT8", "CW", "SSB", "FT4", "RTTY", "PSK31", "JT65", "MFSK", "FM", "AM", "JS8"};

// A deterministic spread of QSOs over the world, bands and modes.
CollectedQsos MakeQsos() {
  CollectedQsos qsos;
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  CollectedQso q;
  q.Country = "United States";
  for (int i = 0; i < kQsos; ++i) {
    q.Latitude = static_cast<float>(next() % 16000) / 100.0f - 80.0f;
    q.Longitude = static_cast<float>(next() % 36000) / 100.0f - 180.0f;
    q.Call = "K" + std::to_string(i);
    q.Class = static_cast<QsoClass>(next() % 3);
    q.Band = BandCaptions()[1 + next() % 20];
    q.Mode = kModes[next() % std::size(kModes)];
    qsos.Add(q);
  }
  return qsos;
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks + mallinfo2().hblkhd;
}

void BM_StoreMillionQsosWithBandAndMode(benchmark::State& state) {
  std::size_t perQso = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    CollectedQsos qsos = MakeQsos();
    perQso = (HeapInUse() - before) / qsos.size();
    benchmark::DoNotOptimize(qsos.size());
  }
  state.counters["heap_bytes_per_qso"] = static_cast<double>(perQso);
}
BENCHMARK(BM_StoreMillionQsosWithBandAndMode)->Unit(benchmark::kMillisecond)->Iterations(1);

struct Plotted {
  Plotted() : bench(true) {
    MapSession& s = bench.session;
    s.visibleMap.SetSizePixels(1400, 1400);
    ShownMapCanvas canvas(s);
    s.plot.Plot(canvas, MakeQsos());
  }
  MapBenchSession bench;
};
Plotted& Model() {
  static Plotted plotted;
  return plotted;
}

void BM_LegendOfMillionQsos(benchmark::State& state) {
  const CollectedQsos& qsos = Model().bench.session.plot.Qsos();
  Style style;
  style.scheme = ColourScheme::ByBand;
  std::size_t entries = 0;
  for (auto _ : state) entries = LegendEntries(qsos, style).size();
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LegendOfMillionQsos)->Unit(benchmark::kMillisecond);

void DrawMarkers(benchmark::State& state, ColourScheme scheme) {
  MapSession& s = Model().bench.session;
  RasterSurface target = s.visibleMap;
  Style style = ShownStyle(s);
  style.scheme = scheme;
  for (auto _ : state) {
    ShownMapCanvas canvas(s, target, style);
    s.plot.DrawMarkers(canvas);
  }
  state.counters["qsos"] = static_cast<double>(s.plot.Qsos().size());
}
void BM_DrawMarkersByClass(benchmark::State& state) {
  DrawMarkers(state, ColourScheme::ByClass);
}
void BM_DrawMarkersByBand(benchmark::State& state) {
  DrawMarkers(state, ColourScheme::ByBand);
}
BENCHMARK(BM_DrawMarkersByClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMarkersByBand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
