/*
 * Looks a frequency up in a fixed table of band ranges by linear scan, keeping no state between
 * calls.
 */
#include "live/BandOfFrequency.h"

namespace tolvane {

std::string_view BandOfFrequency(double megahertz) {
  // The band edges of the ADIF band enumeration, in MHz.
  struct Band {
    double low, high;
    std::string_view name;
  };
  // The names are string literals, so the returned view outlives the call. No two ranges overlap,
  // so row order doesn't affect the result.
  static constexpr Band bands[] = {
      {0.1357, 0.1378, "2190M"}, {0.472, 0.479, "630M"},
      {0.501, 0.504, "560M"},    {1.8, 2.0, "160M"},
      {3.5, 4.0, "80M"},         {5.06, 5.45, "60M"},
      {7.0, 7.3, "40M"},         {10.1, 10.15, "30M"},
      {14.0, 14.35, "20M"},      {18.068, 18.168, "17M"},
      {21.0, 21.45, "15M"},      {24.890, 24.99, "12M"},
      {28.0, 29.7, "10M"},       {40.0, 45.0, "8M"},
      {50.0, 54.0, "6M"},        {70.0, 71.0, "4M"},
      {144.0, 148.0, "2M"},      {222.0, 225.0, "1.25M"},
      {420.0, 450.0, "70CM"},    {902.0, 928.0, "33CM"},
      {1240.0, 1300.0, "23CM"},  {2300.0, 2450.0, "13CM"},
      {3300.0, 3500.0, "9CM"},   {5650.0, 5925.0, "6CM"},
      {10000.0, 10500.0, "3CM"}, {24000.0, 24250.0, "1.25CM"},
  };
  // Both edges belong to the band: 14.35 gives 20M, 14.36 matches no row. NaN fails every
  // comparison.
  for (const Band& b : bands)
    if (megahertz >= b.low && megahertz <= b.high) return b.name;
  return {};
}

}  // namespace tolvane
