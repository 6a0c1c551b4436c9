#pragma once

#include <optional>
#include <string_view>

#include "loginput/GeoDegrees.h"

namespace tolvane {

enum class CoordinateAxis { Latitude, Longitude };

// One coordinate of the ADIF LAT or LON field, in degrees north or east. Two forms are read:
// - the ADIF location format "XDDD MM.MMM": a hemisphere letter (N or S for a latitude, E or W for a
//   longitude, either case), 1 to 3 degree digits, one or more spaces, whole minutes below 60 with or
//   without decimals ("N040 51.500", "w74 0");
// - decimal degrees, north and east positive, with an optional sign and decimals ("40.858", "-74").
// Spaces around the text are ignored. Nothing for anything else, or beyond 90 (latitude) or 180
// (longitude) degrees.
std::optional<double> ParseLocationCoordinate(std::string_view text, CoordinateAxis axis);

// The position of the LAT and LON fields: both must read. 0, 0 is no position: logs write it for an
// unknown place.
std::optional<GeoDegrees> LatLonPosition(std::string_view latitude, std::string_view longitude);

}  // namespace tolvane
