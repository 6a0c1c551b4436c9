// A base map built on a canvas of another pixel size shows the same land and water as the 667-pixel one.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "map/BaseMap.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

class BaseMapSizeTest : public MapSessionTest {
 protected:
  // Land (with the ice), water or nothing clear (a coastline within `reach` pixels, or another colour).
  static int Kind(const RasterSurface& s, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (s.ReadPixel(x + dx, y + dy) == colours::kBlack) return 0;
    const Colour c = s.ReadPixel(x, y);
    if (c == kDefaultLandColour || c == colours::kWhite) return 1;
    if (c == kDefaultWaterColour) return 2;
    return 0;
  }
  // The repository's coastlines and water seeds in the program folder; false when they are not there.
  bool UseShippedMapData() {
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    const std::filesystem::path data =
        (source ? std::filesystem::path(source)
                : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path()) /
        "data";
    const std::string coast = testing::ReadFileBytes((data / "Mapper.pnt").string());
    const std::string seeds = testing::ReadFileBytes((data / "paintma.txt").string());
    if (coast.empty() || seeds.empty()) return false;
    testing::WriteFileBytes(File("Mapper.pnt"), coast);
    WriteSeeds(seeds);
    return true;
  }
};

TEST_F(BaseMapSizeTest, ThreeTimesTheCanvasShowsTheSameLandAndWater) {
  if (!UseShippedMapData()) GTEST_SKIP() << "data/Mapper.pnt or data/paintma.txt is missing";

  for (const bool azimuthal : {true, false}) {
    SCOPED_TRACE(azimuthal ? "azimuthal" : "Miller");
    azimuthal ? UseAzimuthal() : UseMiller();
    SetHome(42.36f, -71.06f);
    session().baseCanvas.SetSizePixels(667, 667);
    ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
    const RasterSurface small = session().baseCanvas;
    session().baseCanvas.SetSizePixels(3 * 667, 3 * 667);
    ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
    const RasterSurface& large = session().baseCanvas;
    ASSERT_EQ(large.PixelWidth(), 2001);

    long long compared = 0, agreed = 0, water = 0;
    for (int y = 3; y < 664; y += 2)
      for (int x = 3; x < 664; x += 2) {
        const int a = Kind(small, x, y, 2);
        const int b = Kind(large, 3 * x + 1, 3 * y + 1, 6);
        if (a == 0 || b == 0) continue;
        ++compared;
        agreed += a == b;
        water += a == 2;
      }
    EXPECT_GT(compared, 50000);
    EXPECT_GT(water, compared / 3);  // the seas are filled at both sizes
    EXPECT_GE(100.0 * agreed / compared, 99.0) << agreed << " of " << compared;
  }
}

