#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "map/MapFrame.h"

// The view switches of plot and basemap: --region LAT1,LON1,LAT2,LON2 (the box to fit; on the azimuthal map
// its two corners) or --zoom F with --centre LAT,LON (the home without it). Without them, the whole map.
namespace tolvane {

struct CliRegionSwitches {
  std::optional<std::string> region, zoom, centre;
  // Takes args[i] when it is one of the switches (with its value); returns whether it was, or the usage
  // problem in `problem`.
  bool Take(const std::vector<std::string>& args, std::size_t& i, std::optional<std::string>& problem);
  // The usage problem of the values given, before any work.
  std::optional<std::string> Check() const;
  bool Given() const { return region || zoom || centre; }
  // The region they ask of the frame (the whole map without them), or the problem when the map shows none
  // of the places named.
  std::optional<std::string> Resolve(const MapFrame& frame, MapRegion& out) const;
};

inline constexpr const char* kCliRegionUsage =
    "  --region LAT1,LON1,LAT2,LON2   draw the part of the map that holds the box of those corners (on the\n"
    "                                 azimuthal map the view whose corners they are), drawn anew at the\n"
    "                                 picture's size\n"
    "  --zoom F                       draw the map F times enlarged, 1 to 128, around --centre\n"
    "  --centre LAT,LON               the place in the middle of the zoomed map (default: home)\n";

}  // namespace tolvane
