/*
 * Checks VuccPosition, which takes a comma-separated list of grid squares and gives the centre of
 * the area they span, or nothing when the list is refused.
 */
#include "loginput/VuccGrids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane {
namespace {

constexpr double kDegrees = 1e-9;

TEST(VuccPosition, TakesTheCentreOfTheSpannedArea) {
  struct Case {
    const char* grids;
    bool valid;
    double latitude;
    double longitude;
  };
  // FN20 spans latitude 40 to 41 and longitude -76 to -74, and FN30 lies just east of it up to
  // -72, so the pair centres on 40.5, -74. Accepted here are two squares of one size sharing a
  // side, or four forming a block; duplicates, gaps, mixed sizes and empty entries give no
  // position.
  const Case cases[] = {
      {"FN20,FN21", true, 41.0, -75.0},
      {"FN21,FN20", true, 41.0, -75.0},
      {"FN20,FN30", true, 40.5, -74.0},
      {"fn20, fn21 ", true, 41.0, -75.0},
      {"FN20,FN21,FN30,FN31", true, 41.0, -74.0},
      {"FN31,FN20,FN21,FN30", true, 41.0, -74.0},
      // Across the date line: the shared edge is 180 degrees, written as -180.
      {"RH92,AH02", true, -17.5, -180.0},
      {"AH02,RH92,AH03,RH93", true, -17.0, -180.0},
      // Beside the date line but not across it.
      {"RH82,RH92", true, -17.5, 178.0},
      {"FN20xr,FN20xs", true, 40.0 + 18 * 2.5 / 60, -76.0 + 23 * 5.0 / 60 + 2.5 / 60},
      {"FN20", false, 0, 0},
      {"FN20,FN21,FN30", false, 0, 0},
      {"FN20,FN21,FN30,FN31,FN40", false, 0, 0},
      {"FN20,FN20", false, 0, 0},
      {"FN20,FN22", false, 0, 0},  // not touching
      {"FN20,FN31", false, 0, 0},  // corner to corner
      {"FN20,FN21,FN30,FN32", false, 0, 0},
      {"FN20,FN21,FN22,FN23", false, 0, 0},  // four in a row
      {"FN20,FN20,FN21,FN21", false, 0, 0},
      {"FN20,FN20xr", false, 0, 0},
      {"FN20,ZZ99", false, 0, 0},
      {"FN20,", false, 0, 0},
      {",FN20", false, 0, 0},
      {"FN20;FN21", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.grids + "\"");
    const auto centre = VuccPosition(c.grids);
    ASSERT_EQ(centre.has_value(), c.valid);
    // A refused list has no centre to compare.
    if (!centre) continue;
    EXPECT_NEAR(centre->Latitude, c.latitude, kDegrees);
    EXPECT_NEAR(centre->Longitude, c.longitude, kDegrees);
  }
}

}  // namespace
}  // namespace tolvane
