#pragma once

#include <optional>

#include "map/GreatCircle.h"
#include "map/MapSession.h"

// From a map position back to the place: the inverse of the azimuthal and Miller projections
// (map/Projection.h), in double precision.
namespace tolvane {

// Map units (kilometres east and north of home); nothing outside the disc of radius `geo.MapRadius`.
std::optional<GeoPoint> AzimuthalInverse(const MapGeometryState& geo, double x, double y);
// Map units of the Miller map; nothing above or below the poles; longitude in -180 up to 180.
std::optional<GeoPoint> MillerInverse(double x, double y);

}  // namespace tolvane
