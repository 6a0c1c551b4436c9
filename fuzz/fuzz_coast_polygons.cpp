// Feeds arbitrary bytes to the coastline polygons as Mapper.pnt and asks land or water over a grid of the
// earth: a place has one class whatever turn its longitude is given in.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "map/CoastPolygons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const tolvane::CoastPolygons polygons(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int lat = -90; lat <= 90; lat += 15)
    for (int lon = -180; lon < 180; lon += 15) {
      // Off the column edges and the file's whole minutes, by binary fractions, so that a turn added is
      // exact.
      const double la = lat + 0.375, lo = lon + 0.40625;
      const bool land = polygons.IsLand(la, lo);
      if (polygons.IsLand(la, lo + 360) != land || polygons.IsLand(la, lo - 720) != land) std::abort();
    }
  return 0;
}
