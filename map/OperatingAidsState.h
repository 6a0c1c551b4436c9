#pragma once

#include <optional>
#include <vector>

#include "map/MapPolyline.h"
#include "platform/Controls.h"

namespace tolvane {

// The gray line's own refresh timer and instant; the aids' switches are items of ViewMenus.
struct OperatingAidsState {
  Timer grayLineTimer{60000};
  // The instant the gray line shows, in seconds since 1970 UTC; unset: the clock's time at each drawing.
  std::optional<double> grayLineTime;
};

// A run of a path, in map units.
using MapRun = std::vector<MapPoint>;

}  // namespace tolvane
