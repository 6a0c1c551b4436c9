// The award layers drawn at 8,000 pixels (the whole azimuthal map 8,000 x 8,000, the Miller map 8,000 x
// 4,000): the fills of the regions worked and confirmed, the outlines and the names, for each layer, with a
// tally of 200,000 QSOs shaped like a log (most in Europe, North America and Japan). Target: under 1 s a
// layer. The floor is one pass over the picture's pixels that reads and writes each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/MapBenchSession.h"
#include "map/AwardLayer.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"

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

const AwardTally& Tally() {
  static const AwardTally* tally = [] {
    auto* t = new AwardTally;
    std::mt19937 random(7);
    struct Cluster {
      double lat, lon, spread;
    };
    const Cluster clusters[] = {{50, 10, 8}, {40, -90, 12}, {36, 138, 4}, {0, 0, 80}};
    std::discrete_distribution<int> pick{45, 30, 10, 15};
    std::normal_distribution<double> spread(0, 1);
    for (int i = 0; i < 200000; ++i) {
      const Cluster& c = clusters[pick(random)];
      const double lat = std::clamp(c.lat + spread(random) * c.spread, -75.0, 80.0);
      const double lon = WrapLongitude(c.lon + spread(random) * c.spread * 1.5);
      AwardFields f;
      if (i % 2 == 0) f.QslReceived = "Y";
      const ResolvedPosition at{
          {static_cast<float>(lat), static_cast<float>(lon)}, PositionSource::LatLon, false, ""};
      t->Add(CreditOf(f, at, Tables()), "20M");
    }
    return t;
  }();
  return *tally;
}

RasterSurface& Picture(const MapFrame& frame) {
  static RasterSurface picture;
  if (picture.PixelWidth() != frame.PixelWidth() || picture.PixelHeight() != frame.PixelHeight())
    picture.SetSizePixels(frame.PixelWidth(), frame.PixelHeight());
  const MapScale s = frame.Scale();
  picture.SetScale(s.left, s.top, s.width, s.height);
  picture.SetDeviceScale(frame.PixelWidth() / 667.0);
  return picture;
}

MapFrame FrameOf(bool miller) {
  MapGeometryState geo;
  SetHomeReference(geo, 50, 10);
  return MapFrame(miller ? MillerMap() : AzimuthalMap(), geo, {}, 8000, miller ? 4000 : 8000, 1);
}

void BM_AwardLayer8000(benchmark::State& state) {
  const auto kind = kAllAwardLayers[static_cast<std::size_t>(state.range(0))];
  const bool miller = state.range(1) != 0;
  const AwardRegions regions(Tables());
  const AwardLayerView view{&regions, &Tally(), {4259584, 255}};
  const MapFrame frame = FrameOf(miller);
  RasterSurface& picture = Picture(frame);
  for (auto _ : state) {
    state.PauseTiming();
    picture.Clear();
    state.ResumeTiming();
    FillAwardRegions(picture, frame, kind, view);
    DrawAwardOutlines(picture, frame, kind, regions, view.colours.outline, true);
  }
  state.SetLabel(std::string(AwardLayerName(kind)) + (miller ? " miller" : " azimuthal"));
}
BENCHMARK(BM_AwardLayer8000)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Every pixel read and written once.
void BM_FloorPixelPass8000(benchmark::State& state) {
  const MapFrame frame = FrameOf(state.range(0) != 0);
  RasterSurface& picture = Picture(frame);
  for (auto _ : state) {
    RasterSurface::PixelWriter p = picture.Pixels();
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) p.Write(x, y, p.Read(x, y) ^ 1);
    benchmark::DoNotOptimize(p.Read(1, 1));
  }
}
BENCHMARK(BM_FloorPixelPass8000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tolvane

int main(int argc, char** argv) {
  return tolvane::RunMapBenchmarks(argc, argv);
}
