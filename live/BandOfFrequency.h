#pragma once

#include <string_view>

namespace tolvane {

// The ADIF band of a frequency in MHz, written as the band filter names bands ("20M", "70CM"); empty outside
// every amateur band.
std::string_view BandOfFrequency(double megahertz);

}  // namespace tolvane
