#pragma once

#include <optional>
#include <string_view>

#include "loginput/GeoDegrees.h"

namespace tolvane {

// The position of the ADIF VUCC_GRIDS field: 2 or 4 locators of one length, separated by commas
// (spaces around them ignored), naming two squares side by side or a block of two by two, the date
// line or not between them. Gives the centre of the area they span, its longitude in [-180, 180).
// Nothing for any other count, squares that are repeated or do not touch, or a malformed locator.
std::optional<GeoDegrees> VuccPosition(std::string_view grids);

}  // namespace tolvane
