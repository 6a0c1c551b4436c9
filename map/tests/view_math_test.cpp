#include "map/ViewMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"

namespace tolvane {
namespace {

MapFrame FrameOf(const ProjectionFacts& map, MapRegion region, int width) {
  MapGeometryState g;
  SetHomeReference(g, 50.8f, 4.35f);
  return MapFrame(map, g, region, width, PictureHeightFor(map, width), 1);
}

TEST(ViewMath, ZoomAboutAPixelKeepsTheMapPointUnderItThere) {
  struct Case {
    const ProjectionFacts* map;
    MapRegion from;
    PixelPoint pixel;
    double factor;
  };
  const Case cases[] = {
      {&AzimuthalMap(), {}, {700, 700}, 2},                  // the middle of the whole map
      {&AzimuthalMap(), {}, {350, 1100}, 1.25},              // off the middle
      {&AzimuthalMap(), {8, {-3000, 5000}}, {10, 20}, 4},    // a corner, deep in
      {&AzimuthalMap(), {16, {200, 300}}, {900, 400}, 0.5},  // out again
      {&MillerMap(), {}, {1000, 300}, 3},                    // the picture half as high
      {&MillerMap(), {32, {1200, 12500}}, {1399, 0}, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map->name) + " zoom " + std::to_string(c.from.zoom) + " by " +
                 std::to_string(c.factor));
    const MapFrame before = FrameOf(*c.map, c.from, 1400);
    const MapFrame after = before.WithRegion(ZoomAbout(before, c.pixel, c.factor));
    EXPECT_NEAR(after.Region().zoom, c.from.zoom * c.factor, 1e-9);
    const PixelPoint moved = after.ToPixels(before.FromPixels(c.pixel));
    EXPECT_NEAR(moved.x, c.pixel.x, 1e-6);
    EXPECT_NEAR(moved.y, c.pixel.y, 1e-6);
  }
}

TEST(ViewMath, TheViewStaysOnTheMapAndInTheZoomRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    MapRegion asked, want;
  };
  const Case cases[] = {
      {{1, {5000, -5000}}, {}},                      // the whole map has its own centre
      {{0.25, {0, 0}}, {}},                          // not smaller than the whole map
      {{1000, {100, 100}}, {kMaxZoom, {100, 100}}},  // not deeper than the range
      {{2, {15000, -30000}}, {2, {11000, -11000}}},  // half the map: the centre within half of it
      {{64, {22000, 0}}, {64, {22000 - 22000 / 64.0, 0}}},
      {{nan, {0, 0}}, {}},
      {{4, {nan, 0}}, {}},
  };
  for (const Case& c : cases) {
    const MapRegion got = ClampRegion(c.asked);
    EXPECT_EQ(got, c.want) << c.asked.zoom << " " << c.asked.centre.x << "," << c.asked.centre.y << " gave "
                           << got.zoom << " " << got.centre.x << "," << got.centre.y;
  }
  // Zooming out past the whole map from deep in lands on the whole map, whatever the pixel.
  const MapFrame deep = FrameOf(AzimuthalMap(), {4, {9000, 9000}}, 1400);
  EXPECT_EQ(ZoomAbout(deep, {0, 0}, 0.1), MapRegion{});
}

TEST(ViewMath, DraggingMovesTheMapWithThePointer) {
  const MapFrame frame = FrameOf(AzimuthalMap(), {8, {1000, 2000}}, 1400);
  const PixelPoint grab{300, 900};
  const MapPoint under = frame.FromPixels(grab);
  const MapFrame panned = frame.WithRegion(PanByPixels(frame, 120, -45));
  const PixelPoint now = panned.ToPixels(under);
  EXPECT_NEAR(now.x, grab.x + 120, 1e-6);
  EXPECT_NEAR(now.y, grab.y - 45, 1e-6);
  // At the whole map there is nowhere to go.
  const MapFrame whole = FrameOf(MillerMap(), {}, 1400);
  EXPECT_EQ(PanByPixels(whole, 500, 500), MapRegion{});
}

TEST(ViewMath, ABoxIsFittedWithItsCornersInViewAndAZoomCentresOnItsPlace) {
  struct Case {
    const ProjectionFacts* map;
    double lat1, lon1, lat2, lon2;
  };
  const Case cases[] = {
      {&AzimuthalMap(), 49.5, 2.5, 53.5, 7.2},  // the Benelux around a home in Brussels
      {&AzimuthalMap(), 35, -12, 60, 30},       // Europe
      {&MillerMap(), 50.5, 2.5, 53.5, 7.2},
      {&MillerMap(), -45, 110, -10, 155},  // Australia
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.map->name) + " " + std::to_string(c.lat1) + "," + std::to_string(c.lon1));
    const MapFrame whole = FrameOf(*c.map, {}, 1400);
    const auto region = FitBox(whole, c.lat1, c.lon1, c.lat2, c.lon2);
    ASSERT_TRUE(region);
    const MapFrame view = whole.WithRegion(*region);
    double spanX = 0, spanY = 0;
    const auto a = view.Forward(c.lat1, c.lon1), b = view.Forward(c.lat2, c.lon2);
    ASSERT_TRUE(a && b);
    for (const PixelPoint& p : {*a, *b}) {
      EXPECT_GE(p.x, -1e-6);
      EXPECT_LE(p.x, view.PixelWidth() + 1e-6);
      EXPECT_GE(p.y, -1e-6);
      EXPECT_LE(p.y, view.PixelHeight() + 1e-6);
    }
    spanX = std::abs(a->x - b->x) / view.PixelWidth();
    spanY = std::abs(a->y - b->y) / view.PixelHeight();
    // Fitted: the box fills the view across or down.
    EXPECT_GT(std::max(spanX, spanY), 0.99);
  }
  const MapFrame whole = FrameOf(AzimuthalMap(), {}, 1400);
  const auto onHome = ZoomOnPlace(whole, 16, 50.8, 4.35);
  ASSERT_TRUE(onHome);
  EXPECT_NEAR(onHome->centre.x, 0, 1e-3);  // the azimuthal map's home is its centre
  EXPECT_NEAR(onHome->centre.y, 0, 1e-3);
  EXPECT_EQ(onHome->zoom, 16);
}

TEST(ViewMath, EachProjectionKeepsItsOwnRegion) {
  ProjectionRegions regions;
  EXPECT_EQ(regions.Of(&MillerMap()), MapRegion{});
  regions.Keep(&AzimuthalMap(), {16, {10, 20}});
  regions.Keep(&MillerMap(), {4, {-5, 5}});
  regions.Keep(&AzimuthalMap(), {64, {1, 2}});
  EXPECT_EQ(regions.Of(&AzimuthalMap()), (MapRegion{64, {1, 2}}));
  EXPECT_EQ(regions.Of(&MillerMap()), (MapRegion{4, {-5, 5}}));
}

}  // namespace
}  // namespace tolvane
