#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Land and water of the coastline file itself: a point is land when an odd number of its closed polylines
// enclose it, so lakes inside a continent are water and islands inside lakes are land again. A polyline whose
// ends do not meet encloses nothing and is left out.
namespace tolvane {

class CoastPolygons {
 public:
  // From the bytes of a coastline file (6-byte records as Mapper.pnt holds them; a partial record at the end
  // is ignored).
  explicit CoastPolygons(std::string_view records);

  bool Empty() const { return edges_.empty(); }
  // Degrees, north and east positive; any longitude.
  bool IsLand(double latitude, double longitude) const;

 private:
  // One step of a polyline, in minutes of arc.
  struct Edge {
    std::int16_t latA, lonA, latB, lonB;
  };
  // Counted along the meridian of a point, from the point to the North Pole: the edges that cross that
  // meridian are found by longitude column.
  static constexpr int kColumns = 1440;  // a quarter degree each
  std::vector<Edge> edges_;              // column by column
  std::vector<std::uint32_t> columnStart_;
  // A ring that winds round the North Pole encloses the pole's side of it, which the meridian count cannot
  // see: such rings flip every point once more.
  bool baseParity_ = false;
};

}  // namespace tolvane
