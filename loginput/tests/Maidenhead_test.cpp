#include "loginput/Maidenhead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tolvane {
namespace {

// Tolerance in degrees: far below the 1/480-degree half height of the finest square, far above
// rounding.
constexpr double kDegrees = 1e-9;

TEST(ParseMaidenhead, GivesTheCentreOfTheSquareOrNothing) {
  struct Case {
    const char* locator;
    bool valid;
    double latitude;
    double longitude;
  };
  const Case cases[] = {
      {"FN20", true, 40.5, -75.0},
      {"fn20xr", true, 40.0 + 17 * 2.5 / 60 + 1.25 / 60, -76.0 + 23 * 5.0 / 60 + 2.5 / 60},
      {"Fn20Xr", true, 40.0 + 17 * 2.5 / 60 + 1.25 / 60, -76.0 + 23 * 5.0 / 60 + 2.5 / 60},
      {"FN20XR12", true, 40.0 + 17 * 2.5 / 60 + 2 * 15.0 / 3600 + 7.5 / 3600,
       -76.0 + 23 * 5.0 / 60 + 1 * 30.0 / 3600 + 15.0 / 3600},
      // The fifth pair splits the 30 x 15 second square into 24 x 24.
      {"FN20XR12AB", true, 40.0 + 17 * 2.5 / 60 + 2 * 15.0 / 3600 + 1.5 * 15.0 / 3600 / 24,
       -76.0 + 23 * 5.0 / 60 + 1 * 30.0 / 3600 + 0.5 * 30.0 / 3600 / 24},
      {"JJ", true, 5.0, 10.0},
      {"JJ00", true, 0.5, 1.0},
      {"AA00aa", true, -90.0 + 1.25 / 60, -180.0 + 2.5 / 60},
      {"RR99xx", true, 90.0 - 1.25 / 60, 180.0 - 2.5 / 60},
      {"RR99XX9X", false, 0, 0},  // X is no digit
      {"RR99XX9", false, 0, 0},
      {" FN20 ", true, 40.5, -75.0},
      {"FN2", false, 0, 0},
      {"ZZ99", false, 0, 0},  // fields stop at R
      {"SA00", false, 0, 0},
      {"R-18", false, 0, 0},
      {"FN20YA", false, 0, 0},  // subsquares stop at X
      {"FNAA", false, 0, 0},
      {"F", false, 0, 0},
      {"", false, 0, 0},
      {"FN20XR12AB00", false, 0, 0},
      {"FN20XR12AY", false, 0, 0},
      {"FN 20", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("locator \"") + c.locator + "\"");
    const auto centre = ParseMaidenhead(c.locator);
    ASSERT_EQ(centre.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_NEAR(centre->Latitude, c.latitude, kDegrees);
    EXPECT_NEAR(centre->Longitude, c.longitude, kDegrees);
  }
}

TEST(MaidenheadLocator, NamesTheSquareThatHoldsThePoint) {
  struct Case {
    double latitude;
    double longitude;
    int characters;
    const char* locator;
  };
  const Case cases[] = {
      {40.72917, -74.04167, 6, "FN20xr"},
      {40.72917, -74.04167, 4, "FN20"},
      {40.72917, -74.04167, 2, "FN"},
      {0, 0, 4, "JJ00"},
      // Whole-degree edges belong to the square to their north-east.
      {40.0, -76.0, 4, "FN20"},
      {-0.0, -0.0, 6, "JJ00aa"},
      {-90.0, -180.0, 6, "AA00aa"},
      // The north pole and 180 degrees are the last row and the first column.
      {90.0, 179.99999, 6, "RR99xx"},
      {89.99, 180.0, 4, "AR09"},
      {89.99, -180.0, 4, "AR09"},
      {10.0, 540.0, 4, "AK00"},
      {10.0, -190.0, 4, "RK50"},
      {100.0, 10.0, 4, "JR59"},
      {-100.0, 10.0, 4, "JA50"},
      {-33.8688, 151.2093, 10, "QF56od51cl"},
      {40.0, -76.0, 3, ""},
      {40.0, -76.0, 12, ""},
      {40.0, -76.0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.latitude << ", " << c.longitude << " in " << c.characters);
    EXPECT_EQ(MaidenheadLocator(c.latitude, c.longitude, c.characters), c.locator);
  }
  EXPECT_EQ(MaidenheadLocator(std::nan(""), 0, 6), "");
  EXPECT_EQ(MaidenheadLocator(0, HUGE_VAL, 6), "");
}

TEST(MaidenheadLocator, RoundTripsToTheCentreOfEverySquareSize) {
  // Points spread over the globe, poles and date line included; each square's centre lies within
  // half its width and height of the point, and encodes to the same locator again.
  for (int characters = 2; characters <= 10; characters += 2) {
    const double halfWidth = MaidenheadWidth(characters) / 2;
    const double halfHeight = MaidenheadHeight(characters) / 2;
    for (double lat = -90; lat <= 90; lat += 7.3) {
      for (double lon = -180; lon < 180; lon += 11.7) {
        SCOPED_TRACE(::testing::Message() << lat << ", " << lon << " in " << characters);
        const std::string locator = MaidenheadLocator(lat, lon, characters);
        ASSERT_EQ(locator.size(), static_cast<size_t>(characters));
        const auto centre = ParseMaidenhead(locator);
        ASSERT_TRUE(centre.has_value());
        EXPECT_LE(std::abs(centre->Latitude - lat), halfHeight + kDegrees);
        EXPECT_LE(std::abs(centre->Longitude - lon), halfWidth + kDegrees);
        EXPECT_EQ(MaidenheadLocator(centre->Latitude, centre->Longitude, characters), locator);
      }
    }
  }
}

}  // namespace
}  // namespace tolvane
