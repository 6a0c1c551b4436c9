#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "loginput/GeoDegrees.h"

namespace tolvane {

// Maidenhead locators: pairs of field (A..R, 20 x 10 degrees), square (0..9), subsquare (A..X),
// extended square (0..9) and a fifth pair (A..X), so 2, 4, 6, 8 or 10 characters.

// The centre of the square a locator names, or nothing when the text is no locator: an odd length,
// fewer than 2 or more than 10 characters, or a character out of its pair's range. Letters may be of
// either case; spaces around the locator are ignored.
std::optional<GeoDegrees> ParseMaidenhead(std::string_view locator);

// The locator of `characters` characters (2, 4, 6, 8 or 10; other counts give an empty text) of the
// square that holds the point, with the field in capitals and the later letter pairs in small letters
// ("FN20xr"). Longitudes wrap into [-180, 180); latitudes are clamped to [-90, 90], the north pole
// falling in the top row. A point that is not finite gives an empty text.
// ParseMaidenhead(MaidenheadLocator(lat, lon, n)) is the centre of the square that holds (lat, lon).
std::string MaidenheadLocator(double latitude, double longitude, int characters);

// The position of the ADIF GRIDSQUARE field and its GRIDSQUARE_EXT (the 9th and 10th characters of a
// 10-character locator, read only after an 8-character square; a malformed extension is ignored):
// the centre of the square and the characters it was read from.
struct GridSquareCentre {
  GeoDegrees Centre;
  int Characters = 0;
};
std::optional<GridSquareCentre> GridSquarePosition(std::string_view gridSquare, std::string_view extension);

// How wide (longitude) and high (latitude) in degrees the square of a locator of `characters`
// characters is; 0 for a count that is no locator length.
double MaidenheadWidth(int characters);
double MaidenheadHeight(int characters);

}  // namespace tolvane