// The window's base map at the size shown: drawn beside the canvas, which it leaves as it was, with the same
// land and water; the relief taken at every land pixel, however fine.
TEST_F(BaseMapSizeTest, AtTheShownSizeTheMapIsDrawnBesideTheCanvasWithTheSameLandAndWater) {
  if (!UseShippedMapData()) GTEST_SKIP() << "data/Mapper.pnt or data/paintma.txt is missing";
  const Colour relief = MakeColour(200, 30, 150);
  session().reliefPicture.SetSizePixels(360, 180);
  session().reliefPicture.SetBackColour(relief);
  session().reliefPicture.Clear();

  const struct {
    bool azimuthal;
    int width, height;
    double deviceScale;
  } cases[] = {{true, 1100, 1100, 2}, {false, 1334, 667, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.azimuthal ? "azimuthal" : "Miller");
    c.azimuthal ? UseAzimuthal() : UseMiller();
    SetHome(42.36f, -71.06f);
    session().menus.mnuTopo.SetChecked(false);
    ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
    const RasterSurface canvas = session().baseCanvas;
    const long long dateLine = session().CoastlinePreviousX;
    RasterSurface shown;
    ASSERT_TRUE(BuildBaseMapAtSize(session(), shown, c.width, c.height, c.deviceScale));
    EXPECT_TRUE(session().baseCanvas.Image() == canvas.Image()) << "the canvas is left as it was";
    EXPECT_EQ(session().CoastlinePreviousX, dateLine);
    ASSERT_EQ(shown.PixelWidth(), c.width);
    ASSERT_EQ(shown.PixelHeight(), c.height);
    EXPECT_DOUBLE_EQ(shown.ScaleWidth(), canvas.ScaleWidth());

    const double kx = c.width / 667.0, ky = c.height / 667.0;
    long long compared = 0, agreed = 0, water = 0;
    for (int y = 3; y < 664; y += 2)
      for (int x = 3; x < 664; x += 2) {
        const int a = Kind(canvas, x, y, 2);
        const int b = Kind(shown, static_cast<int>(kx * x), static_cast<int>(ky * y), 6);
        if (a == 0 || b == 0) continue;
        ++compared;
        agreed += a == b;
        water += a == 2;
      }
    EXPECT_GT(compared, 40000);
    EXPECT_GT(water, compared / 3);
    EXPECT_GE(100.0 * agreed / compared, 99.0) << agreed << " of " << compared;

    // With the relief ticked no land pixel keeps the land colour, and no water takes the relief.
    session().menus.mnuTopo.SetChecked(true);
    RasterSurface coloured;
    ASSERT_TRUE(BuildBaseMapAtSize(session(), coloured, c.width, c.height, c.deviceScale));
    long long land = 0, wet = 0, tinted = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Clear of the disc's rim, which the inverse leaves alone.
        if (c.azimuthal && std::hypot(coloured.FromPixelX(x), coloured.FromPixelY(y)) > 19900) continue;
        const Colour p = coloured.ReadPixel(x, y);
        land += p == kDefaultLandColour;
        tinted += p == relief;
        wet += shown.ReadPixel(x, y) == kDefaultWaterColour && p != kDefaultWaterColour;
      }
    EXPECT_EQ(land, 0);
    EXPECT_EQ(wet, 0);
    EXPECT_GT(tinted, static_cast<long long>(c.width) * c.height / 10);
  }
  EXPECT_TRUE(toolkit().messages.empty()) << "nothing asked";
}

// A picture's own base map built beside the shown one: the same as a build at that size, and the shown
// pictures and the date-line memory as they were; nothing without the data files.
TEST_F(BaseMapSizeTest, APictureOfItsOwnSizeLeavesTheShownMapAlone) {
  if (!UseShippedMapData()) GTEST_SKIP() << "data/Mapper.pnt or data/paintma.txt is missing";
  UseMiller();
  SetHome(60.17f, 24.94f);
  RasterSurface& canvas = session().baseCanvas;
  canvas.SetSizePixels(667, 667);
  canvas.SetBackColour(kDefaultWaterColour);
  canvas.Clear();
  session().visibleMap.SetSizePixels(500, 250);
  session().visibleMap.SetBackColour(colours::kWhite);
  session().visibleMap.Clear();
  session().CoastlinePreviousX = 1234;
  const QImage shown = canvas.Image().copy(), visible = session().visibleMap.Image().copy();

  RasterSurface built;
  ASSERT_TRUE(BuildBaseMapAtSize(session(), built, 1200, 600, 1));
  ASSERT_EQ(built.PixelWidth(), 1200);
  ASSERT_EQ(built.PixelHeight(), 600);
  EXPECT_EQ(canvas.Image(), shown);
  EXPECT_EQ(canvas.WidthTwips(), 667 * 15);
  EXPECT_EQ(session().visibleMap.Image(), visible);
  EXPECT_EQ(session().CoastlinePreviousX, 1234);

  canvas.SetSizePixels(1200, 600);
  ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
  EXPECT_EQ(built.Image(), canvas.Image());

  std::filesystem::remove(File("paintma.txt"));
  RasterSurface none;
  EXPECT_FALSE(BuildBaseMapAtSize(session(), none, 1200, 600, 1));
  EXPECT_TRUE(none.Image().isNull());
}

}  // namespace
}  // namespace tolvane::basemaptest
