#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "map/GreatCircle.h"
#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

constexpr double kRad = std::numbers::pi / 180;

MapGeometryState HomeAt(float lat, float lon) {
  MapGeometryState geo;
  SetHomeReference(geo, lat, lon);
  return geo;
}

// The azimuthal-equidistant position in double precision, from the distance and initial bearing.
MapPoint ExactAzimuthal(const MapGeometryState& geo, GeoPoint p) {
  const GeoPoint home{geo.HomeLatitude, geo.HomeLongitude};
  const double d = GreatCircleDistanceKm(home, p), b = InitialBearingDegrees(home, p) * kRad;
  return {d * std::sin(b), d * std::cos(b)};
}

const GeoPoint kHomes[] = {{42.36, -71.06}, {0, 0}, {-33.87, 151.21}, {64.13, -21.94}, {78.2, 15.6}, {90, 0}};

// Forward then Inverse, through the interface the table hands out. The exact projection comes back within a
// metre wherever the map places a point; the map as drawn comes back within a metre wherever its 32-bit
// arithmetic lies within a metre of the exact position, and within its own rounding everywhere else (the
// 0.999999 clamp of the bearing's cosine: up to 14 km at 10,000 km near due north and south).
TEST(Projection, AzimuthalForwardThenInverseComesBackWithinAMetre) {
  for (const GeoPoint home : kHomes) {
    SCOPED_TRACE(::testing::Message() << "home " << home.latitude << "," << home.longitude);
    const MapGeometryState geo =
        HomeAt(static_cast<float>(home.latitude), static_cast<float>(home.longitude));
    const auto map = AzimuthalMap().make(geo);
    for (double lat = -89.5; lat <= 89.5; lat += 3.1) {
      for (double lon = -179.5; lon <= 180; lon += 4.7) {
        const GeoPoint p{static_cast<float>(lat), static_cast<float>(lon)};
        const auto placed = map->Forward(p.latitude, p.longitude);
        if (!placed) continue;
        const auto exact = map->Inverse(ExactAzimuthal(geo, p));
        ASSERT_TRUE(exact) << lat << "," << lon;
        EXPECT_LT(GreatCircleDistanceKm(*exact, p), 0.001) << lat << "," << lon;

        const auto drawn = map->Inverse(*placed);
        ASSERT_TRUE(drawn) << lat << "," << lon;
        const MapPoint e = ExactAzimuthal(geo, p);
        const double drawnError = std::hypot(placed->x - e.x, placed->y - e.y);
        const double back = GreatCircleDistanceKm(*drawn, p);
        if (drawnError < 0.0005) {
          EXPECT_LT(back, 0.001) << lat << "," << lon;
        }
        EXPECT_LT(back, 15.0) << lat << "," << lon;
      }
    }
  }
}

TEST(Projection, MillerForwardThenInverseIsExactOverTheWholeMap) {
  const auto map = MillerMap().make(HomeAt(42.36f, -71.06f));
  for (double lat = -90; lat <= 90; lat += 2.5)
    for (double lon = -180; lon < 180; lon += 3.7) {
      const auto placed = map->Forward(lat, lon);
      ASSERT_TRUE(placed);
      const auto back = map->Inverse(*placed);
      ASSERT_TRUE(back);
      EXPECT_NEAR(back->latitude, lat, 1e-9);
      EXPECT_NEAR(back->longitude, lon, 1e-9);
    }
}

TEST(Projection, InverseShowsNothingOffTheEarth) {
  const MapGeometryState geo = HomeAt(42.36f, -71.06f);
  const auto azimuthal = AzimuthalMap().make(geo);
  const auto miller = MillerMap().make(geo);
  EXPECT_FALSE(azimuthal->Inverse({15000, 15000}));  // outside the disc
  EXPECT_TRUE(azimuthal->Inverse({0, 19999}));
  EXPECT_FALSE(miller->Inverse({0, 21700}));  // above the pole
  EXPECT_FALSE(azimuthal->Inverse({NAN, 0}));
}

TEST(Projection, HomeIsTheCentreOfTheDiscAndTheHomeDegreesOnTheMillerMap) {
  const MapGeometryState geo = HomeAt(42.5f, -71.25f);
  const MapPoint disc = AzimuthalMap().make(geo)->Home();
  EXPECT_EQ(disc.x, 0);
  EXPECT_EQ(disc.y, 0);
  const MapPoint miller = MillerMap().make(geo)->Home();
  EXPECT_DOUBLE_EQ(miller.x, -71.25 * 122);
  EXPECT_DOUBLE_EQ(miller.y, 42.5 * 240);
}

class ProjectionTableTest : public ::testing::Test {
 protected:
  HeadlessToolkit toolkit;
  IniFile ini{"unused-tolvane-test.ini"};
  MapSession session{toolkit, ini, "."};
};

TEST_F(ProjectionTableTest, TheFrameDecidesEveryFactOfTheMapShownAndTicksItsMenuItem) {
  // A session before start-up shows the Miller map, as the unticked menus always said.
  EXPECT_EQ(&session.frame.Facts(), &MillerMap());
  for (const ProjectionFacts* facts : AllProjections()) {
    SCOPED_TRACE(facts->name);
    ShowProjection(session, *facts);
    EXPECT_EQ(&session.frame.Facts(), facts);
    for (const ProjectionFacts* other : AllProjections())
      EXPECT_EQ((session.menus.*(other->menu)).Checked(), other == facts) << other->name;
    EXPECT_EQ(&ShownOptions(session), &(session.*(facts->options)));
    EXPECT_EQ(&ProjectionOfOptions(session, session.*(facts->options)), facts);
    EXPECT_STREQ(session.frame.Facts().section, facts->section);
    EXPECT_EQ(ProjectionNamed(facts->name), facts);
    EXPECT_EQ(&ProjectionForDisplay(facts->displayValue), facts);
  }
}

TEST(ProjectionTable, DisplayValuesAndNames) {
  struct Case {
    const char* display;
    const ProjectionFacts& shown;
  };
  const Case cases[] = {{"", AzimuthalMap()},
                        {"Azimuthal", AzimuthalMap()},
                        {"Miller", MillerMap()},
                        {"azimuthal", MillerMap()},  // the value is compared as written
                        {"Mercator", MillerMap()}};
  for (const Case& c : cases) EXPECT_EQ(&ProjectionForDisplay(c.display), &c.shown) << c.display;
  EXPECT_EQ(ProjectionNamed("Azimuthal"), nullptr);
  EXPECT_EQ(ProjectionNamed(""), nullptr);
  EXPECT_NE(std::string(AzimuthalMap().baseMapFile), MillerMap().baseMapFile);
  EXPECT_NE(std::string(AzimuthalMap().section), MillerMap().section);
}

}  // namespace
}  // namespace tolvane
