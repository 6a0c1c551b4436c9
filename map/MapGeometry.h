#pragma once

#include <string>

#include "map/MapGeometryState.h"
#include "platform/IniFile.h"

namespace tolvane {

// Map units (map/Projection.h): the azimuthal map counts kilometres along the great circle from home (x east,
// y north); the Miller map counts 122 units per degree of longitude and 240 per degree of latitude. Both are
// drawn in the square x -22000..22000, y 22000..-22000.
constexpr double kEarthRadiusKm = 6371.29;
constexpr double kCanvasHalfExtent = 22000;  // 1.1 x MapRadius

// Homes at or beyond this latitude (north or south) take the bearing from a double-precision two-argument
// arctangent instead of the 32-bit arc cosine, which is ill-conditioned there (at the pole itself cos(home
// latitude) is rounding noise and the map comes out scrambled). Measured against a double-precision
// azimuthal-equidistant projection on the 6371.29 km sphere, points more than 30 km from home, 10^6 random
// points per home latitude: with the 32-bit bearing the 99th-percentile error is 0.030 km at the equator,
// 0.041 km at 70, 0.048 km at 74.5 and 0.050 km at 75 degrees, then grows to 0.13 km at 85, 0.64 km at 89,
// 1.3 km at 89.5, 6.3 km at 89.9 and 27000 km at 90 (a few points in a hundred are off by more than 0.05 km
// at every home: near due-north and due-south bearings, where the 0.999999 clamp and the 32-bit cosines
// govern, and near the antipode). 75 degrees is the smallest band that keeps 99% of those points within
// 0.05 km at every home; inside it the arctangent bearing keeps every one of them within 0.041 km (0.013 km
// beyond 100 km; what is left is the 32-bit distance, which stays as it is everywhere).
constexpr float kPolarBandLatitude = 75.0f;
inline bool HomeInPolarBand(const MapGeometryState& geo) {
  return geo.HomeLatitude >= kPolarBandLatitude || geo.HomeLatitude <= -kPolarBandLatitude;
}

// Recomputes HomeLatRad and HomeLonRad from the home degrees.
void SetHomeReference(MapGeometryState& geo, float latitude, float longitude);
// Reloads the home degrees from [Globals] Latitude / Longitude (an empty or unreadable value gives 0) and
// recomputes the radians.
void LoadHomeReference(const IniFile& settings, MapGeometryState& geometry);
// Latitude and Longitude of [Globals] are numbers of a place: finite, within +-90 and +-180. When they are
// not, the home counts as missing (LoadHomeReference takes 0, 0).
bool HomeInSettingsIsUsable(const IniFile& settings);
// A decimal number of the settings file ("." or "," as separator); 0 when empty or not a number.
float ParseSettingsNumber(const std::string& text);

}  // namespace tolvane
