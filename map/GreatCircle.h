#pragma once

#include <vector>

// Great circles on the 6371.29 km sphere of the maps: distances, bearings, points along a path, and a path
// cut into pieces where it crosses the world map's left/right edge (longitude 180).
namespace tolvane {

struct GeoPoint {
  double latitude, longitude;  // degrees, north and east positive
};

double GreatCircleDistanceKm(GeoPoint from, GeoPoint to);
// The initial bearing at `from`, degrees clockwise from north in [0, 360); 0 for coincident points.
double InitialBearingDegrees(GeoPoint from, GeoPoint to);
// The point `distanceKm` from `from` along the great circle that leaves at `bearingDegrees`; longitude in
// -180..180.
GeoPoint DestinationPoint(GeoPoint from, double bearingDegrees, double distanceKm);

// Short and long path between two places: the long path leaves in the opposite direction and runs the rest
// of the circumference.
struct PathFigures {
  double shortKm, shortBearing, longKm, longBearing;
};
PathFigures PathsBetween(GeoPoint from, GeoPoint to);

// Points from `from` to `to` along the short (or long) path, no more than `stepKm` apart, both ends included.
std::vector<GeoPoint> GreatCirclePoints(GeoPoint from, GeoPoint to, bool longPath, double stepKm = 50);

// The points cut into runs that never jump across longitude 180: where one step crosses it, the run ends on
// the edge and the next begins on the opposite edge, at the latitude where the step crosses.
std::vector<std::vector<GeoPoint>> SplitAtDateLine(const std::vector<GeoPoint>& points);

}  // namespace tolvane
