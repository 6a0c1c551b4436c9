#pragma once

#include "platform/Colour.h"
#include "platform/DrawingSurface.h"

namespace tolvane {

struct MapPoint {
  double x = 0, y = 0;  // map units
};

// A polyline drawn point by point in map units: the first point after Lift() is a dot, every later one a
// line from the point before. Where a projection breaks a line (the antipodal cap, the date line) it lifts
// the pen; the line itself keeps no other state.
class MapPolyline {
 public:
  MapPolyline(DrawingSurface& surface, Colour colour, bool lifted = true)
      : surface_(surface), colour_(colour), lifted_(lifted) {}

  void Lift() { lifted_ = true; }
  bool Lifted() const { return lifted_; }
  void To(MapPoint p) {
    if (lifted_) {
      lifted_ = false;
      surface_.Point(p.x, p.y, colour_);
    } else {
      surface_.LineTo(p.x, p.y, colour_);
    }
  }

 private:
  DrawingSurface& surface_;
  Colour colour_;
  bool lifted_;
};

}  // namespace tolvane
