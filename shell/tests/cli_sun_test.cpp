#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "map/MapGeometry.h"
#include "shell/CliPlot.h"
#include "shell/CliSun.h"

namespace tolvane {
namespace {

struct SunRun {
  int status;
  std::string out, err;
};

SunRun Sun(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunSunCommand(args, out, err, ".");
  return {status, out.str(), err.str()};
}

TEST(CliSun, SubsolarPointAndTheDaysSunriseAndSunset) {
  // Reference figures from an independent ephemeris (tools/sun_reference.py): the June solstice of 2024 at
  // 20:51:03 UTC puts the sun over 23.4382 N 132.3176 W; Boston's first sunrise of that UTC day is at 09:07.4
  // and its first sunset at 00:24.3 (the evening of the 19th, local time); Tromso has the midnight sun.
  SunRun r = Sun({"--time", "2024-06-20T20:51:03Z", "--home", "42.36,-71.06"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  double lat = 0, lon = 0;
  std::string rise, rest;
  lines >> lat >> lon;
  EXPECT_NEAR(lat, 23.4382, 0.05);
  EXPECT_NEAR(lon, -132.3176, 0.05);
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "sunrise 09:07\nsunset 00:24\n");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')).find_first_of("e,"), std::string::npos) << r.out;

  r = Sun({"--home", "69.65,18.96", "--time", "2024-06-20T12:00+00:00"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "sunrise none\nsunset none\n");

  // Four decimals; without a home a single line.
  r = Sun({"--time", "2024-03-20T03:06:22Z"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  const std::string first = r.out.substr(0, r.out.find(' '));
  EXPECT_EQ(first.size() - first.find('.'), 5u) << r.out;

  // Without --time: now, which is some point on the globe.
  r = Sun({});
  ASSERT_EQ(r.status, 0);
  std::istringstream(r.out) >> lat >> lon;
  EXPECT_LE(std::fabs(lat), 23.5);
  EXPECT_LE(std::fabs(lon), 180);
}

TEST(CliSun, ATimeOutsideUtcOrWithoutAZoneIsAUsageError) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--time", "2024-06-20T20:51:03"}, "no zone"},
      {{"--time", "2024-06-20T22:51:03+02:00"}, "zone +02:00"},
      {{"--time", "2024-06-20"}, "YYYY-MM-DDTHH:MM"},
      {{"--time", "2024-02-30T00:00Z"}, "does not exist"},
      {{"--time"}, "needs a value"},
      {{"--home", "95,0"}, "--home takes LAT,LON"},
      {{"--when", "now"}, "unknown argument '--when'"},
      {{"--time", "2024-06-20T00:00Z", "--time", "2024-06-21T00:00Z"}, "given twice"},
  };
  for (const auto& c : cases) {
    const SunRun r = Sun(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: tolvane-cli sun"), std::string::npos);
  }
}

TEST(CliLocate, LongPathAppendsTheRestOfTheCircleAndTheOppositeBearing) {
  std::ostringstream out, err;
  ASSERT_EQ(
      RunLocateCommand({"--home", "0,0", "--long-path", "0,90", "10,0", "0,-179.5", "0,-45"}, out, err, "."),
      0)
      << err.str();
  std::istringstream lines(out.str());
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].substr(0, 36), "10007.999 0.0000 10007.9989 90.0000 ");
  EXPECT_EQ(all[2], "not placed");
  const double circle = 2 * std::numbers::pi * kEarthRadiusKm;
  const double bearings[] = {270, 180, 0, 90};
  for (std::size_t i : {0u, 1u, 3u}) {
    double x, y, d, b, longKm, longBearing;
    std::string more;
    std::istringstream fields(all[i]);
    ASSERT_TRUE(fields >> x >> y >> d >> b >> longKm >> longBearing) << all[i];
    EXPECT_FALSE(fields >> more) << all[i];
    EXPECT_NEAR(d + longKm, circle, 0.0002);
    EXPECT_DOUBLE_EQ(longBearing, bearings[i]) << all[i];
  }
  // The Miller map has no distances: its lines stay as they are.
  out.str("");
  ASSERT_EQ(
      RunLocateCommand({"--home", "0,0", "--long-path", "--projection", "miller", "10,20"}, out, err, "."),
      0);
  EXPECT_EQ(out.str(), "2440.000 2400.000\n");
}

}  // namespace
}  // namespace tolvane
