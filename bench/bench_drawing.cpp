// Markers, lines and fills on the raster surface beside the floor of writing the same pixels: a marker pass
// of a big log is a million round dots, so each must cost about what its pixels do.
//
// Target: report (the ratio to the floor is the figure).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/RasterSurface.h"
#include "platform/Twips.h"

namespace tolvane {
namespace {

constexpr int kWidth = 1000, kHeight = 700;
constexpr int kMarkers = 100'000;

struct Spot {
  int x, y;
};

// Marker centres spread over the whole picture and a little beyond it, as a map's are.
const std::vector<Spot>& Spots() {
  static const std::vector<Spot> spots = [] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-5, kWidth + 5), y(-5, kHeight + 5);
    std::vector<Spot> s(kMarkers);
    for (Spot& p : s) p = {x(random), y(random)};
    return s;
  }();
  return spots;
}

RasterSurface MakeSurface() {
  RasterSurface s(PixelsToTwips(kWidth), PixelsToTwips(kHeight));
  s.SetScale(0, 0, kWidth, kHeight);  // drawn coordinates are pixels
  return s;
}

// A Large marker: a 9-pixel outline dot and a 7-pixel inner dot, as the map draws them.
void BM_Markers(benchmark::State& state) {
  RasterSurface s = MakeSurface();
  for (auto _ : state) {
    for (const Spot& p : Spots()) {
      s.SetPenWidth(9);
      s.Point(p.x, p.y, 0x000000);
      s.SetPenWidth(7);
      s.Point(p.x, p.y, 0x0000FF);
    }
    benchmark::DoNotOptimize(s.ReadPixel(500, 350));
  }
  state.SetItemsProcessed(state.iterations() * kMarkers);
}
BENCHMARK(BM_Markers)->Unit(benchmark::kMillisecond);

// The floor: the same discs' pixels written row by row into a plain buffer, the row spans worked out once.
void BM_FloorMarkerWrites(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  const auto spans = [](int width) {
    std::vector<std::pair<int, int>> rows;
    const double c = width % 2 == 0 ? -0.5 : 0.0, r2 = (width / 2.0) * (width / 2.0);
    for (int dy = -(width / 2 + 1); dy <= width / 2 + 1; ++dy) {
      int first = 1, last = 0;
      for (int dx = -(width / 2 + 1); dx <= width / 2 + 1; ++dx)
        if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) {
          if (first > last) first = dx;
          last = dx;
        }
      rows.emplace_back(first, last);
    }
    return rows;
  };
  const auto outer = spans(9), inner = spans(7);
  const auto disc = [&pixels](const std::vector<std::pair<int, int>>& rows, Spot p, std::uint32_t v) {
    const int reach = static_cast<int>(rows.size()) / 2;
    for (int dy = -reach; dy <= reach; ++dy) {
      const int y = p.y + dy;
      if (y < 0 || y >= kHeight) continue;
      const auto [a, b] = rows[static_cast<std::size_t>(dy + reach)];
      for (int x = std::max(p.x + a, 0); x <= std::min(p.x + b, kWidth - 1); ++x)
        pixels[static_cast<std::size_t>(y) * kWidth + x] = v;
    }
  };
  for (auto _ : state) {
    for (const Spot& p : Spots()) {
      disc(outer, p, 0xFF000000u);
      disc(inner, p, 0xFF0000FFu);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMarkers);
}
BENCHMARK(BM_FloorMarkerWrites)->Unit(benchmark::kMillisecond);

// One-pixel lines between successive spots (a great-circle polyline's segments are like these, shorter).
void BM_Lines(benchmark::State& state) {
  RasterSurface s = MakeSurface();
  const auto& spots = Spots();
  for (auto _ : state) {
    for (std::size_t i = 1; i < 10'000; ++i)
      s.Line(spots[i - 1].x, spots[i - 1].y, spots[i].x, spots[i].y, 0x00FF00);
    benchmark::DoNotOptimize(s.ReadPixel(500, 350));
  }
}
BENCHMARK(BM_Lines)->Unit(benchmark::kMillisecond);

// The floor: the same Bresenham paths written into a plain buffer without clipping.
void BM_FloorLineWrites(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  const auto& spots = Spots();
  for (auto _ : state) {
    for (std::size_t i = 1; i < 10'000; ++i) {
      int x0 = std::clamp(spots[i - 1].x, 0, kWidth - 1), y0 = std::clamp(spots[i - 1].y, 0, kHeight - 1);
      const int x1 = std::clamp(spots[i].x, 0, kWidth - 1), y1 = std::clamp(spots[i].y, 0, kHeight - 1);
      const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
      int err = dx + dy;
      for (;;) {
        pixels[static_cast<std::size_t>(y0) * kWidth + x0] = 0xFF00FF00u;
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
      }
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorLineWrites)->Unit(benchmark::kMillisecond);

// A flood fill of the whole picture (alternating colours so each round fills).
void BM_FloodFill(benchmark::State& state) {
  RasterSurface s = MakeSurface();
  Colour c = 0x112233;
  for (auto _ : state) {
    c ^= 0x00FFFF;
    s.FloodFill(kWidth / 2, kHeight / 2, c);
    benchmark::DoNotOptimize(s.ReadPixel(1, 1));
  }
}
BENCHMARK(BM_FloodFill)->Unit(benchmark::kMillisecond);

// The floor: one write of every pixel.
void BM_FloorFillWrites(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  std::uint32_t v = 0xFF112233u;
  for (auto _ : state) {
    v ^= 0x00FFFFu;
    std::fill(pixels.begin(), pixels.end(), v);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloorFillWrites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane

BENCHMARK_MAIN();
