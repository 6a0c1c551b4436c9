// Zoomed base maps from 8 times on take their coast from FineCoast.dat: land and water as its shorelines
// say, the whole-world coast below 8 times and whenever the file is missing or damaged, said once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/BaseMap.h"
#include "map/CoastSource.h"
#include "map/FineCoast.h"
#include "map/MapLayers.h"
#include "map/ShownFrame.h"
#include "map/ViewMath.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

std::filesystem::path SourceData() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::filesystem::path root =
      source ? std::filesystem::path(source)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return root / "data";
}

class FineZoomedMapTest : public MapSessionTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Mapper.pnt", "paintma.txt", kFineCoastFileName})
      if (!std::filesystem::exists(SourceData() / name)) GTEST_SKIP() << "data/" << name << " is missing";
    for (const char* name : {"Mapper.pnt", "paintma.txt"})
      std::filesystem::copy_file(SourceData() / name, dir() / name);
    SetHome(50.8f, 4.35f);
  }
  void WithFineCoast() {
    std::filesystem::copy_file(SourceData() / kFineCoastFileName, dir() / kFineCoastFileName);
  }

  // The base map alone at 700 pixels across, zoomed on a place.
  const RasterSurface& ComposeAt(double zoom, double lat, double lon) {
    RasterSurface& visible = session().visibleMap;
    visible.SetSizePixels(700, PictureHeightFor(session().frame.Facts(), 700));
    FitFrameToPicture(session(), visible);
    const auto region = ZoomOnPlace(session().frame, zoom, lat, lon);
    EXPECT_TRUE(region);
    if (region) SetRegion(session(), *region);
    ComposeMap(session(), session().layers.stack.Only({layer_ids::kBaseMap}), session().frame, visible);
    return visible;
  }
};

TEST_F(FineZoomedMapTest, From8TimesEveryPixelClearOfTheCoastIsLandOrWaterAsTheFineShorelinesSay) {
  WithFineCoast();
  FineCoast fine(dir() / kFineCoastFileName);
  struct View {
    const char* name;
    double zoom, lat, lon;
  };
  const View views[] = {{"Benelux", 64, 52.3, 4.9},
                        {"Zeeland", 128, 51.55, 3.9},
                        {"Great Lakes", 8, 45, -83},
                        {"Norway, the pole in view", 8, 66, 15}};
  for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap()})
    for (const View& v : views) {
      SCOPED_TRACE(std::string(map->name) + " " + v.name);
      ShowProjection(session(), *map);
      const RasterSurface& s = ComposeAt(v.zoom, v.lat, v.lon);
      long long checked = 0, wrong = 0, land = 0;
      for (int y = 3; y < s.PixelHeight() - 3; y += 7)
        for (int x = 3; x < s.PixelWidth() - 3; x += 7) {
          bool clear = true;
          for (int dy = -2; dy <= 2 && clear; ++dy)
            for (int dx = -2; dx <= 2 && clear; ++dx) clear = s.ReadPixel(x + dx, y + dy) != colours::kBlack;
          if (!clear) continue;
          const auto place =
              session().frame.Projection().Inverse(session().frame.FromPixels({x + 0.5, y + 0.5}));
          ASSERT_TRUE(place);
          const auto landAt = [&](double px, double py) {
            const auto p = session().frame.Projection().Inverse(session().frame.FromPixels({px, py}));
            return p && fine.IsLand(p->latitude, p->longitude).value();
          };
          const bool isLand = landAt(x + 0.5, y + 0.5);
          ++checked;
          land += isLand ? 1 : 0;
          if (s.ReadPixel(x, y) == (isLand ? kDefaultLandColour : kDefaultWaterColour)) continue;
          // A lake or islet too small to trace takes the colour round it: the ground 4 pixels off each way
          // (past a ring under two pixels of the view's finest scale, where the scale is twice as coarse).
          const Colour round = landAt(x - 3.5, y + 0.5) ? kDefaultLandColour : kDefaultWaterColour;
          const bool tooSmall = s.ReadPixel(x, y) == round &&
                                landAt(x + 4.5, y + 0.5) == (round == kDefaultLandColour) &&
                                landAt(x + 0.5, y - 3.5) == (round == kDefaultLandColour) &&
                                landAt(x + 0.5, y + 4.5) == (round == kDefaultLandColour);
          if (!tooSmall) ++wrong;
        }
      EXPECT_GT(checked, 2000);
      EXPECT_GT(land, checked / 10);
      EXPECT_LT(land, checked * 9 / 10);
      EXPECT_EQ(wrong, 0);
    }
  EXPECT_TRUE(toolkit().messages.empty());
}

TEST_F(FineZoomedMapTest, BelowEightTimesTheWholeWorldCoast) {
  WithFineCoast();
  const GeoBox benelux{50.4, 2.2, 53.8, 7.8};
  const auto world = WholeWorldCoast(session());
  ASSERT_TRUE(world);
  EXPECT_EQ(CoastSourceFor(session(), benelux, 1), world);
  EXPECT_EQ(CoastSourceFor(session(), benelux, 7.9), world);
  const auto fine = CoastSourceFor(session(), benelux, 8);
  EXPECT_NE(fine, world);
  EXPECT_EQ(CoastSourceFor(session(), benelux, 64), fine) << "one source, so a held picture is found again";
  // The Westerschelde, which the whole-world coast has as land.
  for (const GeoPoint& p : {GeoPoint{51.40, 3.60}, GeoPoint{51.35, 4.15}}) {
    EXPECT_FALSE(fine->IsLand(p.latitude, p.longitude)) << p.latitude << "," << p.longitude;
    EXPECT_TRUE(world->IsLand(p.latitude, p.longitude)) << p.latitude << "," << p.longitude;
  }
}

