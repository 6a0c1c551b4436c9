#include "map/MapFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "platform/IniFile.h"
#include "platform/RasterSurface.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

MapGeometryState HomeAt(float latitude, float longitude) {
  MapGeometryState g;
  SetHomeReference(g, latitude, longitude);
  return g;
}

TEST(MapFrame, WholeMapPixelsAreTheSurfaceScaleOfTheCanvas) {
  // The frame's pixels must be the very pixels a surface with the map scale draws at, or a layer drawn from
  // the frame would not line up with one drawn through the surface.
  struct Case {
    const ProjectionFacts* map;
    int width, height;
    double lat, lon;
  };
  const Case cases[] = {
      {&AzimuthalMap(), 667, 667, 42, -71},  {&AzimuthalMap(), 2000, 2000, -33.9, 151.2},
      {&MillerMap(), 2000, 1000, 0, 180},    {&MillerMap(), 667, 333, -90, -180},
      {&MillerMap(), 1001, 500, 51.5, -0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map->name) + " " + std::to_string(c.width));
    const MapFrame frame(*c.map, HomeAt(10, 20), {}, c.width, c.height, 1);
    RasterSurface surface;
    surface.SetSizePixels(c.width, c.height);
    const MapScale s = frame.Scale();
    surface.SetScale(s.left, s.top, s.width, s.height);
    EXPECT_EQ(s.left, -22000);
    EXPECT_EQ(s.top, 22000);
    const auto at = frame.Projection().Forward(c.lat, c.lon);
    ASSERT_TRUE(at);
    const auto pixel = frame.Forward(c.lat, c.lon);
    ASSERT_TRUE(pixel);
    EXPECT_NEAR(pixel->x, surface.ToPixelX(at->x), 1e-9);
    EXPECT_NEAR(pixel->y, surface.ToPixelY(at->y), 1e-9);
    const MapPoint back = frame.FromPixels(*pixel);
    EXPECT_NEAR(back.x, at->x, 1e-6);
    EXPECT_NEAR(back.y, at->y, 1e-6);
  }
}

TEST(MapFrame, AZoomedRegionNarrowsThePixelsRoundItsCentre) {
  const MapFrame whole(MillerMap(), HomeAt(0, 0), {}, 2000, 1000, 1);
  const MapFrame zoomed = whole.WithRegion({.zoom = 4, .centre = {-71 * 122.0, 42 * 240.0}});
  // The centre of the region is the centre of the picture; a quarter of the map spans the whole width.
  const auto boston = zoomed.Forward(42, -71);
  ASSERT_TRUE(boston);
  EXPECT_DOUBLE_EQ(boston->x, 1000);
  EXPECT_DOUBLE_EQ(boston->y, 500);
  const PixelPoint left = zoomed.ToPixels({-71 * 122.0 - 5500, 42 * 240.0 + 5500});
  EXPECT_NEAR(left.x, 0, 1e-9);
  EXPECT_NEAR(left.y, 0, 1e-9);
  // A place off the region lies off the picture rather than being left out.
  const auto sydney = zoomed.Forward(-33.9, 151.2);
  ASSERT_TRUE(sydney);
  EXPECT_GT(sydney->x, 2000);
  // Zoom 0 or less is no region: the whole map.
  EXPECT_EQ(whole.WithRegion({.zoom = 0, .centre = {5, 5}}).Region(), MapRegion{});
}

TEST(MapFrame, ReplacingOnePartKeepsTheOthersAndRemakesTheProjection) {
  const MapFrame frame(AzimuthalMap(), HomeAt(42.36f, -71.06f), {.zoom = 2, .centre = {100, 200}}, 800, 800,
                       2);
  const MapFrame moved = frame.WithGeometry(HomeAt(-33.9f, 151.2f));
  EXPECT_EQ(moved.Region(), frame.Region());
  EXPECT_EQ(moved.PixelWidth(), 800);
  EXPECT_EQ(moved.DeviceScale(), 2);
  EXPECT_FALSE(moved == frame);
  // The azimuthal map is drawn round its home: the new home is at the map's origin, the old one is not.
  const auto home = moved.Projection().Forward(-33.9f, 151.2f);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->x, 0);
  EXPECT_EQ(home->y, 0);
  const auto oldHome = moved.Projection().Forward(42.36f, -71.06f);
  ASSERT_TRUE(oldHome);
  EXPECT_GT(std::hypot(oldHome->x, oldHome->y), 10000);

  const MapFrame miller = frame.WithProjection(MillerMap());
  EXPECT_EQ(&miller.Facts(), &MillerMap());
  EXPECT_EQ(miller.Geometry().HomeLatitude, 42.36f);
  EXPECT_DOUBLE_EQ(miller.Projection().Home().x, -71.06f * 122.0);
  EXPECT_TRUE(frame.WithPixels(800, 800, 2) == frame);
  EXPECT_FALSE(frame.WithPixels(801, 800, 2) == frame);
}

TEST(ShownFrame, TheSessionsFrameIsReplacedByEveryChangeOfTheMapShown) {
  HeadlessToolkit toolkit;
  IniFile ini{"unused-tolvane-frame-test.ini"};
  MapSession session{toolkit, ini, "."};

  ShowProjection(session, AzimuthalMap());
  EXPECT_EQ(&session.frame.Facts(), &AzimuthalMap());
  EXPECT_TRUE(session.menus.mnuGreatCircle.Checked());
  EXPECT_FALSE(session.menus.mnuMiller.Checked());

  SetHome(session, 60.17f, 24.94f);
  EXPECT_EQ(session.mapGeometry.HomeLatitude, 60.17f);  // the session's geometry is the frame's
  EXPECT_EQ(session.frame.Geometry().HomeLonRad, static_cast<float>(24.94f * std::numbers::pi / 180));
  EXPECT_EQ(session.frame.Projection().Forward(60.17f, 24.94f)->x, 0);

  ShowProjection(session, MillerMap());
  EXPECT_EQ(&session.frame.Facts(), &MillerMap());
  EXPECT_EQ(session.frame.Geometry().HomeLatitude, 60.17f);
  EXPECT_DOUBLE_EQ(session.frame.Projection().Home().y, 60.17f * 240.0);

  RasterSurface visible;
  visible.SetSizePixels(1200, 600);
  visible.SetDeviceScale(1.5);
  FitFrameToPicture(session, visible);
  EXPECT_EQ(session.frame.PixelWidth(), 1200);
  EXPECT_EQ(session.frame.PixelHeight(), 600);
  EXPECT_EQ(session.frame.DeviceScale(), 1.5);

  SetMapShape(session, -0.985f, 19000);
  EXPECT_EQ(session.frame.Geometry().MapRadius, 19000);
  EXPECT_EQ(session.frame.PixelWidth(), 1200);
}

}  // namespace
}  // namespace tolvane
