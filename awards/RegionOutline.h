#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/GeoDegrees.h"

// The outlines of the regions of an award (zones, states) and the file they are read from.
namespace tolvane {

inline constexpr const char* kCqZoneFileName = "CqZones.txt";
inline constexpr const char* kItuZoneFileName = "ItuZones.txt";

// One region as rings of points. A point is inside when it lies inside an odd number of the rings, so a
// ring inside another is a hole. A ring that crosses the date line runs on past +-180 degrees instead of
// wrapping.
struct RegionOutline {
  int Number = 0;
  GeoDegrees Label;  // where its number is written
  std::vector<std::vector<GeoDegrees>> Rings;
};

// The text of a zone file (tools/make_award_data.py): "#" comment lines, "Z number labelLat labelLon [tag]"
// to start a region, "R count" to start a ring of that many "lat lon" lines. False, with the line and what is
// wrong in `problem`, on the first line that does not read so.
// A region line may end in a tag, one word saying more of it ("disc", "US:TX"): `tags`, when given, gets the
// tag of each region ("" for none).
bool ParseRegionOutlines(std::string_view text, std::vector<RegionOutline>& regions, std::string& problem,
                         std::vector<std::string>* tags = nullptr);
// The whole text of an outline file; false with `problem` when it cannot be read.
bool ReadOutlineText(const std::filesystem::path& file, std::string& text, std::string& problem);
// An outline file read and handed to `parse`; false with `problem` (naming the file when the text does not
// read) when either fails.
bool ParseOutlineFile(const std::filesystem::path& file, std::string& problem,
                      const std::function<bool(std::string_view text, std::string& problem)>& parse);
bool LoadRegionOutlines(const std::filesystem::path& file, std::vector<RegionOutline>& regions,
                        std::string& problem);

}  // namespace tolvane
