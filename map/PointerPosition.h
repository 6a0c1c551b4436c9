#pragma once

#include <string>

#include "map/MapFrame.h"
#include "map/MapGeometryState.h"
#include "map/ViewMenus.h"

// The status line under the map: where the pointer is and how it lies from home.
namespace tolvane {

// For a pointer at map position (x, y) of the projection shown: latitude and longitude, the 6-character
// Maidenhead square, the great-circle distance from home in km (miles with "Distances in Miles") and the
// short- and long-path bearings, e.g. "51.51° N  0.13° W   IO91wm   5,264 km   short path 51°   long path
// 231°"; numbers in the user's locale. Empty off the azimuthal disc and beyond the Miller map's poles.
// The distance and bearings of that text for a place: "5,264 km   short path 51°   long path 231°".
std::string PathFromHomeText(const MapGeometryState& geo, double latitude, double longitude, bool miles);
// Its parts: "5,264 km", "51°", "231°".
struct PathFromHomeParts {
  std::string distance, shortBearing, longBearing;
};
PathFromHomeParts PathFromHome(const MapGeometryState& geo, double latitude, double longitude, bool miles);
std::string PointerPositionText(const ViewMenus& menus, const MapFrame& frame, double x, double y);

}  // namespace tolvane
