#pragma once

#include <cstdint>
#include <vector>

#include "map/MapFrame.h"
#include "map/PlotModel.h"

// Which QSO markers lie under a pixel of the picture shown: the status line's nearest QSO, the click that
// opens the details. The markers' pixels come from the frame (its zoom and centre, its pixel size), so a hit
// is where the marker is drawn at every zoom.
namespace tolvane {

struct MarkerHit {
  std::uint32_t qso = 0;  // index into the model's QSOs and PlotPoints
  double distance = 0;    // picture pixels from the asked pixel to the marker's centre
  bool operator==(const MarkerHit&) const = default;
};

// The placed QSOs whose marker centre lies within `radius` picture pixels of `pixel`, nearest first; of
// markers at the same distance the one drawn on top first (Confirmed over Worked over Heard, a later QSO over
// an earlier one of its class). Reads every QSO: the reference the index agrees with.
std::vector<MarkerHit> MarkersNearByScan(const PlotPointsView& points, const MapFrame& frame,
                                         PixelPoint pixel, double radius);

// The placed QSOs by cell of the picture's pixels, built once for a frame and a state of the model: a
// question looks at the few cells around the pixel. Markers farther than kMostRadius outside the picture are
// left out (no pixel of the picture comes nearer to them).
class HitIndex {
 public:
  static constexpr double kMostRadius = 32;

  // Builds the index unless it is already that of this frame and table state.
  void Follow(const PlotPointsView& points, const MapFrame& frame);
  // Same answer as MarkersNearByScan for a radius up to kMostRadius (larger ones are taken as that). An
  // index built for another table state or frame is built again first.
  std::vector<MarkerHit> Near(const PlotPointsView& points, const MapFrame& frame, PixelPoint pixel,
                              double radius);
  // Markers the index holds (those on or near the picture).
  std::size_t size() const { return entries_.size(); }

 private:
  void Build(const PlotPointsView& points, const MapFrame& frame);
  static constexpr double kCell = 16;  // pixels
  MapFrame frame_;
  const void* table_ = nullptr;
  std::uint64_t revision_ = 0;
  std::size_t count_ = 0;
  bool built_ = false;
  int columns_ = 0, rows_ = 0;
  double originX_ = 0, originY_ = 0;      // the top-left corner of cell (0, 0), in picture pixels
  std::vector<std::uint32_t> cellStart_;  // rows_ * columns_ + 1 offsets into entries_
  std::vector<std::uint32_t> entries_;    // QSO indexes, cell by cell
};

}  // namespace tolvane
