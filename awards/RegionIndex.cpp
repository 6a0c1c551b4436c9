#include "awards/RegionIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tolvane {
namespace {

// Offsets of a cell's reference point from its centre: no outline vertex of the data lies on them, so no
// ray from a reference point runs through a vertex.
constexpr double kReferenceOffsetX = 1.37e-7, kReferenceOffsetY = 2.71e-7;

// The parity of each region met, for the few regions of one cell: kept on the stack, as a query runs a
// million times for a log; a cell with more regions than that spills over onto the heap.
struct RegionParity {
  int region;
  bool odd;
};
class Parities {
 public:
  void Add(int region) {
    if (count_ < kInline)
      inline_[count_] = {region, true};
    else
      spilled_.push_back({region, true});
    ++count_;
  }
  void Toggle(int region) {
    for (std::size_t i = 0; i < count_; ++i) {
      RegionParity& p = At(i);
      if (p.region == region) {
        p.odd = !p.odd;
        return;
      }
    }
    Add(region);
  }
  std::size_t Size() const { return count_; }
  RegionParity& At(std::size_t i) { return i < kInline ? inline_[i] : spilled_[i - kInline]; }

 private:
  static constexpr std::size_t kInline = 12;
  std::array<RegionParity, kInline> inline_;
  std::vector<RegionParity> spilled_;
  std::size_t count_ = 0;
};

double SegmentDistanceSquared(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = dx * dx + dy * dy;
  double t = length > 0 ? ((px - x1) * dx + (py - y1) * dy) / length : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = x1 + t * dx - px, ey = y1 + t * dy - py;
  return ex * ex + ey * ey;
}

}  // namespace

double WrapLongitude(double longitude) {
  double x = std::fmod(longitude + 180.0, 360.0);
  if (x < 0) x += 360.0;
  return x - 180.0;
}

RegionIndex::RegionIndex(const std::vector<RegionOutline>& regions, PolarRegions polar) : polar_(polar) {
  std::vector<int> numbers;
  numbers.reserve(regions.size());
  for (const RegionOutline& region : regions) numbers.push_back(region.Number);
  Build(regions, numbers);
}

RegionIndex::RegionIndex(const std::vector<RegionOutline>& regions, std::span<const int> numbers) {
  Build(regions, numbers);
}

