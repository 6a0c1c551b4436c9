#pragma once

#include <optional>
#include <vector>

#include "platform/Controls.h"

namespace tolvane {

// The operating aids' switches (Appearance menu) and the gray line's own refresh timer.
struct OperatingAidsState {
  MenuItem mnuGrayLine{"mnuGrayLine", "Show Gray Line"};
  MenuItem mnuLongPath{"mnuLongPath", "Long Path"};
  MenuItem mnuDistanceRings{"mnuDistanceRings", "Distance Rings"};
  MenuItem mnuGridSquares{"mnuGridSquares", "Grid Squares"};
  MenuItem mnuMiles{"mnuMiles", "Distances in Miles"};
  Timer grayLineTimer{60000};
  // The instant the gray line shows, in seconds since 1970 UTC; unset: the clock's time at each drawing.
  std::optional<double> grayLineTime;
};

// A map position, in map units.
struct MapPoint {
  double x = 0, y = 0;
};
using MapRun = std::vector<MapPoint>;

}  // namespace tolvane
