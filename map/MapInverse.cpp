/*
 * Turns map positions back into latitude and longitude, one function per projection, and answers
 * nothing for a radius or latitude off the map; the negated comparisons refuse a NaN there too.
 */
#include "map/MapInverse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "map/MapGeometry.h"

namespace tolvane {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}  // namespace

std::optional<GeoPoint> AzimuthalInverse(const MapGeometryState& geo, double x, double y) {
  const double r = std::hypot(x, y);
  if (!(r <= geo.MapRadius)) return std::nullopt;
  const GeoPoint home{static_cast<double>(geo.HomeLatitude), static_cast<double>(geo.HomeLongitude)};
  if (r == 0) return home;
  // Taking x before y gives a bearing clockwise from north: x = 100, y = 0 is 90 degrees.
  return DestinationPoint(home, std::atan2(x, y) / kDeg, r);
}

std::optional<GeoPoint> MillerInverse(double x, double y) {
  const double latitude = y / 240.0;
  if (!(std::fabs(latitude) <= 90.0)) return std::nullopt;
  double longitude = x / 122.0;
  if (longitude < -180.0) longitude += 360.0;
  if (longitude >= 180.0) longitude -= 360.0;
  return GeoPoint{latitude, longitude};
}

}  // namespace tolvane
