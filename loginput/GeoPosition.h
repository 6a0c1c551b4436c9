#pragma once

namespace tolvane {

// A point on the earth in decimal degrees: latitude north positive, longitude east positive.
struct GeoPosition {
  double Latitude = 0;
  double Longitude = 0;
};

}  // namespace tolvane
