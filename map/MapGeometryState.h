#pragma once

namespace tolvane {

// The home reference and the shape of the map around it (map/Projection.h draws from these).
struct MapGeometryState {
  float HomeLatitude = 0, HomeLongitude = 0;  // degrees
  float HomeLatRad = 0, HomeLonRad = 0;       // radians, recomputed whenever the degrees are reloaded
  float AntipodeLimit = -0.999f;
  int MapRadius = 20000;
};

}  // namespace tolvane
