#include "map/WaterSeeds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "map/BaseMap.h"
#include "map/CoastPolygons.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {

// The polygons of the coastline file last used: building them takes a few milliseconds, comparing the bytes a
// fraction of one.
std::shared_ptr<const CoastPolygons> PolygonsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  if (size < 0) return nullptr;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return nullptr;
  static std::mutex mutex;
  static std::string cachedBytes;
  static std::shared_ptr<const CoastPolygons> cached;
  std::lock_guard lock(mutex);
  if (!cached || bytes != cachedBytes) {
    cached = std::make_shared<const CoastPolygons>(bytes);
    cachedBytes = std::move(bytes);
  }
  return cached;
}

// A row of the picture for reading: 0xFFRRGGBB words.
const std::uint32_t* RowOf(const RasterSurface& canvas, int y) {
  return reinterpret_cast<const std::uint32_t*>(canvas.Image().constScanLine(y));
}

// One row's run of a region.
struct Span {
  int y, x0, x1;
};

// How deep a pixel lies inside the land colour: 1 on its edge, 2 with all 8 neighbours land, 3 with the 5 x 5
// square around it land.
int DepthAt(const RasterSurface& canvas, int w, int h, int px, int py, std::uint32_t land) {
  for (int r = 1; r <= 2; ++r)
    for (int dy = -r; dy <= r; ++dy) {
      const int y = py + dy;
      if (y < 0 || y >= h) return r;
      const std::uint32_t* row = RowOf(canvas, y);
      const int step = (dy == -r || dy == r) ? 1 : 2 * r;  // the ring only
      for (int dx = -r; dx <= r; dx += step) {
        const int x = px + dx;
        if (x < 0 || x >= w || row[x] != land) return r;
      }
    }
  return 3;
}

// Candidates looked at in a region, and votes taken among the deepest of them.
constexpr size_t kCandidates = 256;
constexpr int kVotes = 9;

}  // namespace

std::optional<GeoPoint> CanvasPixelPosition(const MapSession& session, const RasterSurface& canvas,
                                            const Projection& projection, double px, double py) {
  const MapPoint point{canvas.FromPixelX(px), canvas.FromPixelY(py)};
  const double pixelUnits = std::abs(canvas.FromPixelX(1) - canvas.FromPixelX(0));
  // Inside the disc by a pixel, clear of the circle drawn round it.
  const ProjectionFacts& facts = session.frame.Facts();
  if (!facts.insideOutline(point, pixelUnits, session.mapGeometry)) return std::nullopt;
  const auto where = projection.Inverse(point);
  if (!where || !facts.repeatsLongitudes) return where;
  // A map that shows some longitudes twice (the Miller map's strips beyond the date line) draws their coasts
  // on one side only: the other side takes no part.
  const auto back = projection.Forward(where->latitude, where->longitude);
  if (!back || std::abs(back->x - point.x) > pixelUnits / 4 || std::abs(back->y - point.y) > pixelUnits / 4)
    return std::nullopt;
  return where;
}

std::optional<GeoPoint> CanvasPixelPosition(const MapSession& session, double px, double py) {
  return CanvasPixelPosition(session, session.baseCanvas, session.frame.Projection(), px, py);
}

void PaintPolygonWater(MapSession& session) {
  PaintPolygonWater(session, session.baseCanvas);
}

void PaintPolygonWater(MapSession& session, RasterSurface& canvas) {
  const auto path = FindProgramFile(session.programDir, kCoastlineFileName);
  if (!path) return;
  const auto polygons = PolygonsOf(*path);
  if (!polygons || polygons->Empty()) return;
  const Colour landColour = ShownLandColour(session.settings, session.frame),
               waterColour = ShownWaterColour(session.settings, session.frame);
  if (landColour == waterColour) return;
  const RasterSurface& view = canvas;
  const Projection& projection = session.frame.Projection();
  const int w = canvas.PixelWidth(), h = canvas.PixelHeight();
  if (w <= 0 || h <= 0) return;
  const std::uint32_t land = ToArgb(landColour);

  std::vector<std::uint64_t> visited((static_cast<size_t>(w) * static_cast<size_t>(h) + 63) / 64, 0);
  const auto seen = [&](int x, int y) {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    return (visited[i / 64] >> (i % 64)) & 1;
  };
  const auto see = [&](int x, int y) {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    visited[i / 64] |= std::uint64_t{1} << (i % 64);
  };
  std::vector<Span> spans;
  std::vector<std::pair<int, int>> stack;
  struct Candidate {
    int x, y, depth;
  };
  std::vector<Candidate> candidates;

  for (int y0 = 0; y0 < h; ++y0) {
    const std::uint32_t* scan = RowOf(view, y0);
    for (int x0 = 0; x0 < w; ++x0) {
      if (scan[x0] != land || seen(x0, y0)) continue;
      // The 4-connected region of the land colour, as the flood fill sees it, row run by row run.
      spans.clear();
      long long pixels = 0;
      stack.assign(1, {x0, y0});
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const std::uint32_t* row = RowOf(view, y);
        if (row[x] != land || seen(x, y)) continue;
        int left = x, right = x;
        while (left > 0 && row[left - 1] == land && !seen(left - 1, y)) --left;
        while (right < w - 1 && row[right + 1] == land && !seen(right + 1, y)) ++right;
        for (int i = left; i <= right; ++i) see(i, y);
        spans.push_back({y, left, right});
        pixels += right - left + 1;
        for (int ny : {y - 1, y + 1}) {
          if (ny < 0 || ny >= h) continue;
          const std::uint32_t* nrow = RowOf(view, ny);
          bool inRun = false;
          for (int i = left; i <= right; ++i) {
            const bool open = nrow[i] == land && !seen(i, ny);
            if (open && !inRun) stack.emplace_back(i, ny);
            inRun = open;
          }
        }
      }

      // The region's deepest pixels, spread over it, vote with the polygons: its edge pixels straddle the
      // drawn coastline, which lies up to a pixel from the true one.
      const long long stride = std::max(1LL, pixels / static_cast<long long>(kCandidates));
      candidates.clear();
      int deepest = 0;
      long long skip = 0;  // pixels before the next candidate, every stride-th pixel in span order
      for (const Span& s : spans) {
        long long x = s.x0 + skip;
        for (; x <= s.x1; x += stride) {
          const int depth = DepthAt(view, w, h, static_cast<int>(x), s.y, land);
          if (depth < deepest) continue;
          if (depth > deepest) {
            deepest = depth;
            candidates.clear();
          }
          candidates.push_back({static_cast<int>(x), s.y, depth});
        }
        skip = x - s.x1 - 1;
      }
      int waterVotes = 0, landVotes = 0;
      const size_t votes = std::min(candidates.size(), static_cast<size_t>(kVotes));
      // Stopping once either side holds a majority of the votes to be taken.
      for (size_t k = 0; k < votes && 2 * static_cast<size_t>(std::max(waterVotes, landVotes)) <= votes;
           ++k) {
        const Candidate& c = candidates[(2 * k + 1) * candidates.size() / (2 * votes)];
        const auto where = CanvasPixelPosition(session, canvas, projection, c.x, c.y);
        if (!where) continue;
        (polygons->IsLand(where->latitude, where->longitude) ? landVotes : waterVotes)++;
      }
      if (waterVotes <= landVotes) continue;
      // The region's seed: its first pixel.
      canvas.FloodFill(x0, y0, waterColour);
    }
  }
}

}  // namespace tolvane
