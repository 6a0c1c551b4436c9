#pragma once

#include <string_view>

#include "loginput/FilterOptions.h"

namespace tolvane {

// Whether a QSO passes the band, mode-class and IOTA-continent criteria of `set`, read from its check boxes
// as they stand, on the values with leading and trailing blanks removed (they are removed here as well, so
// raw field values give the same answer). The band and the mode are ADIF enumerations and match in any case
// ("20m" is 20M, "ssb" is Phone); the IOTA continent is compared exactly.
bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set);

// "Phone" for SSB, "CW" for CW (in any case), "Digital" for every other text, the empty one included.
std::string_view ModeClass(std::string_view mode);

// The index of a band's box (BandCaptions) in any case, blanks removed; 0 for a text that is no ADIF band.
unsigned char BandIndexOf(std::string_view band);
// The index of a mode's class box (ModeCaptions): 1 Phone, 2 CW, 3 Digital.
unsigned char ModeClassIndexOf(std::string_view mode);

}  // namespace tolvane
