/*
 * Checks the arithmetic that turns latitude and longitude into kilometres on the azimuthal and
 * Miller maps, along with the home reference and the number parsing. Most tests build a geometry
 * state with HomeAt, hand it to an AzimuthalProjection and compare Locate or Forward with one of
 * two yardsticks. Reference is the true position in double precision, met within a tolerance;
 * ClassicArithmetic is the 32-bit calculation, met bit for bit. Which yardstick is strict depends
 * on the home: below 75 degrees of latitude the 32-bit result must be kept, from 75 degrees on the
 * true one must be reached. The random points come from fixed seeds, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/projections/Miller.h"

namespace tolvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180;

// An azimuthal-equidistant projection in double precision, written from the textbook formulas (haversine
// distance, two-argument arctangent bearing), to check the program's arithmetic against.
struct Projected {
  // Kilometres from home, x to the east and y to the north; the bearing runs clockwise from north,
  // from 0 up to 360 degrees.
  double x, y, distance, bearingDeg;
};
Projected Reference(double lat0, double lon0, double lat, double lon) {
  const double p0 = lat0 * kRad, l0 = lon0 * kRad, p = lat * kRad, l = lon * kRad;
  // The haversine form keeps its precision at short distances, where cos c is so close to 1 that
  // it loses digits.
  const double h =
      std::pow(std::sin((p - p0) / 2), 2) + std::cos(p0) * std::cos(p) * std::pow(std::sin((l - l0) / 2), 2);
  // Near the antipode rounding can lift h just above 1, and asin would then give NaN; the min
  // prevents that.
  const double c = 2 * std::asin(std::sqrt(std::min(1.0, h)));
  const double a = std::atan2(std::cos(p) * std::sin(l - l0),
                              std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(l - l0));
  const double d = kEarthRadiusKm * c;
  // atan2 gives -180 to 180 degrees, so due west arrives as -90 and leaves as 270.
  double deg = std::fmod(a / kRad + 360, 360);
  return {d * std::sin(a), d * std::cos(a), d, deg};
}

// The conversion exactly as the map has always computed it (32-bit roundings, the 0.999999 clamp), for homes
// outside the polar band.
bool ClassicArithmetic(float homeLat, float homeLon, float lat, float lon, double& x, double& y) {
  // The product is formed in double, rounded to 32 bits and widened again, so the sines below are
  // double-precision sines of rounded angles. Moving or dropping a cast changes the last bits and
  // breaks the exact comparison.
  const double phi = static_cast<float>(lat * kRad), lambda = static_cast<float>(lon * kRad);
  const double phi0 = static_cast<float>(homeLat * kRad), lambda0 = static_cast<float>(homeLon * kRad);
  const float cosC = static_cast<float>(std::sin(phi0) * std::sin(phi) +
                                        std::cos(phi0) * std::cos(phi) * std::cos(lambda - lambda0));
  // Written as a negated <= so that NaN is refused too, as is a cos c rounded to just above 1. The
  // other bound is the cap around the antipode: acos(-0.999) is about 177.4 degrees of arc.
  if (!(cosC <= 1.0f) || cosC <= -0.999f) return false;
  const double c = std::acos(static_cast<double>(cosC));
  const double d = static_cast<float>(c * kEarthRadiusKm);
  // Home itself, and points so close that cos c rounds to exactly 1, go to the centre here; the
  // bearing formula below would divide by sin(0).
  if (c == 0) {
    x = y = 0;
    return true;
  }
  const float cosA =
      static_cast<float>((std::sin(phi) - std::sin(phi0) * cosC) / (std::cos(phi0) * std::sin(c)));
  // The clamp keeps acos within its domain and snaps bearings close to the meridian:
  // acos(0.999999) is about 0.08 degrees, so anything nearer to north than that becomes exactly 0.
  double a = cosA > 0.999999f ? 0 : cosA < -0.999999f ? kPi : std::acos(static_cast<double>(cosA));
  // acos only yields 0 to 180 degrees; a point west of home has a negative sine here and is
  // mirrored, so 90 becomes 270.
  if (std::sin(lambda - lambda0) < 0) a = 2 * kPi - a;
  x = std::sin(a) * d;
  y = std::cos(a) * d;
  return true;
}

using Placement = AzimuthalProjection::Placement;

// Goes through SetHomeReference so that the home's radians always agree with its degrees.
MapGeometryState HomeAt(float lat, float lon) {
  MapGeometryState geo;
  SetHomeReference(geo, lat, lon);
  return geo;
}

// Degrees, held in 32 bits so that the projection, ClassicArithmetic and Reference all start from
// the same rounded input.
struct Point {
  float lat, lon;
};

// Points spread evenly over the sphere.
std::vector<Point> SpherePoints(int count, unsigned seed) {
  std::mt19937 rng(seed);
  // The sine of the latitude is drawn evenly, not the latitude, because equal steps of sine cover
  // equal areas. Half the points so fall within 30 degrees of the equator, as asin(0.5) is 30;
  // drawing latitudes evenly would crowd the poles.
  std::uniform_real_distribution<double> unit(-1, 1), lon(-180, 180);
  std::vector<Point> points;
  for (int i = 0; i < count; ++i)
    points.push_back({static_cast<float>(std::asin(unit(rng)) / kRad), static_cast<float>(lon(rng))});
  return points;
}

// Points 30 to 600 km from home in every direction, where the 32-bit cos c is coarsest.
std::vector<Point> NearPoints(double homeLat, double homeLon, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> near(30, 600), turn(0, 2 * kPi);
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    // Walks from home over an arc c at bearing b and solves for the end point; 600 km is an arc of
    // about 0.094 radians.
    const double c = near(rng) / kEarthRadiusKm, b = turn(rng), p0 = homeLat * kRad;
    const double p = std::asin(std::sin(p0) * std::cos(c) + std::cos(p0) * std::sin(c) * std::cos(b));
    const double l =
        homeLon +
        std::atan2(std::sin(b) * std::sin(c) * std::cos(p0), std::cos(c) - std::sin(p0) * std::sin(p)) / kRad;
    // Brings the longitude back to -180 to 180, so 185 becomes -175.
    points.push_back({static_cast<float>(p / kRad), static_cast<float>(std::remainder(l, 360.0))});
  }
  return points;
}

// Three quarters of the points cover the sphere and one quarter lies near home: 2000 gives 1500
// and 500. The second seed differs so that the two sets do not draw the same sequence.
std::vector<Point> SphereAndNearPoints(double homeLat, double homeLon, int count, unsigned seed) {
  std::vector<Point> points = SpherePoints(count - count / 4, seed);
  for (const Point& p : NearPoints(homeLat, homeLon, count / 4, seed + 1)) points.push_back(p);
  return points;
}

TEST(AzimuthalPosition, MatchesReferenceValues) {
  struct Case {
    float homeLat, homeLon, lat, lon;
    double x, y, distance, bearing;
  };
  const Case cases[] = {
      {0, 0, 0, 90, 10007.9989, 0, 10007.9989, 90},    // a quarter of the equator
      {40, -75, 60, -75, 0, 2223.9998, 2223.9998, 0},  // due north
      {0, 0, 0, -45, -5003.9995, 0, 5003.9995, 270},   // due west
      {0, 0, 0, 171, 19015.1980, 0, 19015.1980, 90},   // 171 degrees of arc
      {42.3601f, -71.0589f, 51.5074f, -0.1278f, 4211.0406, 3159.2935, 5264.4087, 53.1213},
      {42.3601f, -71.0589f, -33.8688f, 151.2093f, -16240.5769, 64.0634, 16240.7032, 270.2260},
      {51.5f, 0, -41.3f, 174.8f, 6833.5096, 17529.6271, 18814.4806, 21.2971},
      {-33.9f, 18.4f, 35.7f, 139.7f, 13868.3236, 4977.3383, 14734.4595, 70.2569},
      {35.68f, 139.69f, 64.13f, -21.94f, -1232.1899, 8713.4625, 8800.1546, 351.9510},
      {60, 25, -60, -145, -19404.9083, -1470.2595, 19460.5274, 265.6671},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.homeLat << "," << c.homeLon << " -> " << c.lat << "," << c.lon);
    const AzimuthalProjection map(HomeAt(c.homeLat, c.homeLon));
    const auto fix = map.Locate(c.lat, c.lon);
    ASSERT_EQ(fix.placement, Placement::Placed);
    EXPECT_NEAR(fix.point.x, c.x, 0.05);
    EXPECT_NEAR(fix.point.y, c.y, 0.05);
    EXPECT_NEAR(fix.distanceKm, c.distance, 0.05);
    // A plain difference, without folding at 360, so the due-north case must give 0 and not 360.
    EXPECT_NEAR(fix.bearingRadians / kRad, c.bearing, 1e-3);
    const auto forward = map.Forward(c.lat, c.lon);
    ASSERT_TRUE(forward);
    // Exact on purpose: Forward and Locate must agree to the last bit, or one place would have two
    // positions.
    EXPECT_EQ(forward->x, fix.point.x);
    EXPECT_EQ(forward->y, fix.point.y);
  }
}

TEST(AzimuthalPosition, EquatorQuarterIsTenThousandAndEightKilometres) {
  const auto p = AzimuthalProjection(HomeAt(0, 0)).Forward(0, 90);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(static_cast<float>(p->x), static_cast<float>(kPi / 2 * kEarthRadiusKm));
  // Not exactly 0: the cosine of the double nearest to 90 degrees is about 6e-17, which times
  // 10,008 km leaves some 6e-13 km.
  EXPECT_NEAR(p->y, 0, 1e-9);
}

TEST(AzimuthalPosition, RejectsTheAntipodalCap) {
  // The cosine of 179 degrees is -0.99985, beyond the -0.999 limit, while that of 171 degrees is
  // -0.9877 and stays inside it.
  const AzimuthalProjection map(HomeAt(0, 0));
  EXPECT_EQ(map.Locate(0, -179).placement, Placement::InCap);  // 179 degrees of arc
  EXPECT_FALSE(map.Forward(0, -179));

  // 171 degrees: inside the default limit, outside the meridian drawer's wider cap.
  EXPECT_EQ(map.Locate(0, 171).placement, Placement::Placed);
  EXPECT_EQ(map.Locate(0, 171, AzimuthalProjection::kGraticuleLimit).placement, Placement::InCap);
  EXPECT_EQ(map.Locate(0, 169, AzimuthalProjection::kGraticuleLimit).placement, Placement::Placed);
}

TEST(AzimuthalPosition, HomeMapsToTheCentre) {
  for (const Point home : {Point{0, 0}, Point{42.3601f, -71.0589f}, Point{-33.8688f, 151.2093f},
                           Point{78.2232f, 15.6267f}, Point{90, 0}, Point{-90, 45}}) {
    SCOPED_TRACE(::testing::Message() << home.lat << "," << home.lon);
    const AzimuthalProjection map(HomeAt(home.lat, home.lon));
    const auto fix = map.Locate(home.lat, home.lon);
    // The 32-bit cos c of home with itself may round to 1 or to just above it, so both being
    // placed and being rejected are accepted. If placed, it must be the exact centre; Home() must
    // give the centre either way.
    if (fix.placement == Placement::Placed) {
      EXPECT_EQ(fix.point.x, 0);
      EXPECT_EQ(fix.point.y, 0);
    } else {
      EXPECT_EQ(fix.placement, Placement::Rejected);
    }
    EXPECT_EQ(map.Home().x, 0);
    EXPECT_EQ(map.Home().y, 0);
  }
}

TEST(AzimuthalPosition, AbsurdInputIsNotPlaced) {
  const AzimuthalProjection map(HomeAt(42, -71));
  // The sine of an infinity is NaN, so all four inputs end as NaN in the arithmetic. They must
  // come out as Rejected, not InCap, which stands for a real place near the antipode.
  for (const Point p : {Point{NAN, 0}, Point{0, NAN}, Point{INFINITY, 0}, Point{0, -INFINITY}}) {
    EXPECT_EQ(map.Locate(p.lat, p.lon).placement, Placement::Rejected);
    EXPECT_FALSE(map.Forward(p.lat, p.lon));
  }
}

// Outside the polar band nothing may change: positions, list entries and maps stay what they always were.
TEST(AzimuthalPosition, OutsideThePolarBandKeepsTheClassicArithmeticBitForBit) {
  // 74.99 and -74.99 lie just short of the polar band, so the classic arithmetic is held right up
  // to its edge.
  for (const float homeLat : {0.0f, 42.3601f, -33.8688f, 60.0f, 74.99f, -74.99f}) {
    SCOPED_TRACE(homeLat);
    const float homeLon = -71.0589f;
    const MapGeometryState geo = HomeAt(homeLat, homeLon);
    ASSERT_FALSE(HomeInPolarBand(geo));
    const AzimuthalProjection map(geo);
    for (const Point& p : SphereAndNearPoints(homeLat, homeLon, 2000, 7)) {
      double x = 0, y = 0;
      const bool expected = ClassicArithmetic(homeLat, homeLon, p.lat, p.lon, x, y);
      const auto placed = map.Forward(p.lat, p.lon);
      // Which points are refused must match too, not only the positions of those placed.
      ASSERT_EQ(placed.has_value(), expected);
      if (!expected) continue;
      ASSERT_EQ(placed->x, x) << p.lat << "," << p.lon;
      ASSERT_EQ(placed->y, y) << p.lat << "," << p.lon;
    }
  }
}

// The 32-bit arithmetic puts 99% of the points of the sphere within 0.05 km of the true projection and every
// point at its true distance. The points off by more lie near due-north and due-south bearings, where the
// 32-bit cosines and the 0.999999 clamp snap the bearing, and near the antipode; close to home, where cos c
// is coarsest, that snap reaches a few degrees and about one point in eight within 100 km is off by 0.05
// to 1.6 km.
TEST(AzimuthalPosition, RandomPointsAgreeWithTheIndependentProjection) {
  const Point homes[] = {{0, 0},           {42.3601f, -71.0589f}, {-33.8688f, 151.2093f}, {51.5f, -0.13f},
                         {-54.8f, -68.3f}, {64.1f, -21.9f},       {1.35f, 103.8f}};
  for (const Point home : homes) {
    SCOPED_TRACE(::testing::Message() << "home " << home.lat << "," << home.lon);
    const AzimuthalProjection map(HomeAt(home.lat, home.lon));
    const auto check = [&](const Point& p, double maxError, std::vector<double>& errors) {
      const auto fix = map.Locate(p.lat, p.lon);
      if (fix.placement != Placement::Placed) return;
      const Projected r = Reference(home.lat, home.lon, p.lat, p.lon);
      // Below about 30 km the rounding of cos c outgrows the tolerance: half a 32-bit step, 3e-8,
      // divided by sin c of 0.0047 is 6e-6 radians, or 0.04 km, already close to the 0.05 allowed.
      if (r.distance <= 30) return;
      EXPECT_NEAR(fix.distanceKm, r.distance, 0.05) << p.lat << "," << p.lon;
      // Folding the difference keeps 359.9 against 0.1 at 0.2 degrees instead of 359.8.
      EXPECT_NEAR(std::remainder(fix.bearingRadians / kRad - r.bearingDeg, 360.0), 0, 5.0)
          << p.lat << "," << p.lon;
      const double e = std::hypot(fix.point.x - r.x, fix.point.y - r.y);
      EXPECT_LE(e, maxError) << p.lat << "," << p.lon;
      errors.push_back(e);
    };
    std::vector<double> sphere, near;
    // The bound grows with distance because a slip in bearing moves a point sideways in
    // proportion: 0.08 degrees is about 0.85 km at 600 km but 14 km at 10,000 km.
    for (const Point& p : SpherePoints(4000, 11)) check(p, 100, sphere);
    for (const Point& p : NearPoints(home.lat, home.lon, 1000, 12)) check(p, 2.5, near);
    // Points not placed are skipped in check, so this makes sure nearly all were compared; the cap
    // covers only about 0.05% of the sphere, some 2 points in 4000.
    ASSERT_GT(sphere.size(), 3900u);
    std::sort(sphere.begin(), sphere.end());
    // After sorting, this index is the 99th percentile: of 3998 errors it reads number 3958.
    EXPECT_LE(sphere[sphere.size() * 99 / 100], 0.05);
    EXPECT_LE(sphere[sphere.size() / 2], 0.005);
  }
}

TEST(AzimuthalPosition, PolarHomesAgreeWithTheIndependentProjectionEverywhere) {
  const Point homes[] = {{90, 0},        {-90, 0}, {90, -71}, {-90, 139.27f},  {89.9f, 20},
                         {-89.5f, -100}, {75, 10}, {-75, 10}, {82.5f, -62.3f}, {-77.85f, 166.67f}};
  for (const Point home : homes) {
    SCOPED_TRACE(::testing::Message() << "home " << home.lat << "," << home.lon);
    const MapGeometryState geo = HomeAt(home.lat, home.lon);
    ASSERT_TRUE(HomeInPolarBand(geo));
    const AzimuthalProjection map(geo);
    int checked = 0;
    for (const Point& p : SphereAndNearPoints(home.lat, home.lon, 2000, 3)) {
      const auto placed = map.Forward(p.lat, p.lon);
      if (!placed) continue;
      const Projected r = Reference(home.lat, home.lon, p.lat, p.lon);
      if (r.distance <= 30) continue;
      // Every point compared must meet 0.05 km, with no share of outliers as for other homes.
      ASSERT_LE(std::hypot(placed->x - r.x, placed->y - r.y), 0.05) << p.lat << "," << p.lon;
      ++checked;
    }
    // Keeps the test from passing merely because points were skipped.
    EXPECT_GT(checked, 1900);
  }
}

// From the north pole every meridian runs straight down the map: longitude lon lies at bearing
// 180 - (lon - lon0); from the south pole it lies at lon - lon0.
TEST(AzimuthalPosition, MeridiansFromAPoleHaveTheirTrueBearings) {
  for (const float lon0 : {0.0f, -71.0589f, 139.27f}) {
    for (const float homeLat : {90.0f, -90.0f}) {
      const AzimuthalProjection map(HomeAt(homeLat, lon0));
      // 7.5 is exact in binary, so the 48 steps gather no rounding error and end at 172.5.
      for (float lon = -180; lon < 180; lon += 7.5f) {
        for (const float lat : {60.0f, 0.0f, -45.0f, homeLat > 0 ? -80.0f : 80.0f}) {
          SCOPED_TRACE(::testing::Message()
                       << "home " << homeLat << "," << lon0 << " point " << lat << "," << lon);
          const auto fix = map.Locate(lat, lon);
          ASSERT_EQ(fix.placement, Placement::Placed);
          // Subtracted in double, since a 32-bit difference could be off by more than the 1e-9
          // degrees allowed. With lon0 at 0, longitude 30 lies at 150 from the north pole and at
          // 30 from the south pole.
          const double expected =
              homeLat > 0 ? 180.0 - (static_cast<double>(lon) - lon0) : static_cast<double>(lon) - lon0;
          const double diff = std::remainder(fix.bearingRadians / kRad - expected, 360.0);
          EXPECT_NEAR(diff, 0, 1e-9);
          // atan2 takes x first because bearings start at north, the y axis; this checks that the
          // point lies where its bearing says.
          EXPECT_NEAR(std::remainder(std::atan2(fix.point.x, fix.point.y) / kRad - expected, 360.0), 0, 1e-9);
          // Along a meridian the arc is just the difference in latitude: from 90 to 60 is 30
          // degrees, about 3336 km.
          EXPECT_NEAR(fix.distanceKm, std::abs(homeLat - lat) * kRad * kEarthRadiusKm, 0.05);
        }
      }
    }
  }
}

// The antipode rule is the same for polar homes: 285 km around the other pole by default, 1105 km for the
// meridian drawer.
TEST(AzimuthalPosition, PolarHomesKeepTheAntipodeRule) {
  const AzimuthalProjection map(HomeAt(90, 0));
  constexpr double kWide = AzimuthalProjection::kGraticuleLimit;
  // At about 111.2 km a degree, 285 km is 2.56 degrees and 1105 km is 9.94, so each pair of
  // latitudes straddles its limit: 2 and 3 degrees from the south pole, then 9 and 11.
  EXPECT_EQ(map.Locate(-88, 30).placement, Placement::InCap);
  EXPECT_EQ(map.Locate(-87, 30).placement, Placement::Placed);
  EXPECT_EQ(map.Locate(-81, 30, kWide).placement, Placement::InCap);
  EXPECT_EQ(map.Locate(-79, 30, kWide).placement, Placement::Placed);
}

// The bound is inclusive and the same in both hemispheres; it decides which of the two arithmetics
// a home gets.
TEST(PolarBand, StartsAtSeventyFiveDegrees) {
  EXPECT_TRUE(HomeInPolarBand(HomeAt(75, 0)));
  EXPECT_TRUE(HomeInPolarBand(HomeAt(-75, 0)));
  EXPECT_FALSE(HomeInPolarBand(HomeAt(74.999f, 0)));
  EXPECT_FALSE(HomeInPolarBand(HomeAt(-74.999f, 0)));
}

TEST(MillerPosition, ScalesAndCarriesPastTheDateLine) {
  struct Case {
    double lat, lon, x, y;
  };
  // A degree is 122 units across and 240 up, so 180 gives 21960 and 90 gives 21600. Longitude 180
  // itself stays on the right edge; 181 would be 22082 and comes back 44000 lower, at -21918.
  const Case cases[] = {
      {0, 180, 21960, 0},
      {0, 181, -21918, 0},
      {-90, -180, -21960, -21600},
      {90, 0, 0, 21600},
      {42.3601, -71.0589, -71.0589 * 122, 42.3601 * 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << "," << c.lon);
    const auto p = MillerProjection(MapGeometryState{}).Forward(c.lat, c.lon);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->x, c.x);
    EXPECT_DOUBLE_EQ(p->y, c.y);
  }
}

TEST(HomeReference, RadiansFollowTheDegrees) {
  MapGeometryState geo;
  SetHomeReference(geo, 42.3601f, -71.0589f);
  EXPECT_FLOAT_EQ(geo.HomeLatitude, 42.3601f);
  // The degrees are first rounded to 32 bits and then multiplied in double, the same order
  // ClassicArithmetic uses.
  EXPECT_FLOAT_EQ(geo.HomeLatRad, static_cast<float>(42.3601f * kRad));
  EXPECT_FLOAT_EQ(geo.HomeLonRad, static_cast<float>(-71.0589f * kRad));
}

TEST(ParseSettingsNumber, ReadsDecimalTextAndFallsBackToZero) {
  EXPECT_FLOAT_EQ(ParseSettingsNumber("42.3601"), 42.3601f);
  // A decimal comma counts as a decimal point, so the fraction is kept instead of the reading
  // ending at -71.
  EXPECT_FLOAT_EQ(ParseSettingsNumber("-71,0589"), -71.0589f);
  // Empty text, words and numbers too large to hold all give 0, which is also a valid coordinate,
  // so a caller cannot tell them from a real 0 by the result.
  EXPECT_EQ(ParseSettingsNumber(""), 0.0f);
  EXPECT_EQ(ParseSettingsNumber("north"), 0.0f);
  EXPECT_EQ(ParseSettingsNumber("1e999"), 0.0f);
}

}  // namespace
}  // namespace tolvane
