/*
 * Solves great circles on a sphere in closed form, taking and returning degrees and working in
 * radians. PathsBetween combines distance and bearing into short and long figures;
 * GreatCirclePoints samples the chosen path from them, and SplitAtDateLine cuts such a list for a
 * flat map. No state is shared, and sampled longitudes come out wrapped, so a crossing shows up as
 * a jump between neighbours.
 */
#include "map/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "map/MapGeometry.h"

namespace tolvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// fmod keeps the dividend's sign, hence the added 360: -190 gives -10, then 350, then 170.
double Wrap180(double degrees) {
  double r = std::fmod(degrees + 180.0, 360.0);
  if (r < 0) r += 360.0;
  return r - 180.0;
}

}  // namespace

double GreatCircleDistanceKm(GeoPoint from, GeoPoint to) {
  // The two-argument arctangent form: well conditioned from coincident points to antipodes.
  const double p1 = from.latitude * kDeg, p2 = to.latitude * kDeg;
  const double dl = (to.longitude - from.longitude) * kDeg;
  const double a = std::cos(p2) * std::sin(dl);
  const double b = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
  return kEarthRadiusKm * std::atan2(std::hypot(a, b), c);
}

double InitialBearingDegrees(GeoPoint from, GeoPoint to) {
  const double p1 = from.latitude * kDeg, p2 = to.latitude * kDeg;
  const double dl = (to.longitude - from.longitude) * kDeg;
  const double y = std::sin(dl) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  // Coincident or antipodal points leave only rounding noise here, from which atan2 would give an
  // arbitrary bearing.
  if (std::fabs(x) < 1e-15 && std::fabs(y) < 1e-15) return 0;
  double b = std::atan2(y, x) / kDeg;
  if (b < 0) b += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which lies outside the range.
  return b >= 360.0 ? 0 : b;
}

GeoPoint DestinationPoint(GeoPoint from, double bearingDegrees, double distanceKm) {
  const double p1 = from.latitude * kDeg, l1 = from.longitude * kDeg;
  const double t = bearingDegrees * kDeg, c = distanceKm / kEarthRadiusKm;
  // At a pole the bearing counts from the home meridian, as the azimuthal map reckons it there: from the
  // north pole bearing 180 runs down the home meridian, from the south pole bearing 0 does.
  if (std::fabs(from.latitude) >= 90.0 - 1e-9) {
    const double degrees = c / kDeg;
    if (from.latitude > 0) return {90.0 - degrees, Wrap180(from.longitude + 180.0 - bearingDegrees)};
    return {-90.0 + degrees, Wrap180(from.longitude + bearingDegrees)};
  }
  // Rounding can carry the sine just past 1, where asin returns NaN.
  const double sinP2 =
      std::clamp(std::sin(p1) * std::cos(c) + std::cos(p1) * std::sin(c) * std::cos(t), -1.0, 1.0);
  const double p2 = std::asin(sinP2);
  const double l2 =
      l1 + std::atan2(std::sin(t) * std::sin(c) * std::cos(p1), std::cos(c) - std::sin(p1) * sinP2);
  return {p2 / kDeg, Wrap180(l2 / kDeg)};
}

PathFigures PathsBetween(GeoPoint from, GeoPoint to) {
  const double shortKm = GreatCircleDistanceKm(from, to);
  const double bearing = InitialBearingDegrees(from, to);
  const double longBearing = std::fmod(bearing + 180.0, 360.0);
  // Coincident points get a short path of 0 and a long one of the full circumference, about 40032
  // km.
  return {shortKm, bearing, 2 * kPi * kEarthRadiusKm - shortKm, longBearing};
}

std::vector<GeoPoint> GreatCirclePoints(GeoPoint from, GeoPoint to, bool longPath, double stepKm) {
  const PathFigures f = PathsBetween(from, to);
  const double length = longPath ? f.longKm : f.shortKm;
  const double bearing = longPath ? f.longBearing : f.shortBearing;
  // Rounding up keeps samples within stepKm: 120 km at 50 gives 3 steps of 40 km. A stepKm below 1
  // counts as 1, and coincident points still get one step.
  const int steps = std::max(1, static_cast<int>(std::ceil(length / std::max(stepKm, 1.0))));
  std::vector<GeoPoint> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i < steps; ++i) points.push_back(DestinationPoint(from, bearing, length * i / steps));
  // The given end is stored instead of a computed one, so the path closes without rounding error.
  points.push_back({to.latitude, Wrap180(to.longitude)});
  return points;
}

std::vector<std::vector<GeoPoint>> SplitAtDateLine(const std::vector<GeoPoint>& points) {
  std::vector<std::vector<GeoPoint>> runs;
  if (points.empty()) return runs;
  runs.push_back({points.front()});
  for (std::size_t i = 1; i < points.size(); ++i) {
    const GeoPoint a = points[i - 1], b = points[i];
    const double step = b.longitude - a.longitude;
    if (std::fabs(step) > 180.0) {
      // Going east across 180 when the step is negative, west when it is positive.
      const double edge = step < 0 ? 180.0 : -180.0;
      const double unwrapped = step < 0 ? b.longitude + 360.0 : b.longitude - 360.0;
      // The share of the step before the edge: from 170 to -170, unwrapped to 190, it is (180 -
      // 170) / 20 = 0.5.
      const double f = (edge - a.longitude) / (unwrapped - a.longitude);
      const double latitude = a.latitude + f * (b.latitude - a.latitude);
      runs.back().push_back({latitude, edge});
      runs.push_back({{latitude, -edge}});
    }
    runs.back().push_back(b);
  }
  return runs;
}

}  // namespace tolvane
