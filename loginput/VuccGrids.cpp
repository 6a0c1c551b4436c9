#include "loginput/VuccGrids.h"

#include <algorithm>
#include <cmath>

#include "loginput/Maidenhead.h"

namespace tolvane {

std::optional<GeoDegrees> VuccPosition(std::string_view grids) {
  GeoDegrees centres[4];
  std::size_t count = 0;
  std::size_t length = 0;
  while (true) {
    const std::size_t comma = grids.find(',');
    const std::string_view item = grids.substr(0, comma);
    if (count == 4) return std::nullopt;
    const auto centre = ParseMaidenhead(item);
    if (!centre) return std::nullopt;
    std::size_t itemLength = 0;  // without the spaces the parser ignored
    for (char c : item) itemLength += c != ' ';
    if (count > 0 && itemLength != length) return std::nullopt;
    length = itemLength;
    centres[count++] = *centre;
    if (comma == std::string_view::npos) break;
    grids.remove_prefix(comma + 1);
  }
  if (count != 2 && count != 4) return std::nullopt;

  const int characters = static_cast<int>(length);
  const double width = MaidenheadWidth(characters);
  const double height = MaidenheadHeight(characters);
  // Whole-square steps east and north of the first square, the east step taken the short way round so
  // that squares on both sides of the date line are neighbours.
  long east[4];
  long north[4];
  for (std::size_t i = 0; i < count; ++i) {
    double dLon = centres[i].Longitude - centres[0].Longitude;
    if (dLon > 180) dLon -= 360;
    if (dLon < -180) dLon += 360;
    east[i] = std::lround(dLon / width);
    north[i] = std::lround((centres[i].Latitude - centres[0].Latitude) / height);
  }
  long minEast = 0, maxEast = 0, minNorth = 0, maxNorth = 0;
  for (std::size_t i = 0; i < count; ++i) {
    minEast = std::min(minEast, east[i]);
    maxEast = std::max(maxEast, east[i]);
    minNorth = std::min(minNorth, north[i]);
    maxNorth = std::max(maxNorth, north[i]);
    for (std::size_t j = 0; j < i; ++j)
      if (east[i] == east[j] && north[i] == north[j]) return std::nullopt;
  }
  const long columns = maxEast - minEast + 1;
  const long rows = maxNorth - minNorth + 1;
  // Distinct squares within the span: two in a 1 x 2 or 2 x 1 span, four filling a 2 x 2 one.
  if (count == 2 ? columns * rows != 2 : (columns != 2 || rows != 2)) return std::nullopt;

  GeoDegrees span;
  span.Latitude = centres[0].Latitude + static_cast<double>(minNorth + maxNorth) / 2 * height;
  double lon = centres[0].Longitude + static_cast<double>(minEast + maxEast) / 2 * width;
  if (lon >= 180) lon -= 360;
  if (lon < -180) lon += 360;
  span.Longitude = lon;
  return span;
}

}  // namespace tolvane
