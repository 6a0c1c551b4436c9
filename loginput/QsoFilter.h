#pragma once

#include <string_view>

#include "loginput/FilterOptions.h"

namespace tolvane {

// The confirmation classes.
inline constexpr char kClassConfirmed = 'C';
inline constexpr char kClassWorked = 'W';
inline constexpr char kClassHeard = 'H';

// Whether a QSO passes the band, mode-class and IOTA-continent criteria of `set`, read from its check boxes
// as they stand. Comparisons are exact and case-sensitive, on the values with leading and trailing blanks
// removed (they are removed here as well, so raw field values give the same answer).
bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set);

// "Phone" for SSB, "CW" for CW, "Digital" for every other text, the empty one included.
std::string_view ModeClass(std::string_view mode);

// 'H' when the call ends with "=", else 'C' when any of the three QSL values is exactly "Y", else 'W'. Values
// are compared without their leading and trailing blanks.
char ClassifyQso(std::string_view call, std::string_view qsl, std::string_view eqsl, std::string_view lotw);

}  // namespace tolvane
