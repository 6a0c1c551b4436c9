/*
 * Finds the markers near a pixel, either by testing each QSO or through a grid of cells built for
 * one frame and one table state. A grid query first makes sure the index fits the frame and points
 * passed in, then tests exact distances in just the cells its search square touches. Both ways
 * share the same distance test and the same sort, which keeps their answers alike.
 */
#include "map/HitIndex.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

int DrawingRank(QsoClass c) {
  return c == QsoClass::Confirmed ? 2 : c == QsoClass::Worked ? 1 : 0;
}

// The QSO index settles what distance and class leave equal, so the result doesn't depend on the
// order hits were gathered in: the index gathers cell by cell, the scan by QSO.
void SortHits(const PlotPointsView& points, std::vector<MarkerHit>& hits) {
  std::sort(hits.begin(), hits.end(), [&](const MarkerHit& a, const MarkerHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    const int ra = DrawingRank(points.Class(a.qso)), rb = DrawingRank(points.Class(b.qso));
    if (ra != rb) return ra > rb;
    return a.qso > b.qso;
  });
}

// The distance of QSO i's marker from `pixel` when it is within `radius`.
bool Within(const PlotPointsView& points, const MapFrame& frame, std::size_t i, PixelPoint pixel,
            double radius, double& distance) {
  if (!points.Placed(i)) return false;
  const PixelPoint p = frame.ToPixels(points.At(i));
  const double dx = p.x - pixel.x, dy = p.y - pixel.y;
  distance = std::sqrt(dx * dx + dy * dy);
  return distance <= radius;
}

}  // namespace

std::vector<MarkerHit> MarkersNearByScan(const PlotPointsView& points, const MapFrame& frame,
                                         PixelPoint pixel, double radius) {
  std::vector<MarkerHit> hits;
  double d = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (Within(points, frame, i, pixel, radius, d)) hits.push_back({static_cast<std::uint32_t>(i), d});
  SortHits(points, hits);
  return hits;
}

void HitIndex::Follow(const PlotPointsView& points, const MapFrame& frame) {
  if (built_ && points.Table() == table_ && points.Revision() == revision_ && points.size() == count_ &&
      frame == frame_)
    return;
  Build(points, frame);
}

void HitIndex::Build(const PlotPointsView& points, const MapFrame& frame) {
  frame_ = frame;
  table_ = points.Table();
  revision_ = points.Revision();
  count_ = points.size();
  built_ = true;
  // The grid starts 32 pixels outside the picture, so markers just past an edge are still found; a
  // picture 667 pixels wide gets ceil(731 / 16) = 46 columns.
  originX_ = originY_ = -kMostRadius;
  columns_ = static_cast<int>(std::ceil((frame.PixelWidth() + 2 * kMostRadius) / kCell));
  rows_ = static_cast<int>(std::ceil((frame.PixelHeight() + 2 * kMostRadius) / kCell));
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);

  // A counting sort by cell: the cell of each QSO first (none for one off the picture), then the counts.
  constexpr std::uint32_t kNoCell = ~std::uint32_t{0};
  std::vector<std::uint32_t> cellOf(points.size(), kNoCell);
  std::vector<std::uint32_t> counts(cells + 1, 0);
  // MapFrame::ToPixels with the scale worked out once, in the very same arithmetic.
  const MapScale scale = frame.Scale();
  const double width = frame.PixelWidth(), height = frame.PixelHeight();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!points.Placed(i)) continue;
    const MapPoint at = points.At(i);
    const PixelPoint p{(at.x - scale.left) * width / scale.width, (at.y - scale.top) * height / scale.height};
    const double cx = std::floor((p.x - originX_) / kCell), cy = std::floor((p.y - originY_) / kCell);
    if (!(cx >= 0 && cx < columns_ && cy >= 0 && cy < rows_)) continue;  // also NaN
    const auto cell =
        static_cast<std::uint32_t>(static_cast<std::size_t>(cy) * columns_ + static_cast<std::size_t>(cx));
    cellOf[i] = cell;
    ++counts[cell + 1];
  }
  // Counts were stored one slot up, so the running sum turns them into start offsets: cells
  // holding 2 and 3 markers give 0, 2, 3 and then 0, 2, 5.
  for (std::size_t c = 1; c <= cells; ++c) counts[c] += counts[c - 1];
  // Copied before the fill below, which advances counts as write positions and so loses the
  // starts.
  cellStart_ = counts;
  entries_.assign(cellStart_[cells], 0);
  for (std::size_t i = 0; i < points.size(); ++i)
    if (cellOf[i] != kNoCell) entries_[counts[cellOf[i]]++] = static_cast<std::uint32_t>(i);
}

std::vector<MarkerHit> HitIndex::Near(const PlotPointsView& points, const MapFrame& frame, PixelPoint pixel,
                                      double radius) {
  Follow(points, frame);
  radius = std::min(radius, kMostRadius);
  std::vector<MarkerHit> hits;
  // Written as a negation so that a NaN radius, which std::min passes through here, is refused
  // along with a negative one.
  if (!(radius >= 0) || cellStart_.empty()) return hits;
  // Pixel 100 with radius 10 spans cells floor(122 / 16) = 7 to floor(142 / 16) = 8. A range
  // running past the grid is clamped; one wholly outside it yields no hits.
  const auto cellRange = [&](double v, double origin, int limit, int& first, int& last) {
    const double lo = std::floor((v - radius - origin) / kCell),
                 hi = std::floor((v + radius - origin) / kCell);
    if (!(hi >= 0 && lo < limit)) return false;
    first = static_cast<int>(std::max(lo, 0.0));
    last = static_cast<int>(std::min(hi, limit - 1.0));
    return true;
  };
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  if (!cellRange(pixel.x, originX_, columns_, c0, c1) || !cellRange(pixel.y, originY_, rows_, r0, r1))
    return hits;
  double d = 0;
  for (int r = r0; r <= r1; ++r) {
    const std::size_t row = static_cast<std::size_t>(r) * columns_;
    // Cells of a row are adjacent in entries_, so one run covers columns c0 to c1; the extra final
    // offset lets c1 + 1 be read even for the last cell.
    for (std::uint32_t k = cellStart_[row + c0]; k < cellStart_[row + c1 + 1]; ++k)
      if (Within(points, frame_, entries_[k], pixel, radius, d)) hits.push_back({entries_[k], d});
  }
  SortHits(points, hits);
  return hits;
}

}  // namespace tolvane
