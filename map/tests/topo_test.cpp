/*
 * Checks the overlay that gives the land and ice of the base map the colours of a relief picture.
 * The fixture prepares a session with a home, a random relief and a canvas filled with the default
 * land colour, so that a pixel no longer of that colour was reached by the overlay. The tests go
 * through the question asked first, the progress shown, which canvas pixels may change and which
 * relief pixel each one gets. For the last they compare with a plain reference calculation on the
 * 667-pixel canvas and with a colour ramp on other sizes. The final tests replace the relief by a
 * picture of the user's and look at what a rebuild leaves behind.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/TopoOverlay.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

// The two canvas colours the overlay replaces; a pixel of another colour has to keep it.
constexpr Colour kLand = kDefaultLandColour;
constexpr Colour kWhite = colours::kWhite;

// The whole question is compared, so a change of its wording, spacing or line breaks fails the
// test.
std::string ConfirmationText(const std::string& total) {
  return "This is very complicated.  You have requested a colored topographical map overlay.  To do this, I "
         "have to calculate " +
         total +
         " spatial trigonometric calculations.  It takes a few seconds...\r\n\r\nIf you want to wait that "
         "long, click on OK, otherwise click CANCEL, and I won't do the calculations.";
}

// A relief picture whose every pixel has its own colour, so that which relief pixel reached a canvas pixel
// shows.
void FillRelief(RasterSurface& relief, int width, int height, unsigned seed = 1) {
  relief.SetSizePixels(width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Colour c;
      // Land and white are drawn again: a canvas pixel given one of them would look untouched and
      // would be a target for later relief pixels. The generator is seeded, so each run gets the
      // same picture.
      do c = rng() & 0xFFFFFF;
      while (c == kLand || c == kWhite);
      relief.WritePixel(x, y, c);
    }
}

// Starts with one relief pixel per degree. Clear fills the canvas with the background colour, so
// that colour is set first; a test that resizes the canvas or runs the overlay twice has to clear
// it again.
class TopoTest : public MapSessionTest {
 protected:
  TopoTest() {
    SetHome(42.36f, -71.06f);
    FillRelief(session().reliefPicture, 360, 180);
    session().baseCanvas.SetBackColour(kLand);
    session().baseCanvas.Clear();
  }
};

TEST(FormatGroupedCount, GroupsThousandsAndWritesNothingForZero) {
  struct Row {
    long long value;
    const char* text;
  };
  // 999 and 1000 stand on either side of the first comma; 1234567890 needs three of them.
  for (const Row& r :
       {Row{0, ""}, Row{3, "3"}, Row{999, "999"}, Row{1000, "1,000"}, Row{15000, "15,000"},
        Row{4860000, "4,860,000"}, Row{19440000, "19,440,000"}, Row{1234567890, "1,234,567,890"}}) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(FormatGroupedCount(r.value), r.text);
  }
}

TEST_F(TopoTest, AsksWithTheTotalOfTheReliefPicture) {
  // The total is three calculations for each relief pixel: 1800 x 900 = 1,620,000 pixels give
  // 4,860,000.
  struct Case {
    int width, height;
    const char* total;
  };
  for (const Case& c :
       {Case{1800, 900, "4,860,000"}, Case{3600, 1800, "19,440,000"}, Case{720, 360, "777,600"}}) {
    SCOPED_TRACE(c.total);
    session().reliefPicture.SetSizePixels(c.width, c.height);
    // Messages pile up over the rounds, so they are emptied before each one for the count of 1 to
    // hold. The answer is queued before the call because the question is asked inside it.
    toolkit().messages.clear();
    toolkit().answers.push_back(MessageAnswer::Cancel);
    EXPECT_FALSE(ApplyTopoOverlay(session()));
    ASSERT_EQ(toolkit().messages.size(), 1u);
    EXPECT_EQ(toolkit().messages[0].text, ConfirmationText(c.total));
    EXPECT_EQ(toolkit().messages[0].title, "QRX ...");
    EXPECT_EQ(toolkit().messages[0].style, MessageStyle::OkCancelExclamation);
  }
}

TEST_F(TopoTest, CancelUnticksTheMenuAndLeavesTheMap) {
  session().menus.mnuTopo.SetChecked(true);
  // A deep copy, so that later drawing on the canvas can't change the picture it is compared with.
  const QImage before = session().baseCanvas.Image().copy();
  toolkit().answers.push_back(MessageAnswer::Cancel);
  EXPECT_FALSE(ApplyTopoOverlay(session()));
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
  EXPECT_EQ(session().baseCanvas.Image(), before);
  EXPECT_FALSE(session().progress.Visible());
  // No events were processed, so the overlay had not begun its calculations when it was cancelled.
  EXPECT_EQ(toolkit().eventCalls, 0);
}

// A build with the relief ticked asks before it touches the map: the map shown stays while the question is
// open, and Cancel builds the map without relief.
TEST_F(TopoTest, TheQuestionOfABuildIsAskedWhileTheShownMapStays) {
  WriteCoastlines({});
  WriteSeeds("");
  session().menus.mnuTopo.SetChecked(true);
  // A small map in a colour of its own, so that a resize, a clear or a redraw would make the
  // picture differ.
  RasterSurface& shown = session().visibleMap;
  shown.SetSizePixels(100, 100);
  shown.SetBackColour(MakeColour(10, 20, 30));
  shown.Clear();
  const QImage before = shown.Image().copy();
  bool mapStayed = false;
  // Compared while the question is open, since the finished build may well replace the map
  // afterwards. The flag starts false, so it also fails the test if the question never comes.
  toolkit().onMessage = [&](const HeadlessToolkit::Message& m) {
    if (m.title == "QRX ...") mapStayed = shown.Image() == before;
  };
  toolkit().answers.push_back(MessageAnswer::Cancel);
  ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
  ASSERT_EQ(toolkit().messages.size(), 1u) << toolkit().messages.back().text;
  EXPECT_TRUE(mapStayed);
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
  EXPECT_FALSE(session().progress.Visible());
}

TEST_F(TopoTest, ProgressEveryFiveThousandPixels) {
  session().reliefPicture.SetSizePixels(1800, 900);
  std::vector<std::string> labels;
  // The observer can be told of changes other than the label's, so a label is kept only when it
  // differs from the last one.
  session().progress.AddObserver([&] {
    if (labels.empty() || labels.back() != session().progress.LabelText())
      labels.push_back(session().progress.LabelText());
  });
  EXPECT_TRUE(ApplyTopoOverlay(session()));
  EXPECT_EQ(session().progress.Caption(), "Colored Topographical Calculations");
  EXPECT_EQ(session().progress.Maximum(), 4860000);
  // 5,000 divides the 1,620,000 pixels evenly, so the last update falls on the last pixel and
  // shows the full total.
  EXPECT_EQ(session().progress.Value(), 4860000);
  EXPECT_FALSE(session().progress.Visible());
  // 324 updates, one for every 5,000 relief pixels, which are 15,000 calculations each.
  EXPECT_EQ(toolkit().eventCalls, 1620000 / 5000);
  ASSERT_EQ(labels.size(), 1620000u / 5000 + 1);  // the empty label of a fresh window, then one per update
  EXPECT_EQ(labels[1], "15,000 of 4,860,000 complete.");
  EXPECT_EQ(labels.back(), "4,860,000 of 4,860,000 complete.");
}

TEST_F(TopoTest, OnlyDefaultLandAndWhiteTakeTheRelief) {
  UseMiller();  // the relief covers the whole canvas there, so every pixel is reached
  // A relief finer than the canvas, so that no canvas pixel is missed between two relief pixels.
  FillRelief(session().reliefPicture, 1800, 900);
  RasterSurface& canvas = session().baseCanvas;
  const Colour other = 255, water = kDefaultWaterColour;
  // Five upright stripes: x * 5 / width runs from 0 to 4, so on 667 pixels the land stripe is
  // columns 0 to 133 and white starts at 134.
  const Colour bands[] = {kLand, kWhite, water, colours::kBlack, other};
  for (int y = 0; y < canvas.PixelHeight(); ++y)
    for (int x = 0; x < canvas.PixelWidth(); ++x) canvas.WritePixel(x, y, bands[x * 5 / canvas.PixelWidth()]);
  const QImage before = canvas.Image().copy();
  ASSERT_TRUE(ApplyTopoOverlay(session()));
  for (int y = 0; y < canvas.PixelHeight(); ++y)
    for (int x = 0; x < canvas.PixelWidth(); ++x) {
      const Colour was = FromArgb(before.pixel(x, y)), now = canvas.ReadPixel(x, y);
      // The relief holds neither land nor white, so a target that still shows one of them was not
      // reached.
      if (was == kLand || was == kWhite)
        ASSERT_TRUE(now != kLand && now != kWhite) << x << "," << y;
      else
        ASSERT_EQ(now, was) << x << "," << y;
    }
}

TEST_F(TopoTest, OtherLandColourLeavesOnlyTheIceToColour) {
  // A full build with a land colour of the user's: the overlay still looks for the default land colour, so
  // only the white of the ice (and no land) takes the relief.
  auto boxes = BoxCoastline(10, 10, 40, 60);
  const auto land = BoxCoastline(-30, -60, -10, -30, 1002);
  boxes.insert(boxes.end(), land.begin(), land.end());
  WriteCoastlines(boxes);
  // The seed is the middle of the first box, 10 to 40 by 10 to 60, and makes it the water box. The
  // second box gets no seed and stays land.
  WriteSeeds("25,35\r\n");
  FillRelief(session().reliefPicture, 1800, 900);
  // Written before the build, which takes the land colour from the settings.
  session().WriteIniString("GCMapOptions", "LandColor", "255");
  session().menus.mnuTopo.SetChecked(true);
  ASSERT_TRUE(BuildBaseMap(session()));
  const RasterSurface& canvas = session().baseCanvas;
  EXPECT_GT(CountPixels(canvas, 255), 1000);                  // the land box, never coloured
  EXPECT_GT(CountPixels(canvas, kDefaultWaterColour), 1000);  // the water box
  // The ice seed flooded the rest white: near home every canvas pixel is reached and no white is left
  // there (towards the rim the forward sampling leaves gaps).
  long long whiteInDisc = 0;
  for (int y = 0; y < canvas.PixelHeight(); ++y)
    for (int x = 0; x < canvas.PixelWidth(); ++x) {
      // Distance from the home at the centre, in map units. The canvas reaches 22000 units to each
      // side, so 10000 keeps well inside it.
      const double r = std::hypot(canvas.FromPixelX(x), canvas.FromPixelY(y));
      whiteInDisc += r < 10000 && canvas.ReadPixel(x, y) == kWhite;
    }
  EXPECT_EQ(whiteInDisc, 0);
  EXPECT_TRUE(session().menus.mnuTopo.Checked());
}

// The overlay as the steps read, with the projection's Forward for every relief pixel.
void ReferenceOverlay(const MapGeometryState& geo, const RasterSurface& relief, RasterSurface& canvas) {
  const AzimuthalProjection map(geo);
  const int w = relief.PixelWidth(), h = relief.PixelHeight();
  // Relief pixels per degree, taken from the width for both directions: 1 for a picture 360 wide,
  // 10 for one 3600 wide.
  const double p = w / 360.0;
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) {
      // Column 0 is 180 W and row 0 is 90 N; with 10 pixels per degree, pixel (1800, 900) is 0 N 0
      // E. The casts to float belong to the reference, as rounding can carry a place over the edge
      // of a pixel.
      const auto placed = map.Forward(static_cast<float>(90 - j / p), static_cast<float>(i / p - 180));
      if (!placed) continue;
      // From map units to twips, 10000 of them for 44000 units, and then to pixels of 15 twips.
      // The centre comes to 5000 / 15 = 333.33, so pixel 333. The divisor for y is negative
      // because rows count downwards.
      const double px = (placed->x * 10000 / 44000.0 + 10000 / 2.0) / 15;
      const double py = (placed->y * 10000 / -44000.0 + 10000 / 2.0) / 15;
      const int x = static_cast<int>(std::nearbyint(px)), y = static_cast<int>(std::nearbyint(py));
      const Colour c = canvas.ReadPixel(x, y);
      // The target is read anew for each relief pixel, so the first to arrive keeps the place.
      // That makes the order of the loops, columns outside and rows inside, part of the result.
      if (c == kLand || c == kWhite) canvas.WritePixel(x, y, relief.ReadPixel(i, j));
    }
}

TEST_F(TopoTest, AzimuthalSamplingMatchesTheConversionPixelForPixel) {
  struct Home {
    float latitude, longitude;
  };
  // Besides ordinary places the homes take in both poles, the date line, and latitudes at and just
  // below 75.
  for (const Home& home :
       {Home{0, 0}, Home{42.36f, -71.06f}, Home{-33.87f, 151.21f}, Home{35.68f, 139.69f}, Home{0, 180},
        Home{74.99f, 10}, Home{75, 10}, Home{89.9f, 0}, Home{90, 0}, Home{-90, 0}, Home{-77.85f, 166.67f}}) {
    SCOPED_TRACE(std::to_string(home.latitude) + "," + std::to_string(home.longitude));
    SetHome(home.latitude, home.longitude);
    // Cleared before the copy is taken: relief left from the last home would no longer be a
    // target, and both canvases have to start alike.
    session().baseCanvas.Clear();
    RasterSurface reference = session().baseCanvas;
    ReferenceOverlay(session().mapGeometry, session().reliefPicture, reference);
    ASSERT_TRUE(ApplyTopoOverlay(session(), false));
    EXPECT_EQ(session().baseCanvas.Image(), reference.Image());
  }
}

TEST_F(TopoTest, FirstReliefPixelToReachACanvasPixelKeepsIt) {
  // Near home many relief pixels land on one canvas pixel; once coloured it is no longer a target.
  SetHome(0, 0);
  FillRelief(session().reliefPicture, 3600, 1800, 7);
  ASSERT_TRUE(ApplyTopoOverlay(session(), false));
  // 0 N 0 E is relief pixel (1800, 900), the first of the pixels around it in column-major order that lands
  // on the centre pixel.
  const RasterSurface& relief = session().reliefPicture;
  int firstI = -1, firstJ = -1;
  // Searches one degree to each side in the overlay's own order, column by column, so the first
  // hit is the first arrival. The break leaves just the inner loop; the test of firstI ends the
  // outer one.
  for (int i = 1790; i <= 1810 && firstI < 0; ++i)
    for (int j = 890; j <= 910; ++j) {
      const auto g = AzimuthalProjection(session().mapGeometry)
                         .Forward(static_cast<float>(90 - j / 10.0), static_cast<float>(i / 10.0 - 180));
      if (!g) continue;
      // One pixel is 66 map units, 44000 x 15 / 10000, and 333.33 is the centre, as in the
      // reference calculation.
      if (std::nearbyint(g->x / 66 + 333.33) == 333 && std::nearbyint(-g->y / 66 + 333.33) == 333) {
        firstI = i;
        firstJ = j;
        break;
      }
    }
  // Without a hit the indices are still -1 and must not be used to read the relief.
  ASSERT_GE(firstI, 0);
  EXPECT_EQ(session().baseCanvas.ReadPixel(333, 333), relief.ReadPixel(firstI, firstJ));
}

// On a canvas of another size than 667 every land pixel takes the relief colour of the place it shows,
// interpolated between the relief pixels round it: no pixel is left over, however large the canvas. The
// relief here is a ramp, red rising with the column and green with the row, so the expected colour of a place
// is known (within the whole-number steps of the ramp).
TEST_F(TopoTest, OnOtherCanvasSizesEveryLandPixelTakesTheReliefOfItsPlace) {
  RasterSurface& relief = session().reliefPicture;
  relief.SetSizePixels(360, 180);
  for (int j = 0; j < 180; ++j)
    for (int i = 0; i < 360; ++i) relief.WritePixel(i, j, MakeColour(i * 255 / 359, j * 255 / 179, 0));
  // The ramp read backwards, at one pixel per degree: 0 N 0 E is column 180 and row 90, so red is
  // about 127.9 and green 128.2. The last row, 179, is 89 S, and places farther south take its
  // colour.
  const auto expected = [](double latitude, double longitude) {
    const double i = longitude + 180, j = std::clamp(90 - latitude, 0.0, 179.0);
    return std::pair{i * 255 / 359, j * 255 / 179};
  };
  struct Case {
    bool azimuthal;
    int width, height;
    float homeLat, homeLon;
  };
  // Sizes above 667, an odd one among them, a canvas that is not square, and a home at the south
  // pole.
  for (const Case& c : {Case{true, 2000, 2000, 42.36f, -71.06f}, Case{true, 1001, 1001, -90, 0},
                        Case{false, 2000, 1000, 0, 0}, Case{false, 700, 700, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + (c.azimuthal ? " azimuthal" : " Miller"));
    c.azimuthal ? UseAzimuthal() : UseMiller();
    SetHome(c.homeLat, c.homeLon);
    RasterSurface& canvas = session().baseCanvas;
    canvas.SetSizePixels(c.width, c.height);
    // Fills the resized canvas with land again, so that each pixel outside the water patch starts
    // as a target.
    canvas.Clear();
    // A patch of water keeps its colour.
    for (int y = 10; y < 20; ++y)
      for (int x = c.width / 2; x < c.width / 2 + 10; ++x) canvas.WritePixel(x, y, kDefaultWaterColour);
    ASSERT_TRUE(ApplyTopoOverlay(session(), false));
    const Projection& projection = session().frame.Projection();
    const double pixelUnits = 44000.0 / c.width;
    long long left = 0, checked = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const Colour got = canvas.ReadPixel(x, y);
        if (x >= c.width / 2 && x < c.width / 2 + 10 && y >= 10 && y < 20) {
          EXPECT_EQ(got, kDefaultWaterColour);
          continue;
        }
        const MapPoint point{canvas.FromPixelX(x), canvas.FromPixelY(y)};
        // Leaves out what lies beyond the map's disc and a rim one pixel wide, where a pixel may
        // be only partly on the map.
        if (c.azimuthal && std::hypot(point.x, point.y) > session().mapGeometry.MapRadius - pixelUnits)
          continue;
        // Counted for each pixel that gets here; the costlier comparison of colours below is made
        // for about one in 97, spread over rows and columns.
        left += got == kLand;
        if ((x * 7 + y * 13) % 97 != 0) continue;
        // The canvas reaches 22000 units up and down, but the place is looked up no farther out
        // than 21600, so rows beyond that are expected to show the colour of that edge.
        const auto where = projection.Inverse({point.x, std::clamp(point.y, -21600.0, 21600.0)});
        if (!where || std::abs(where->longitude) > 179) continue;  // the ramp turns at the date line
        const auto [red, green] = expected(where->latitude, where->longitude);
        ++checked;
        EXPECT_NEAR(RedOf(got), red, 2) << x << "," << y;
        EXPECT_NEAR(GreenOf(got), green, 2) << x << "," << y;
        EXPECT_EQ(BlueOf(got), 0) << x << "," << y;
      }
    EXPECT_EQ(left, 0) << "land pixels without relief";
    // Shows that the comparison really ran. One in 200 leaves room for the samples skipped off the
    // disc and near the date line.
    EXPECT_GT(checked, c.width * c.height / 200);
  }
}

TEST_F(TopoTest, ReliefPicturesOfOtherSizes) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{7, 3}, std::pair{360, 360}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    for (bool azimuthal : {true, false}) {
      azimuthal ? UseAzimuthal() : UseMiller();
      FillRelief(session().reliefPicture, w, h);
      session().baseCanvas.Clear();
      ASSERT_TRUE(ApplyTopoOverlay(session(), false));
      const long long coloured =
          static_cast<long long>(session().baseCanvas.PixelWidth()) * session().baseCanvas.PixelHeight() -
          CountPixels(session().baseCanvas, kLand);
      EXPECT_GE(coloured, 1);
      // Each relief pixel lands on one canvas pixel at most, so no more can be coloured than the
      // picture has; several may share one, so fewer is allowed.
      EXPECT_LE(coloured, static_cast<long long>(w) * h);
    }
  }
}

TEST_F(TopoTest, WithoutAReliefPictureItSaysSoAndUnticks) {
  // A surface made without a size stands for a relief that was never loaded.
  session().reliefPicture = RasterSurface();
  session().menus.mnuTopo.SetChecked(true);
  EXPECT_FALSE(ApplyTopoOverlay(session()));
  ASSERT_EQ(toolkit().messages.size(), 1u);
  // A notice with OK alone, not the question: there is nothing to calculate, and unticking keeps
  // the menu in step with the map.
  EXPECT_EQ(toolkit().messages[0].style, MessageStyle::OkExclamation);
  EXPECT_NE(toolkit().messages[0].text.find("Relief.jpg"), std::string::npos);
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
}

// A bitmap header that announces a picture of the given size, with no pixels behind it.
std::string BitmapHeaderOnly(int width, int height) {
  std::string b = "BM";
  // Bitmap numbers are stored low byte first, so 54 becomes the bytes 54, 0, 0, 0.
  const auto u32 = [&](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  const auto u16 = [&](std::uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  // Three bytes a pixel, with each row padded to a multiple of four: a width of 64 gives 192, a
  // width of 1 gives 4.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  // The announced file size: 14 bytes of file header, 40 of picture header and the rows. For 64 x
  // 32 that is 54 + 6144 = 6198, though the text returned holds just the first 54.
  u32(54 + rowBytes * static_cast<std::uint32_t>(height));
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);
  u32(rowBytes * static_cast<std::uint32_t>(height));
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  return b;
}

TEST_F(TopoTest, CustomPictureThatCannotBeUsedKeepsTheCurrentOne) {
  // With coastlines in place a rebuild has its data, so the absence of the map file below tells
  // something.
  WriteCoastlines(BoxCoastline(10, 10, 40, 60));
  const QImage current = session().reliefPicture.Image().copy();
  struct Bad {
    const char* name;
    std::string bytes;
  };
  // Text under a picture's name, an empty file, a header announcing 600,000,000 bytes of pixels,
  // and a modest header whose pixels are absent.
  for (const Bad& bad :
       {Bad{"notes.JPG", "this is not a picture"}, Bad{"empty.BMP", ""},
        Bad{"huge.BMP", BitmapHeaderOnly(20000, 10000)}, Bad{"cut.BMP", BitmapHeaderOnly(64, 32)}}) {
    SCOPED_TRACE(bad.name);
    testing::WriteFileBytes(File(bad.name), bad.bytes);
    toolkit().messages.clear();
    toolkit().openFileAnswers.push_back(File(bad.name));
    ChooseCustomReliefPicture(session());
    ASSERT_EQ(toolkit().messages.size(), 1u);
    EXPECT_NE(toolkit().messages[0].text.find(bad.name), std::string::npos);
    // A picture that fails to load must change neither the relief in memory nor the setting, or
    // the next start would look for the bad file.
    EXPECT_EQ(session().reliefPicture.Image(), current);
    EXPECT_EQ(session().ReadIniString("GCMapOptions", "BaseMap"), "");
    EXPECT_FALSE(std::filesystem::exists(File("GCBaseMap.map")));  // no rebuild
  }
}

TEST_F(TopoTest, OnePixelCustomPictureColoursTheMapWithOneColour) {
  WriteCoastlines(BoxCoastline(10, 10, 40, 60));
  WriteSeeds("");
  QImage tiny(1, 1, QImage::Format_RGB32);
  tiny.fill(QColor(10, 20, 30));
  ASSERT_TRUE(tiny.save(QString::fromStdString(File("tiny.BMP")), "BMP"));
  // Ticked beforehand, so that the rebuild after the choice lays the new relief over the map.
  session().menus.mnuTopo.SetChecked(true);
  toolkit().openFileAnswers.push_back(File("tiny.BMP"));
  ChooseCustomReliefPicture(session());
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "BaseMap"), File("tiny.BMP"));
  EXPECT_EQ(session().reliefPicture.PixelWidth(), 1);
  // A single relief pixel lands on a single canvas pixel, so its colour appears once and does not
  // spread over the map.
  EXPECT_EQ(CountPixels(session().baseCanvas, MakeColour(10, 20, 30)), 1);
  EXPECT_TRUE(std::filesystem::exists(File("GCBaseMap.map")));
}

}  // namespace
}  // namespace tolvane::basemaptest
