/*
 * Finds the entity at a point by giving the index size ranks in place of entity numbers. Parse
 * checks the outlines, ranks them by area and builds the index; EntityAt turns the preferred
 * entity into a rank, asks the index and turns the answer back into an entity. outlines_ and disc_
 * run in parallel by ascending entity number, which Find and IsDisc depend on.
 */
#include "awards/EntityRegions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tolvane {

// A one-degree square on the equator gives about 1. The absolute value is taken ring by ring, so a
// ring's direction does not matter and holes add to the area.
double OutlineArea(const RegionOutline& outline) {
  double area = 0;
  for (const auto& ring : outline.Rings) {
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const GeoDegrees& a = ring[i];
      const GeoDegrees& b = ring[(i + 1) % ring.size()];
      // The area on the sphere is the integral of sin(latitude) over the longitude around the ring.
      twice += (b.Longitude - a.Longitude) *
               (std::sin(a.Latitude * M_PI / 180) + std::sin(b.Latitude * M_PI / 180));
    }
    area += std::abs(twice) / 2 * 180 / M_PI;
  }
  return area;
}

// The old state is cleared first and the outlines are kept only at the end, so a failed parse
// leaves no regions at all.
bool EntityRegions::Parse(std::string_view text, std::string& problem) {
  outlines_.clear();
  disc_.clear();
  dxccOfRank_.clear();
  rankOfDxcc_.clear();
  index_ = RegionIndex();
  std::vector<RegionOutline> outlines;
  std::vector<std::string> tags;
  if (!ParseRegionOutlines(text, outlines, problem, &tags)) return false;
  std::vector<bool> disc;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    if (tags[i] != "land" && tags[i] != "disc") {
      problem = "entity " + std::to_string(outlines[i].Number) + ": neither land nor disc";
      return false;
    }
    // Strictly rising numbers let Find search by halves and make the last outline's number the
    // largest, which sizes rankOfDxcc_ below.
    if (i > 0 && outlines[i].Number <= outlines[i - 1].Number) {
      problem = "entity " + std::to_string(outlines[i].Number) + " out of order or twice";
      return false;
    }
    disc.push_back(tags[i] == "disc");
  }
  // Ranked by area, smallest first: the index answers the lowest number where regions overlap.
  std::vector<double> areas;
  areas.reserve(outlines.size());
  for (const RegionOutline& o : outlines) areas.push_back(OutlineArea(o));
  std::vector<std::size_t> order(outlines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return areas[a] < areas[b]; });
  std::vector<int> ranks(outlines.size());
  dxccOfRank_.assign(outlines.size() + 1, 0);
  rankOfDxcc_.assign(static_cast<std::size_t>(outlines.empty() ? 1 : outlines.back().Number + 1), 0);
  // Entities 5, 9 and 12 with areas 30, 2 and 10 get ranks 3, 1 and 2, so dxccOfRank_ becomes 0,
  // 9, 12, 5. Ranks start at 1 because 0 means no region.
  for (std::size_t r = 0; r < order.size(); ++r) {
    const int rank = static_cast<int>(r + 1);
    ranks[order[r]] = rank;
    dxccOfRank_[r + 1] = outlines[order[r]].Number;
    rankOfDxcc_[static_cast<std::size_t>(outlines[order[r]].Number)] = rank;
  }
  // The index must be built before the outlines are moved away.
  index_ = RegionIndex(outlines, ranks);
  outlines_ = std::move(outlines);
  disc_ = std::move(disc);
  return true;
}

bool EntityRegions::Load(const std::filesystem::path& file, std::string& problem) {
  return ParseOutlineFile(file, problem,
                          [this](std::string_view text, std::string& why) { return Parse(text, why); });
}

// A preferred entity that is out of range or has no region becomes rank 0, which no region
// carries, so the smallest region holding the point is returned.
int EntityRegions::EntityAt(double latitude, double longitude, int preferred) const {
  const int preferredRank =
      preferred > 0 && static_cast<std::size_t>(preferred) < rankOfDxcc_.size() ? rankOfDxcc_[preferred] : 0;
  const int rank = index_.RegionAt(latitude, longitude, preferredRank);
  return rank > 0 ? dxccOfRank_[static_cast<std::size_t>(rank)] : 0;
}

bool EntityRegions::IsDisc(int dxcc) const {
  const RegionOutline* outline = Find(dxcc);
  // The outline's position in outlines_ is also its index in disc_.
  return outline != nullptr && disc_[static_cast<std::size_t>(outline - outlines_.data())];
}

const RegionOutline* EntityRegions::Find(int dxcc) const {
  const auto it = std::lower_bound(outlines_.begin(), outlines_.end(), dxcc,
                                   [](const RegionOutline& o, int n) { return o.Number < n; });
  return it != outlines_.end() && it->Number == dxcc ? &*it : nullptr;
}

}  // namespace tolvane
