#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "awards/RegionIndex.h"
#include "awards/RegionOutline.h"

// The land of each DXCC entity, for QSOs whose log does not name their entity and for drawing the entities.
namespace tolvane {

inline constexpr const char* kEntityRegionFileName = "EntityRegions.txt";

// The outlines of tools/make_entity_polygons.py: a region per entity, numbered with its DXCC entity and
// tagged "land" (its land in the chart) or "disc" (a disc around it, less the land of the others, where
// the chart has no land of its own for it).
class EntityRegions {
 public:
  bool Parse(std::string_view text, std::string& problem);
  bool Load(const std::filesystem::path& file, std::string& problem);

  // The entity whose region holds the point: `preferred` where it is one of several, else the smallest
  // (a disc over a country, an enclave); 0 when none does.
  int EntityAt(double latitude, double longitude, int preferred = 0) const;

  // Every entity's outline, in the order of their numbers: Number is the DXCC entity, Label a point
  // inside its largest part, Rings its rings (a point inside an odd number of them is inside).
  const std::vector<RegionOutline>& Outlines() const { return outlines_; }
  // The outline of one entity; nullptr for an entity without one.
  const RegionOutline* Find(int dxcc) const;
  // Whether an entity's region is a disc around its position rather than its land.
  bool IsDisc(int dxcc) const;
  bool Empty() const { return outlines_.empty(); }

 private:
  std::vector<RegionOutline> outlines_;
  std::vector<bool> disc_;       // of each outline
  std::vector<int> dxccOfRank_;  // rank 1 (the smallest region) at index 1
  std::vector<int> rankOfDxcc_;  // 0 for an entity without a region
  RegionIndex index_;
};

// The area of a region's rings in square degrees of latitude (longitudes shrunk by the cosine of the
// latitude), its holes (lakes, enclaves) counted as land: enough to tell a disc or an enclave from the
// country under it.
double OutlineArea(const RegionOutline& outline);

}  // namespace tolvane