void RegionIndex::Build(const std::vector<RegionOutline>& regions, std::span<const int> numbers) {
  // A ring running past the date line also gets its copies a turn east and west, so that it covers the
  // other side of the map too. The copies are kept whole: a ray from a reference point crosses them beyond
  // the edge of the map too. (A ring within the map has no use for copies: they lie wholly beyond it.)
  // Coordinates rounded to float once, so that the sweep below and the queries see the same edges.
  auto rounded = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  std::vector<Edge> edges;
  for (std::size_t n = 0; n < regions.size() && n < numbers.size(); ++n)
    for (const auto& ring : regions[n].Rings) {
      bool pastTheDateLine = false;
      for (const GeoDegrees& p : ring)
        pastTheDateLine = pastTheDateLine || p.Longitude < -180 || p.Longitude > 180;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const GeoDegrees& a = ring[i];
        const GeoDegrees& b = ring[(i + 1) % ring.size()];
        for (double shift : {-360.0, 0.0, 360.0}) {
          if (shift != 0 && !pastTheDateLine) continue;
          const double x1 = rounded(a.Longitude + shift), x2 = rounded(b.Longitude + shift);
          edges.push_back({x1, rounded(a.Latitude), x2, rounded(b.Latitude), numbers[n]});
        }
      }
    }

  // The cells an edge's box covers, counted and then filled.
  cells_.assign(static_cast<std::size_t>(kColumns) * kRows, {});
  auto columnOf = [](double x) {
    return std::clamp(static_cast<int>(std::floor((x + 180) / kCellDegrees)), 0, kColumns - 1);
  };
  auto rowOf = [](double y) {
    return std::clamp(static_cast<int>(std::floor((y + 90) / kCellDegrees)), 0, kRows - 1);
  };
  auto forEachCell = [&](const Edge& e, auto&& visit) {
    if (std::max(e.x1, e.x2) < -180 || std::min(e.x1, e.x2) > 180) return;  // beyond the map
    const int c0 = columnOf(std::min(e.x1, e.x2)), c1 = columnOf(std::max(e.x1, e.x2));
    const int r0 = rowOf(std::min(e.y1, e.y2)), r1 = rowOf(std::max(e.y1, e.y2));
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) visit(static_cast<std::size_t>(r) * kColumns + c);
  };
  for (const Edge& e : edges) forEachCell(e, [&](std::size_t cell) { ++cells_[cell].edgeCount; });
  std::uint32_t total = 0;
  for (Cell& cell : cells_) {
    cell.firstEdge = total;
    total += cell.edgeCount;
    cell.edgeCount = 0;
  }
  cellEdges_.resize(total);
  for (std::uint32_t i = 0; i < edges.size(); ++i)
    forEachCell(edges[i], [&](std::size_t cell) {
      Cell& c = cells_[cell];
      const Edge& e = edges[i];
      cellEdges_[c.firstEdge + c.edgeCount++] = {static_cast<float>(e.x1), static_cast<float>(e.y1),
                                                 static_cast<float>(e.x2), static_cast<float>(e.y2),
                                                 e.region};
    });

  // The regions holding each reference point: along each row of reference points, a ray from the east
  // edge of the map westward toggles a region at each of its edges it crosses.
  struct Crossing {
    double x;
    int region;
  };
  std::vector<std::vector<Crossing>> rows(kRows);
  for (const Edge& e : edges) {
    const double lo = std::min(e.y1, e.y2), hi = std::max(e.y1, e.y2);
    for (int r = rowOf(lo); r <= rowOf(hi); ++r) {
      const double y = ReferenceY(r);
      // Half-open in latitude, so that a vertex on the row is crossed once.
      if (!((e.y1 <= y && y < e.y2) || (e.y2 <= y && y < e.y1))) continue;
      rows[r].push_back({e.x1 + (y - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1), e.region});
    }
  }
  std::vector<int> inside;
  for (int r = 0; r < kRows; ++r) {
    auto& crossings = rows[r];
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x > b.x; });
    inside.clear();
    std::size_t next = 0;
    for (int c = kColumns - 1; c >= 0; --c) {
      const double x = ReferenceX(c);
      for (; next < crossings.size() && crossings[next].x > x; ++next) {
        const int region = crossings[next].region;
        const auto found = std::find(inside.begin(), inside.end(), region);
        if (found == inside.end())
          inside.push_back(region);
        else
          inside.erase(found);
      }
      Cell& cell = cells_[static_cast<std::size_t>(r) * kColumns + c];
      cell.firstInside = static_cast<std::uint32_t>(cellInside_.size());
      cell.insideCount = static_cast<std::uint32_t>(inside.size());
      cellInside_.insert(cellInside_.end(), inside.begin(), inside.end());
    }
  }
}

double RegionIndex::ReferenceX(int column) const {
  return -180 + (column + 0.5) * kCellDegrees + kReferenceOffsetX;
}
double RegionIndex::ReferenceY(int row) const {
  return -90 + (row + 0.5) * kCellDegrees + kReferenceOffsetY;
}

int RegionIndex::CellOf(double latitude, double longitude) const {
  const int c = std::clamp(static_cast<int>(std::floor((longitude + 180) / kCellDegrees)), 0, kColumns - 1);
  const int r = std::clamp(static_cast<int>(std::floor((latitude + 90) / kCellDegrees)), 0, kRows - 1);
  return r * kColumns + c;
}

