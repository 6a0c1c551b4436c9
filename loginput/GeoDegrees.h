#pragma once

namespace tolvane {

// A point on the earth in decimal degrees, kept in double so that the finest locator squares stay exact:
// latitude north positive, longitude east positive.
struct GeoDegrees {
  double Latitude = 0;
  double Longitude = 0;
};

}  // namespace tolvane
