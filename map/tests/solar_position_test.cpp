/*
 * Compares the computed sun position, sunrise and sunset with tabulated ephemeris values, and
 * checks the time helpers they rest on. An instant goes from ISO text through ParseUtcTime to
 * seconds since 1970, then to SunPositionAt, whose result also feeds SunAltitudeDegrees. A
 * calendar day goes through DaysFromCivil to SunriseSunset, which gives each event as optional
 * minutes of that UTC day. An error in the helpers would therefore shift the astronomical results
 * too, so the UtcTime tests at the end are the first to look at when many cases fail together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "map/SolarPosition.h"
#include "map/UtcTime.h"

namespace tolvane {
namespace {

// ParseUtcTime returns either the seconds or a text with the reason for refusal. EXPECT_TRUE
// records a failure but does not leave the function, so the variant is tested again before
// std::get, which would throw on the wrong alternative; 0 then stands in for the time.
double Seconds(const std::string& iso) {
  const auto t = ParseUtcTime(iso);
  EXPECT_TRUE(std::holds_alternative<double>(t)) << iso;
  return std::holds_alternative<double>(t) ? std::get<double>(t) : 0;
}

// Gives the unsigned distance around the circle, from 0 to 180, so that longitudes on either side
// of the date line compare as close: 179.99 and -179.99 differ by 359.98, which becomes 0.02.
double AngleGap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// Reference subsolar points from an independent ephemeris (PyEphem's VSOP87 sun with IAU precession and
// nutation: tools/sun_reference.py prints this table). The equinox and solstice instants are the
// ephemeris's own; those of 2000 and 2024 are the almanac's published times (2000-03-20 07:35, 2024-03-20
// 03:06, 2024-06-20 20:51, 2024-09-22 12:44, 2024-12-21 09:20 UTC), where the declination is 0 or the
// obliquity.
struct SubsolarCase {
  // Degrees, north and east positive. On 2013-05-05 at 12:00 UTC the longitude is -0.8380: at 4
  // minutes of time per degree, the sun crossed the Greenwich meridian about 3.35 minutes earlier.
  const char* time;
  double declination, longitude;
};
constexpr SubsolarCase kSubsolar[] = {
    {"1950-03-21T04:35:09Z", 0.0000, 113.0829},    {"1950-06-21T23:36:12Z", 23.4482, -173.6405},
    {"1950-09-23T14:43:38Z", -0.0000, -42.7856},   {"1950-12-22T10:13:13Z", -23.4479, 26.2951},
    {"1987-03-21T03:51:55Z", -0.0001, 123.8828},   {"1987-06-21T22:10:55Z", 23.4433, -152.2994},
    {"1987-09-23T13:45:18Z", -0.0000, -28.2003},   {"1987-12-22T09:45:47Z", -23.4432, 33.1341},
    {"2000-03-20T07:35:17Z", 0.0001, 68.0374},     {"2000-06-21T01:47:51Z", 23.4378, 153.4685},
    {"2000-09-22T17:27:35Z", 0.0000, -83.7731},    {"2000-12-21T13:37:18Z", -23.4381, -24.7528},
    {"2024-03-20T03:06:22Z", 0.0001, 135.2631},    {"2024-06-20T20:51:03Z", 23.4382, -132.3162},
    {"2024-09-22T12:43:32Z", 0.0002, -12.7546},    {"2024-12-21T09:20:21Z", -23.4384, 39.4716},
    {"2051-03-20T15:58:30Z", -0.0002, -57.7712},   {"2051-06-21T09:18:15Z", 23.4302, 40.9005},
    {"2051-09-23T01:26:51Z", -0.0000, 156.4227},   {"2051-12-21T22:33:28Z", -23.4301, -158.8209},
    {"2099-03-20T07:16:48Z", -0.0001, 72.6440},    {"2099-06-20T23:41:03Z", 23.4288, -174.7721},
    {"2099-09-22T16:10:22Z", -0.0001, -64.4440},   {"2099-12-21T14:03:26Z", -23.4285, -31.3323},
    {"1950-01-01T00:00:00Z", -23.0707, -179.1900}, {"1963-08-14T06:30:00Z", 14.5762, 83.6904},
    {"1987-11-03T15:45:00Z", -15.0314, -60.3560},  {"2013-05-05T12:00:00Z", 16.3776, -0.8380},
    {"2026-12-18T20:31:00Z", -23.4019, -128.5603}, {"2037-02-10T18:20:00Z", -14.0582, -91.4603},
    {"2066-10-01T03:10:00Z", -3.2830, 129.9214},   {"2100-12-31T23:00:00Z", -23.0269, -164.2324},
};

TEST(SolarPosition, SubsolarPointsMatchTheEphemerisWithinFiveHundredthsOfADegree) {
  for (const SubsolarCase& c : kSubsolar) {
    const SunPosition sun = SunPositionAt(Seconds(c.time));
    // The same 0.05 degrees is far stricter on the longitude below: the sun moves west one degree
    // in 240 seconds, so 0.05 is 12 seconds of time, while the declination changes by at most
    // about 0.4 degrees in a day.
    EXPECT_NEAR(sun.declinationDegrees, c.declination, 0.05) << c.time;
    EXPECT_EQ(sun.subsolarLatitude, sun.declinationDegrees);
    EXPECT_LT(AngleGap(sun.subsolarLongitude, c.longitude), 0.05) << c.time << " " << sun.subsolarLongitude;
    // The range is half open: a sun over the date line must be given as -180, not 180.
    EXPECT_GE(sun.subsolarLongitude, -180.0);
    EXPECT_LT(sun.subsolarLongitude, 180.0);
  }
}

TEST(SolarPosition, AltitudeIsNinetyUnderTheSunAndMinusNinetyOpposite) {
  const SunPosition sun = SunPositionAt(Seconds("2024-06-20T20:51:03Z"));
  // Close to 90 degrees an altitude worked out from its sine magnifies rounding: an error of
  // 1.1e-16 in the sine moves the angle by about 8.5e-7 degrees. Hence 1e-6 here, against 1e-9 at
  // the pole, where the altitude is only some 23 degrees.
  EXPECT_NEAR(SunAltitudeDegrees(sun, sun.subsolarLatitude, sun.subsolarLongitude), 90, 1e-6);
  EXPECT_NEAR(SunAltitudeDegrees(sun, -sun.subsolarLatitude, sun.subsolarLongitude + 180), -90, 1e-6);
  // At the June solstice the north pole sees the sun at the declination's height all day.
  EXPECT_NEAR(SunAltitudeDegrees(sun, 90, 0), sun.declinationDegrees, 1e-9);
}

// Sunrise and sunset in minutes after 00:00 UTC of the day, -1 for none; the same ephemeris, the sun's centre
// 0.833 degrees below the horizon. Tokyo, Sydney and Honolulu have an event of the solar day before or after
// in the UTC day; Tromso and McMurdo have polar days and nights.
struct EventCase {
  // Both events belong to the UTC day, not to one local day, so the sunset may come before the
  // sunrise. Boston on 2024-06-20 has its sunset at 24.31, or 00:24 UTC, which ends the previous
  // local day, and its sunrise at 547.44, or 09:07 UTC.
  const char* place;
  double latitude, longitude;
  CivilDate day;
  double sunrise, sunset;
};
// The -1 pair marks polar day and polar night alike: Tromso has it in both June and December.
// Boston on 2075-08-02, with a sunset at 3.50, tests the very start of the UTC day.
constexpr EventCase kEvents[] = {
    {"Boston", 42.36, -71.06, {1955, 3, 21}, 647.12, 1376.85},
    {"Boston", 42.36, -71.06, {1979, 6, 21}, 547.31, 24.17},
    {"Boston", 42.36, -71.06, {2000, 12, 21}, 730.30, 1274.89},
    {"Boston", 42.36, -71.06, {2024, 3, 20}, 646.60, 1377.11},
    {"Boston", 42.36, -71.06, {2024, 6, 20}, 547.44, 24.31},
    {"Boston", 42.36, -71.06, {2024, 9, 22}, 632.16, 1360.51},
    {"Boston", 42.36, -71.06, {2024, 12, 21}, 730.34, 1274.92},
    {"Boston", 42.36, -71.06, {2031, 4, 17}, 600.40, 1407.98},
    {"Boston", 42.36, -71.06, {2075, 8, 2}, 578.18, 3.50},
    {"Boston", 42.36, -71.06, {2099, 11, 9}, 687.90, 1287.66},
    {"London", 51.50, -0.13, {1955, 3, 21}, 362.98, 1093.95},
    {"London", 51.50, -0.13, {1979, 6, 21}, 222.95, 1221.25},
    {"London", 51.50, -0.13, {2000, 12, 21}, 483.89, 953.66},
    {"London", 51.50, -0.13, {2024, 3, 20}, 362.31, 1094.35},
    {"London", 51.50, -0.13, {2024, 6, 20}, 223.08, 1221.38},
    {"London", 51.50, -0.13, {2024, 9, 22}, 347.24, 1077.86},
    {"London", 51.50, -0.13, {2024, 12, 21}, 483.93, 953.70},
    {"London", 51.50, -0.13, {2031, 4, 17}, 301.23, 1140.14},
    {"London", 51.50, -0.13, {2075, 8, 2}, 266.07, 1186.68},
    {"London", 51.50, -0.13, {2099, 11, 9}, 428.42, 979.52},
    {"Tokyo", 35.68, 139.69, {1955, 3, 21}, 1243.95, 532.78},
    {"Tokyo", 35.68, 139.69, {1979, 6, 21}, 1165.64, 600.03},
    {"Tokyo", 35.68, 139.69, {2000, 12, 21}, 1307.54, 451.56},
    {"Tokyo", 35.68, 139.69, {2024, 3, 20}, 1243.51, 532.96},
    {"Tokyo", 35.68, 139.69, {2024, 6, 20}, 1165.78, 600.16},
    {"Tokyo", 35.68, 139.69, {2024, 9, 22}, 1229.92, 518.09},
    {"Tokyo", 35.68, 139.69, {2024, 12, 21}, 1307.58, 451.59},
    {"Tokyo", 35.68, 139.69, {2031, 4, 17}, 1205.61, 555.57},
    {"Tokyo", 35.68, 139.69, {2075, 8, 2}, 1190.68, 584.86},
    {"Tokyo", 35.68, 139.69, {2099, 11, 9}, 1271.78, 458.76},
    {"Sydney", -33.87, 151.21, {1955, 3, 21}, 1198.96, 486.72},
    {"Sydney", -33.87, 151.21, {1979, 6, 21}, 1259.96, 413.54},
    {"Sydney", -33.87, 151.21, {2000, 12, 21}, 1121.29, 545.62},
    {"Sydney", -33.87, 151.21, {2024, 3, 20}, 1199.11, 486.30},
    {"Sydney", -33.87, 151.21, {2024, 6, 20}, 1260.09, 413.68},
    {"Sydney", -33.87, 151.21, {2024, 9, 22}, 1183.27, 471.53},
    {"Sydney", -33.87, 151.21, {2024, 12, 21}, 1121.32, 545.66},
    {"Sydney", -33.87, 151.21, {2031, 4, 17}, 1219.54, 450.49},
    {"Sydney", -33.87, 151.21, {2075, 8, 2}, 1246.22, 436.38},
    {"Sydney", -33.87, 151.21, {2099, 11, 9}, 1126.99, 510.51},
    {"Honolulu", 21.30, -157.86, {1955, 3, 21}, 995.07, 282.42},
    {"Honolulu", 21.30, -157.86, {1979, 6, 21}, 950.19, 315.80},
    {"Honolulu", 21.30, -157.86, {2000, 12, 21}, 1024.77, 234.56},
    {"Honolulu", 21.30, -157.86, {2024, 3, 20}, 994.77, 282.45},
    {"Honolulu", 21.30, -157.86, {2024, 6, 20}, 950.33, 315.94},
    {"Honolulu", 21.30, -157.86, {2024, 9, 22}, 980.43, 267.85},
    {"Honolulu", 21.30, -157.86, {2024, 12, 21}, 1024.80, 234.60},
    {"Honolulu", 21.30, -157.86, {2031, 4, 17}, 970.69, 291.17},
    {"Honolulu", 21.30, -157.86, {2075, 8, 2}, 965.63, 310.19},
    {"Honolulu", 21.30, -157.86, {2099, 11, 9}, 998.97, 231.69},
    {"Quito", -0.18, -78.47, {1955, 3, 21}, 678.00, 1404.50},
    {"Quito", -0.18, -78.47, {1979, 6, 21}, 672.15, 1398.85},
    {"Quito", -0.18, -78.47, {2000, 12, 21}, 668.16, 1396.32},
    {"Quito", -0.18, -78.47, {2024, 3, 20}, 677.87, 1404.37},
    {"Quito", -0.18, -78.47, {2024, 6, 20}, 672.29, 1398.98},
    {"Quito", -0.18, -78.47, {2024, 9, 22}, 663.10, 1389.56},
    {"Quito", -0.18, -78.47, {2024, 12, 21}, 668.20, 1396.36},
    {"Quito", -0.18, -78.47, {2031, 4, 17}, 670.26, 1396.63},
    {"Quito", -0.18, -78.47, {2075, 8, 2}, 677.00, 1403.44},
    {"Quito", -0.18, -78.47, {2099, 11, 9}, 653.94, 1381.40},
    {"Reykjavik", 64.15, -21.94, {1955, 3, 21}, 447.91, 1184.12},
    {"Reykjavik", 64.15, -21.94, {1979, 6, 21}, 175.01, 3.44},
    {"Reykjavik", 64.15, -21.94, {2000, 12, 21}, 682.54, 929.55},
    {"Reykjavik", 64.15, -21.94, {2024, 3, 20}, 446.90, 1184.87},
    {"Reykjavik", 64.15, -21.94, {2024, 6, 20}, 175.15, 3.57},
    {"Reykjavik", 64.15, -21.94, {2024, 9, 22}, 432.00, 1166.89},
    {"Reykjavik", 64.15, -21.94, {2024, 12, 21}, 682.58, 929.59},
    {"Reykjavik", 64.15, -21.94, {2031, 4, 17}, 349.81, 1267.02},
    {"Reykjavik", 64.15, -21.94, {2075, 8, 2}, 278.36, 1347.45},
    {"Reykjavik", 64.15, -21.94, {2099, 11, 9}, 577.78, 1004.35},
    {"Tromso", 69.65, 18.96, {1955, 3, 21}, 282.99, 1022.44},
    {"Tromso", 69.65, 18.96, {1979, 6, 21}, -1.00, -1.00},
    {"Tromso", 69.65, 18.96, {2000, 12, 21}, -1.00, -1.00},
    {"Tromso", 69.65, 18.96, {2024, 3, 20}, 281.70, 1023.46},
    {"Tromso", 69.65, 18.96, {2024, 6, 20}, -1.00, -1.00},
    {"Tromso", 69.65, 18.96, {2024, 9, 22}, 265.80, 1005.46},
    {"Tromso", 69.65, 18.96, {2024, 12, 21}, -1.00, -1.00},
    {"Tromso", 69.65, 18.96, {2031, 4, 17}, 154.32, 1136.44},
    {"Tromso", 69.65, 18.96, {2075, 8, 2}, 30.18, 1264.77},
    {"Tromso", 69.65, 18.96, {2099, 11, 9}, 472.57, 782.13},
    {"McMurdo", -77.85, 166.67, {1955, 3, 21}, 1127.68, 437.34},
    {"McMurdo", -77.85, 166.67, {1979, 6, 21}, -1.00, -1.00},
    {"McMurdo", -77.85, 166.67, {2000, 12, 21}, -1.00, -1.00},
    {"McMurdo", -77.85, 166.67, {2024, 3, 20}, 1129.54, 435.24},
    {"McMurdo", -77.85, 166.67, {2024, 6, 20}, -1.00, -1.00},
    {"McMurdo", -77.85, 166.67, {2024, 9, 22}, 1108.24, 419.97},
    {"McMurdo", -77.85, 166.67, {2024, 12, 21}, -1.00, -1.00},
    {"McMurdo", -77.85, 166.67, {2031, 4, 17}, 1346.97, 207.63},
    {"McMurdo", -77.85, 166.67, {2075, 8, 2}, -1.00, -1.00},
    {"McMurdo", -77.85, 166.67, {2099, 11, 9}, -1.00, -1.00},
};

TEST(SolarPosition, SunriseAndSunsetMatchTheEphemerisWithinAMinute) {
  for (const EventCase& c : kEvents) {
    const SunEvents e =
        SunriseSunset(c.latitude, c.longitude, DaysFromCivil(c.day.year, c.day.month, c.day.day));
    const std::string where = std::string(c.place) + " " + std::to_string(c.day.year) + "-" +
                              std::to_string(c.day.month) + "-" + std::to_string(c.day.day);
    // The first half of each pair is a reference into e, so the array must not outlive it. Both
    // events then pass through the same checks.
    const std::pair<const std::optional<double>&, double> pairs[] = {{e.sunriseMinutes, c.sunrise},
                                                                     {e.sunsetMinutes, c.sunset}};
    for (const auto& [got, want] : pairs) {
      // Minutes of the day start at 0, so a negative value can only be the marker for no event.
      if (want < 0) {
        EXPECT_FALSE(got.has_value()) << where << " " << got.value_or(0);
      } else {
        // ASSERT leaves the whole test when the event is absent; going on would dereference an
        // empty optional.
        ASSERT_TRUE(got.has_value()) << where;
        // The difference is not wrapped at midnight: 1439 against 1 would count as 1438 minutes.
        // The tabulated events lie between 3.44 and 1407.98, clear of that edge; a new row within
        // a minute of midnight would need care.
        EXPECT_NEAR(*got, want, 1.0) << where;
      }
    }
  }
}

TEST(UtcTime, CivilDaysRoundTripAndKnownDays) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  // The day after a leap day in a century year: 10957 days up to 2000-01-01, then 31 and 29.
  // Counting 2000 as a common year would give 11016.
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
  // Steps through roughly the years 1422 to 2517, so days before 1970 and century years without a
  // leap day are covered. The round trip alone would accept an error shared by both functions,
  // which is what the fixed days above are for.
  for (std::int64_t d = -200000; d <= 200000; d += 97) {
    const CivilDate c = CivilFromDays(d);
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), d);
  }
}

// A zero offset is taken in any of the forms Z, z, +00:00 and -0000. Another offset is refused
// rather than converted, and the reason quotes it. Seconds may be left out, but a decimal point
// needs a digit after it, and hour 24 does not exist.
TEST(UtcTime, TakesUtcOnlyAndSaysWhyOtherwise) {
  struct Case {
    const char* text;
    double seconds;       // when taken
    const char* problem;  // a word of the reason otherwise
  };
  const Case cases[] = {
      {"2024-06-20T20:51Z", 1718916660, nullptr},        {"2024-06-20T20:51:03Z", 1718916663, nullptr},
      {"2024-06-20t20:51:03.5z", 1718916663.5, nullptr}, {"2024-06-20T20:51:03+00:00", 1718916663, nullptr},
      {"2024-02-29T00:00:00-0000", 1709164800, nullptr}, {"2024-06-20T20:51:03", 0, "no zone"},
      {"2024-06-20T20:51:03+02:00", 0, "+02:00"},        {"2024-06-20T20:51:03-05", 0, "-05"},
      {"2024-06-20T20:51:03 UTC", 0, "YYYY-MM-DD"},      {"2023-02-29T00:00Z", 0, "does not exist"},
      {"2024-06-20T24:00Z", 0, "does not exist"},        {"2024-06-20", 0, "YYYY-MM-DD"},
      {"2024-06-20T20:51:03.Z", 0, "YYYY-MM-DD"},        {"", 0, "YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    const auto t = ParseUtcTime(c.text);
    if (c.problem == nullptr) {
      // The streamed message is evaluated only when the assertion fails, that is when t holds the
      // text, so this std::get does not throw for a time that was taken.
      ASSERT_TRUE(std::holds_alternative<double>(t)) << c.text << ": " << std::get<std::string>(t);
      EXPECT_DOUBLE_EQ(std::get<double>(t), c.seconds) << c.text;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(t)) << c.text;
      // Only a fragment is looked for, so the wording around it can change without breaking the
      // test.
      EXPECT_NE(std::get<std::string>(t).find(c.problem), std::string::npos) << std::get<std::string>(t);
    }
  }
}

}  // namespace
}  // namespace tolvane