int RegionIndex::RegionAt(double latitude, double longitude, int preferred) const {
  if (cells_.empty() || !std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90 ||
      latitude > 90)
    return 0;
  const double px = WrapLongitude(longitude), py = latitude;
  const int index = CellOf(py, px);
  const Cell& cell = cells_[static_cast<std::size_t>(index)];
  const double rx = ReferenceX(index % kColumns), ry = ReferenceY(index / kColumns);

  // Every edge between the point and the reference point lies in the cell: along the row from the point to
  // below (or above) the reference point, then up (or down) to it.
  Parities parities;
  for (std::uint32_t k = 0; k < cell.insideCount; ++k) parities.Add(cellInside_[cell.firstInside + k]);
  const double xlo = std::min(px, rx), xhi = std::max(px, rx);
  const double ylo = std::min(py, ry), yhi = std::max(py, ry);
  for (std::uint32_t k = 0; k < cell.edgeCount; ++k) {
    const CellEdge& f = cellEdges_[cell.firstEdge + k];
    const Edge e{f.x1, f.y1, f.x2, f.y2, f.region};
    bool crossed = false;
    if ((e.y1 <= py && py < e.y2) || (e.y2 <= py && py < e.y1)) {
      const double x = e.x1 + (py - e.y1) * (e.x2 - e.x1) / (e.y2 - e.y1);
      if (x > xlo && x <= xhi) crossed = !crossed;
    }
    if ((e.x1 <= rx && rx < e.x2) || (e.x2 <= rx && rx < e.x1)) {
      const double y = e.y1 + (rx - e.x1) * (e.y2 - e.y1) / (e.x2 - e.x1);
      if (y > ylo && y <= yhi) crossed = !crossed;
    }
    if (crossed) parities.Toggle(e.region);
  }
  int best = 0;
  for (std::size_t i = 0; i < parities.Size(); ++i)
    if (const RegionParity& p = parities.At(i); p.odd) {
      if (p.region == preferred) return preferred;
      if (best == 0 || p.region < best) best = p.region;
    }
  return best;
}

int RegionIndex::RegionAtOrNearest(double latitude, double longitude) const {
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90 || latitude > 90) return 0;
  if (polar_.north != 0 && latitude > polar_.latitude) return polar_.north;
  if (polar_.south != 0 && latitude < -polar_.latitude) return polar_.south;
  if (const int region = RegionAt(latitude, longitude)) return region;
  return Nearest(latitude, longitude);
}

int RegionIndex::RegionAtOrWithin(double latitude, double longitude, double degrees) const {
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90 || latitude > 90) return 0;
  if (const int region = RegionAt(latitude, longitude)) return region;
  return Nearest(latitude, longitude, std::clamp(degrees, 0.0, 10.0));
}

int RegionIndex::Nearest(double latitude, double longitude, double reach) const {
  if (cells_.empty()) return 0;
  const double px = WrapLongitude(longitude), py = latitude;
  // Distances on a plane whose longitudes shrink with the latitude, good enough over a few degrees.
  const double scale = std::max(std::cos(py * M_PI / 180), 0.05);
  const int index = CellOf(py, px);
  const int column = index % kColumns, row = index / kColumns;
  double best = std::numeric_limits<double>::infinity();
  int bestRegion = 0;
  // The zones' ten degrees in cells as they always were; a short reach in cells of longitude too.
  const int kReach = reach >= 10 ? static_cast<int>(10 / kCellDegrees)
                                 : static_cast<int>(std::ceil(reach / (kCellDegrees * scale)));
  for (int ring = 0; ring <= kReach; ++ring) {
    for (int r = row - ring; r <= row + ring; ++r) {
      if (r < 0 || r >= kRows) continue;
      for (int c = column - ring; c <= column + ring; ++c) {
        if (std::abs(r - row) != ring && std::abs(c - column) != ring) continue;  // the ring's border only
        if (reach < 10) {  // a short reach: only the cells it gets to
          const double x0 = -180 + c * kCellDegrees, y0 = -90 + r * kCellDegrees;
          const double gx = std::max({0.0, x0 - px, px - (x0 + kCellDegrees)}) * scale;
          const double gy = std::max({0.0, y0 - py, py - (y0 + kCellDegrees)});
          if (gx * gx + gy * gy > reach * reach) continue;
        }
        const Cell& cell = cells_[static_cast<std::size_t>(r) * kColumns + (c + kColumns) % kColumns];
        for (std::uint32_t k = 0; k < cell.edgeCount; ++k) {
          const CellEdge& e = cellEdges_[cell.firstEdge + k];
          double dx = px;
          // A cell across the date line holds edges near the other edge of the map.
          if (c < 0) dx += 360;
          if (c >= kColumns) dx -= 360;
          const double d = SegmentDistanceSquared(dx * scale, py, e.x1 * scale, e.y1, e.x2 * scale, e.y2);
          if (d < best || (d == best && e.region < bestRegion)) {
            best = d;
            bestRegion = e.region;
          }
        }
      }
    }
    // Nothing nearer than what was found can lie beyond the next ring.
    const double reached = ring * kCellDegrees * scale;
    if (bestRegion != 0 && best <= reached * reached) break;
  }
  if (reach < 10 && best > reach * reach) return 0;
  return bestRegion;
}

}  // namespace tolvane