// Black pixels 8-connected to none outside a 2 x 2 square: a shoreline too small to show but as a dot.
long long OutlineDots(const RasterSurface& s) {
  const auto black = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < s.PixelWidth() && y < s.PixelHeight() &&
           s.ReadPixel(x, y) == colours::kBlack;
  };
  long long dots = 0;
  for (int y = 0; y + 1 < s.PixelHeight(); ++y)
    for (int x = 0; x + 1 < s.PixelWidth(); ++x) {
      if (!black(x, y) || black(x - 1, y) || black(x - 1, y - 1) || black(x, y - 1) || black(x + 1, y - 1))
        continue;  // counted once, from its first pixel
      bool alone = true;
      for (int dy = -1; dy <= 2 && alone; ++dy)
        for (int dx = -1; dx <= 2 && alone; ++dx)
          if ((dx < 0 || dx > 1 || dy < 0 || dy > 1) && black(x + dx, y + dy)) alone = false;
      dots += alone ? 1 : 0;
    }
  return dots;
}

// The lakes of Finland at 8 times: with the view's pixel scale the rings under two pixels are not traced
// (no dots), larger lakes are (their outlines and their water are there).
TEST_F(FineZoomedMapTest, LakesUnderTwoPixelsAcrossAreNotTraced) {
  WithFineCoast();
  for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap()}) {
    SCOPED_TRACE(map->name);
    ShowProjection(session(), *map);
    const RasterSurface& s = ComposeAt(8, 62.5, 26);
    const GeoBox box = BoxInView(session().frame);
    // 700 pixels for the whole map, at 8 times: about 7.8 km a pixel along the disc's radius (322 pixels for
    // 20,000 km), and on the Miller map 7.16 cos(latitude) along the parallels (finer than its 4.6
    // north-south there).
    ASSERT_TRUE(box.kmPerPixel);
    EXPECT_NEAR(box.kmPerPixel({62.5, 26}), map == &AzimuthalMap() ? 7.8 : 3.3, 0.3);
    const long long dots = OutlineDots(s);
    long long water = 0;
    for (int y = 0; y < s.PixelHeight(); ++y)
      for (int x = 0; x < s.PixelWidth(); ++x) water += s.ReadPixel(x, y) == kDefaultWaterColour ? 1 : 0;
    // Drawn without the scale, the same view has the dots.
    RasterSurface all;
    all.SetSizePixels(s.PixelWidth(), s.PixelHeight());
    const MapScale scale = session().frame.Scale();
    all.SetScale(scale.left, scale.top, scale.width, scale.height);
    all.SetBackColour(colours::kWhite);
    all.Clear();
    all.SetForeColour(colours::kBlack);
    GeoBox unscaled = box;
    unscaled.kmPerPixel = nullptr;
    DrawCoastSource(session().frame, *CoastSourceFor(session(), box, 8), unscaled, all, 0);
    // Left: the dots of rings a little over two pixels, their bounds turned by the map.
    EXPECT_LT(dots * 3, OutlineDots(all));
    EXPECT_GT(OutlineDots(all), 100);
    // The larger lakes keep their outlines, and lakes and sea their water.
    const auto blackOf = [](const RasterSurface& r) {
      long long n = 0;
      for (int y = 0; y < r.PixelHeight(); ++y)
        for (int x = 0; x < r.PixelWidth(); ++x) n += r.ReadPixel(x, y) == colours::kBlack ? 1 : 0;
      return n;
    };
    EXPECT_GT(blackOf(s), blackOf(all) * 7 / 10);
    EXPECT_GT(water, s.PixelWidth() * s.PixelHeight() / 20);
  }
}

// Without a usable file the zoomed map is the whole-world one, with one message however often it is drawn.
TEST_F(FineZoomedMapTest, AMissingOrDamagedFileGivesTheWholeWorldCoastAndOneMessage) {
  const std::string damaged =
      testing::ReadFileBytes((SourceData() / kFineCoastFileName).string()).substr(0, 4096);
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "damaged");
    Reset();
    SetHome(50.8f, 4.35f);
    if (!missing) testing::WriteFileBytes(File(kFineCoastFileName), damaged);
    for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap(), &AzimuthalMap()}) {
      ShowProjection(session(), *map);
      const RasterSurface& s = ComposeAt(64, 52.3, 4.9);
      EXPECT_EQ(s.ReadPixel(s.PixelWidth() / 2, s.PixelHeight() / 2), kDefaultLandColour) << "near Amsterdam";
    }
    EXPECT_EQ(CoastSourceFor(session(), GeoBox{50.4, 2.2, 53.8, 7.8}, 64), WholeWorldCoast(session()));
    ASSERT_EQ(toolkit().messages.size(), 1u);
    const std::string& text = toolkit().messages[0].text;
    EXPECT_NE(text.find(missing ? "'FineCoast.dat' was not found" : "'FineCoast.dat' is damaged"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("whole-world"), std::string::npos) << text;
    std::filesystem::remove(File(kFineCoastFileName));
  }
}

}  // namespace
}  // namespace tolvane::basemaptest
