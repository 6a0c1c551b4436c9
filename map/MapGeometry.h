#pragma once

#include "map/Session.h"

namespace tolvane {

// Map units: the azimuthal map counts kilometres along the great circle from home (x east, y north); the
// Miller map counts 122 units per degree of longitude and 240 per degree of latitude. Both are drawn in the
// square x -22000..22000, y 22000..-22000.
constexpr double kEarthRadiusKm = 6371.29;
constexpr int kLimitSelectorGraticule = -3;  // selects the wider antipodal cap of the meridian drawer
constexpr int kNotPlaced = 999;              // LimitSelector after a point was rejected
constexpr double kCanvasHalfExtent = 22000;  // 1.1 x MapRadius

// Recomputes HomeLatRad and HomeLonRad from the home degrees.
void SetHomeReference(MapGeometryState& geo, float latitude, float longitude);
// Reloads the home degrees from [Globals] Latitude / Longitude (an empty or unreadable value gives 0) and
// recomputes the radians.
void LoadHomeReference(Session& session);
// A decimal number of the settings file ("." or "," as separator); 0 when empty or not a number.
float ParseSettingsNumber(const std::string& text);

// Azimuthal-equidistant position of a point (degrees, north and east positive) around the home reference.
// `limitSelector` -3 selects the antipodal limit -0.985, any other value AntipodeLimit. On success MapX/MapY
// hold the position and the selector is unchanged; a point in the rejected cap around the antipode (or one
// that rounding puts past the home itself) leaves MapX/MapY alone, sets the selector to 999 and, in the cap,
// sets PenUp. Returns whether the point was placed.
bool AzimuthalPosition(MapGeometryState& geo, float latitude, float longitude, int& limitSelector);
inline bool AzimuthalPosition(MapGeometryState& geo, float latitude, float longitude) {
  int selector = 0;
  return AzimuthalPosition(geo, latitude, longitude, selector);
}

// Miller-map position: MapX = longitude x 122 (carried to the western edge above 22000), MapY = latitude x
// 240.
void MillerPosition(MapGeometryState& geo, double latitude, double longitude);

}  // namespace tolvane
