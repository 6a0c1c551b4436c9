#pragma once

#include <string_view>

#include "loginput/FilterOptions.h"

namespace tolvane {

// Whether a QSO passes the band, mode-class and IOTA-continent criteria of `set`, read from its check boxes
// as they stand. Comparisons are exact and case-sensitive, on the values with leading and trailing blanks
// removed (they are removed here as well, so raw field values give the same answer).
bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set);

// "Phone" for SSB, "CW" for CW, "Digital" for every other text, the empty one included.
std::string_view ModeClass(std::string_view mode);

}  // namespace tolvane
