#pragma once

#include "map/Projection.h"
#include "map/SolarPosition.h"
#include "platform/RasterSurface.h"

// The day/night terminator over a map picture: a translucent night shade that deepens through civil twilight
// (the sun from 0 to 6 degrees below the horizon) and a line where the sun's centre is on the horizon.
namespace tolvane {

// The share of the night colour laid over a place where the sun stands at `altitudeDegrees`: 0 by day, rising
// evenly through civil twilight to kNightShade from -6 degrees down.
constexpr double kNightShade = 0.5;
double NightShadeAt(double altitudeDegrees);

// Shades `surface` (in the map units of its scale, on `projection`) for the sun at `sun`. Pixels that show no
// place (off the azimuthal disc) are left alone.
void DrawGrayLine(RasterSurface& surface, const Projection& projection, const SunPosition& sun);

}  // namespace tolvane
