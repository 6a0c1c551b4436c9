// The base map of a zoomed view: its land, water, lakes, ice and the disc's outside against the polygons of
// the coastline data, drawn through the map's layers at the view's own pixels.
#include "map/ZoomedBaseMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "map/BaseMap.h"
#include "map/CoastPolygons.h"
#include "map/MapLayers.h"
#include "map/ShownFrame.h"
#include "map/ViewMath.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

// TOLVANE_SOURCE_DIR wins when it is set. Otherwise the root is three parents up from this source:
// map/tests/zoomed_base_map_test.cpp gives map/tests, then map, then the folder that holds map.
std::filesystem::path SourceData() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::filesystem::path root =
      source ? std::filesystem::path(source)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return root / "data";
}

class ZoomedBaseMapTest : public MapSessionTest {
 protected:
  void SetUp() override {
    coast_ = testing::ReadFileBytes((SourceData() / "Mapper.pnt").string());
    // A file that reads as empty counts as missing too. Skipping in SetUp keeps the test bodies
    // from running without a coast.
    if (coast_.empty()) GTEST_SKIP() << "data/Mapper.pnt is missing";
    testing::WriteFileBytes(File("Mapper.pnt"), coast_);
    WriteSeeds(testing::ReadFileBytes((SourceData() / "paintma.txt").string()));
    SetHome(50.8f, 4.35f);
  }
  // The map composed at 700 pixels across on the region of that zoom around a place.
  // The visible map at 700 pixels across, in the shape of the map shown.
  void Fit() {
    RasterSurface& visible = session().visibleMap;
    // The height follows from the facts of the projection shown at this moment, so ShowProjection
    // has to come before Fit.
    visible.SetSizePixels(700, PictureHeightFor(session().frame.Facts(), 700));
    FitFrameToPicture(session(), visible);
  }
  void Compose() {
    // Only the base map layer is composed, so no other layer can paint over the colours the tests
    // read.
    ComposeMap(session(), session().layers.stack.Only({layer_ids::kBaseMap}), session().frame,
               session().visibleMap);
  }
  // The picture is sized first, then the region is set, then the map is drawn. A failed
  // ASSERT_TRUE leaves only this helper, so the calling test carries on with no new picture drawn.
  void ComposeAt(double zoom, double lat, double lon) {
    Fit();
    const auto region = ZoomOnPlace(session().frame, zoom, lat, lon);
    ASSERT_TRUE(region);
    SetRegion(session(), *region);
    Compose();
  }
  Colour At(double lat, double lon) {
    const auto p = session().frame.Forward(lat, lon);
    // A place the projection cannot show reads as kNoPixel. Otherwise the position is truncated,
    // so x = 12.9 reads pixel column 12.
    if (!p) return RasterSurface::kNoPixel;
    return session().visibleMap.ReadPixel(static_cast<int>(p->x), static_cast<int>(p->y));
  }
  std::string coast_;
};

