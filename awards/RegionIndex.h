#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "awards/RegionOutline.h"

// Which region of a set holds a point, on a grid index: a query tests only the few outline edges of its cell.
namespace tolvane {

// Regions beyond the latitude where their outlines stop (the zones end at 85 degrees): what a point there
// takes, 0 for the nearest region.
struct PolarRegions {
  double latitude = 85;
  int north = 0, south = 0;
};

class RegionIndex {
 public:
  RegionIndex() = default;
  explicit RegionIndex(const std::vector<RegionOutline>& regions, PolarRegions polar = {});
  // Each region indexed under numbers[i] (positive) instead of its own number, e.g. its rank where the
  // smallest of overlapping regions is to win.
  RegionIndex(const std::vector<RegionOutline>& regions, std::span<const int> numbers);

  // The region holding the point (the lowest number where outlines overlap); 0 when none does.
  int RegionAt(double latitude, double longitude) const { return RegionAt(latitude, longitude, 0); }
  // The same, but `preferred` where it is one of the regions holding the point.
  int RegionAt(double latitude, double longitude, int preferred) const;
  // The region holding the point, the polar region beyond the outlines, else the region whose outline
  // lies nearest within ten degrees (the outlines leave slivers between neighbours); 0 when none does.
  int RegionAtOrNearest(double latitude, double longitude) const;
  // The region holding the point, else the region whose outline passes within `degrees` of it (of latitude;
  // longitudes count shrunk by the cosine of the latitude), at most ten; 0 when none does.
  int RegionAtOrWithin(double latitude, double longitude, double degrees) const;
  bool Empty() const { return cellEdges_.empty(); }

 private:
  struct Edge {
    double x1, y1, x2, y2;  // longitude and latitude
    int region;
  };
  // An edge as a cell keeps it: the cells hold copies of their edges side by side, for a query to read
  // them in one run of memory. The coordinates are those of Edge rounded to float, which Edge holds too.
  struct CellEdge {
    float x1, y1, x2, y2;
    int region;
  };
  // Each cell keeps the edges that may cross it and the regions that hold its reference point, a point
  // near its centre; a point's region then follows from the edges crossed on the way to that point.
  struct Cell {
    std::uint32_t firstEdge = 0, edgeCount = 0;
    std::uint32_t firstInside = 0, insideCount = 0;
  };
  static constexpr double kCellDegrees = 0.5;
  static constexpr int kColumns = 720, kRows = 360;

  void Build(const std::vector<RegionOutline>& regions, std::span<const int> numbers);
  int CellOf(double latitude, double longitude) const;
  double ReferenceX(int column) const;
  double ReferenceY(int row) const;
  int Nearest(double latitude, double longitude, double reach = 10) const;

  std::vector<Cell> cells_;
  std::vector<CellEdge> cellEdges_;
  std::vector<int> cellInside_;
  PolarRegions polar_;
};

// Longitude in [-180, 180).
double WrapLongitude(double longitude);

}  // namespace tolvane
