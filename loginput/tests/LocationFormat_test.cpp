/*
 * Checks how the text of a latitude or longitude field becomes degrees, and how two such texts
 * become a position. ParseLocationCoordinate takes a hemisphere letter with degrees and minutes,
 * or plain decimal degrees, and gives no value for text that does not fit the axis. LatLonPosition
 * needs both values and refuses the pair 0, 0.
 */
#include "loginput/LocationFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane {
namespace {

constexpr double kDegrees = 1e-12;

TEST(ParseLocationCoordinate, ReadsTheLocationFormatAndDecimalDegrees) {
  struct Case {
    const char* text;
    CoordinateAxis axis;
    std::optional<double> degrees;
  };
  const auto lat = CoordinateAxis::Latitude;
  const auto lon = CoordinateAxis::Longitude;
  // Minutes are divided by 60 and S and W turn the sign: S033 52.128 is -(33 + 0.8688) = -33.8688.
  // The limits apply to the sum, so N090 00.000 passes and N090 00.001 does not. 1e2 would be a
  // longitude of 100 if exponents were read, but they are refused.
  const Case cases[] = {
      {"N040 51.500", lat, 40 + 51.5 / 60},
      {"W074 00.000", lon, -74.0},
      {"S033 52.128", lat, -(33 + 52.128 / 60)},
      {"E151 12.558", lon, 151 + 12.558 / 60},
      {"n40 51.5", lat, 40 + 51.5 / 60},
      {"w74 0", lon, -74.0},
      {"  N040  51.500 ", lat, 40 + 51.5 / 60},
      {"N090 00.000", lat, 90.0},
      {"W180 00.000", lon, -180.0},
      {"N090 00.001", lat, std::nullopt},
      {"E180 00.001", lon, std::nullopt},
      {"N040 60.000", lat, std::nullopt},  // minutes stop below 60
      {"E040 51.500", lat, std::nullopt},  // a longitude's letter in LAT
      {"N040 51.500", lon, std::nullopt},
      {"N0400 51.500", lat, std::nullopt},
      {"N040", lat, std::nullopt},
      {"N 51.500", lat, std::nullopt},
      {"N040 -51.5", lat, std::nullopt},
      {"N040 .5", lat, std::nullopt},
      {"N04O 51.500", lat, std::nullopt},
      {"40.858", lat, 40.858},
      {"-74.0", lon, -74.0},
      {"+151.2093", lon, 151.2093},
      {"-0", lat, 0.0},
      {"90.0001", lat, std::nullopt},
      {"-180.5", lon, std::nullopt},
      {"1e2", lon, std::nullopt},
      {"nan", lon, std::nullopt},
      {"40,858", lat, std::nullopt},
      {"", lat, std::nullopt},
      {"-", lat, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const auto value = ParseLocationCoordinate(c.text, c.axis);
    ASSERT_EQ(value.has_value(), c.degrees.has_value());
    // Refused texts have no value on either side, and reading an empty optional would be
    // undefined.
    if (value) {
      EXPECT_NEAR(*value, *c.degrees, kDegrees);
    }
  }
}

TEST(LatLonPosition, NeedsBothFieldsAndTakesZeroZeroForNoPlace) {
  EXPECT_FALSE(LatLonPosition("N040 51.500", ""));
  EXPECT_FALSE(LatLonPosition("", "W074 00.000"));
  EXPECT_FALSE(LatLonPosition("0", "0"));
  EXPECT_FALSE(LatLonPosition("N000 00.000", "E000 00.000"));
  // One zero is a real place: the equator, or Greenwich.
  const auto equator = LatLonPosition("0", "-78.5");
  ASSERT_TRUE(equator);
  EXPECT_EQ(equator->Latitude, 0);
  // Compared exactly, since -78.5 has an exact binary form and passes through no division; 28.800
  // minutes below do, giving 51 + 0.48.
  EXPECT_EQ(equator->Longitude, -78.5);
  const auto greenwich = LatLonPosition("N051 28.800", "E000 00.000");
  ASSERT_TRUE(greenwich);
  EXPECT_NEAR(greenwich->Latitude, 51.48, kDegrees);
  EXPECT_EQ(greenwich->Longitude, 0);
}

}  // namespace
}  // namespace tolvane