TEST_F(ZoomedBaseMapTest, EveryPixelClearOfTheCoastIsLandOrWaterAsThePolygonsSayOnBothMaps) {
  const CoastPolygons polygons(coast_);
  struct View {
    const char* name;
    double zoom, lat, lon;
  };
  const View views[] = {{"Europe", 16, 50, 10},
                        {"Benelux", 64, 52, 5},
                        {"Great Lakes", 8, 45, -83},
                        {"Antarctic Peninsula", 8, -66, -62}};
  for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap()})
    for (const View& v : views) {
      SCOPED_TRACE(std::string(map->name) + " " + v.name);
      ShowProjection(session(), *map);
      ComposeAt(v.zoom, v.lat, v.lon);
      const RasterSurface& s = session().visibleMap;
      long long checked = 0, wrong = 0;
      // Every seventh pixel is sampled each way. The margin of 3 keeps the 5 by 5 neighbourhood
      // below inside the picture: at x = 3 it spans columns 1 to 5.
      for (int y = 3; y < s.PixelHeight() - 3; y += 7)
        for (int x = 3; x < s.PixelWidth() - 3; x += 7) {
          // One black pixel among the 25 around the sample rules it out, because beside a drawn
          // coastline the pixel and the polygon test may fall on different sides.
          bool clear = true;
          for (int dy = -2; dy <= 2 && clear; ++dy)
            for (int dx = -2; dx <= 2 && clear; ++dx) clear = s.ReadPixel(x + dx, y + dy) != colours::kBlack;
          if (!clear) continue;
          // The half steps take the pixel's centre: pixel (3, 3) is looked up at (3.5, 3.5).
          const auto place =
              session().frame.Projection().Inverse(session().frame.FromPixels({x + 0.5, y + 0.5}));
          ASSERT_TRUE(place);
          const Colour c = s.ReadPixel(x, y);
          const bool land = polygons.IsLand(place->latitude, place->longitude);
          // Water is decided first, so sea south of 60° S is still expected in the water colour.
          // Land at -66 is expected as ice, while land at exactly -60 keeps the land colour.
          const Colour want = !land                   ? kDefaultWaterColour
                              : place->latitude < -60 ? kIceColour
                                                      : kDefaultLandColour;
          ++checked;
          if (c != want) ++wrong;
        }
      // Without a minimum, a view whose samples were all ruled out would pass with wrong at 0. At
      // 700 pixels across a row has 100 samples, so more than 20 rows' worth must be clear.
      EXPECT_GT(checked, 2000);
      EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ZoomedBaseMapTest, NamedPlacesAndTheDiscsOutsideHaveTheirColours) {
  struct Place {
    const char* name;
    double zoom, lat, lon;
    Colour want;
  };
  // The lakes check water enclosed by land, and Isle Royale checks land inside such a lake, one
  // level deeper.
  const Place places[] = {
      {"Brussels", 64, 50.85, 4.35, kDefaultLandColour},
      {"North Sea", 64, 53.5, 3.5, kDefaultWaterColour},
      {"IJsselmeer", 64, 52.8, 5.3, kDefaultWaterColour},
      {"Lake Superior", 8, 47.7, -87.5, kDefaultWaterColour},
      {"Lake Victoria", 16, -1.0, 33.0, kDefaultWaterColour},
      {"Isle Royale", 32, 48.0, -88.9, kDefaultLandColour},
      {"Antarctica", 8, -80, 40, kIceColour},
  };
  for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap()})
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(map->name) + " " + p.name);
      ShowProjection(session(), *map);
      ComposeAt(p.zoom, p.lat, p.lon);
      EXPECT_EQ(At(p.lat, p.lon), p.want);
    }
  // The rim of the disc at 4x: the grey outside, the white ring of the compass ticks, the earth inside.
  ShowProjection(session(), AzimuthalMap());
  const RasterSurface& visible = session().visibleMap;
  Fit();
  SetRegion(session(), {4, {0, 19000}});
  Compose();
  // x stays 0, so the multiples of the rim below step along one vertical line across the disc's
  // edge.
  const auto pixelAt = [&](double y) {
    const PixelPoint p = session().frame.ToPixels({0, y});
    return visible.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const double rim = session().mapGeometry.MapRadius;
  EXPECT_EQ(pixelAt(rim * 1.05), kOutsideDiscColour);
  EXPECT_EQ(pixelAt(rim * 1.01), colours::kWhite);
  const Colour inside = pixelAt(rim * 0.97);
  EXPECT_TRUE(inside == kDefaultLandColour || inside == kDefaultWaterColour || inside == kIceColour);
}

TEST_F(ZoomedBaseMapTest, TheSameViewIsDrawnOnceAndTheOtherProjectionsViewIsKept) {
  ShowProjection(session(), AzimuthalMap());
  ComposeAt(16, 50, 10);
  // Draws are counted relative to this value n. The repeated view leaves n, the Miller view makes
  // it n + 1, and going back to the azimuthal map must leave n + 1, which shows that its picture
  // outlived the Miller draw.
  const long long afterFirst = session().layers.zoomed.draws;
  ComposeAt(16, 50, 10);
  EXPECT_EQ(session().layers.zoomed.draws, afterFirst);
  ShowProjection(session(), MillerMap());
  ComposeAt(16, 50, 10);
  EXPECT_EQ(session().layers.zoomed.draws, afterFirst + 1);
  ShowProjection(session(), AzimuthalMap());
  EXPECT_EQ(session().frame.Region().zoom, 16) << "the azimuthal map comes back at its own zoom";
  // ComposeAt would set the region again, so only Fit and Compose run here and the region that
  // came back with the projection is the one drawn.
  Fit();
  Compose();
  EXPECT_EQ(session().layers.zoomed.draws, afterFirst + 1);
}

}  // namespace
}  // namespace tolvane::basemaptest
