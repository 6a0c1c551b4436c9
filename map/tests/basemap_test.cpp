#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

constexpr Colour kBlack = colours::kBlack;
constexpr Colour kWhite = colours::kWhite;

class BaseMapTest : public MapSessionTest {
 protected:
  BaseMapTest() {
    SetHome(0, 0);
    WriteSeeds("");
  }
  QImage Build(const BaseMapBuildOptions& options = {}) {
    EXPECT_TRUE(BuildBaseMap(session(), options));
    return session().baseCanvas.Image().copy();
  }
  // The position of a point on the map shown, as the coastline drawer places it.
  bool Position(double latitude, double longitude, double& x, double& y) {
    if (&session().frame.Facts() == &AzimuthalMap()) {
      const auto p = AzimuthalProjection(session().mapGeometry).Forward(latitude, longitude);
      if (!p) return false;
      x = p->x;
      y = p->y;
      return true;
    }
    x = longitude * 122;
    y = latitude * 240;
    return true;
  }
  Colour At(double latitude, double longitude) {
    double x = 0, y = 0;
    if (!Position(latitude, longitude, x, y)) return RasterSurface::kNoPixel;
    return CanvasAt(x, y);
  }
};

TEST_F(BaseMapTest, MissingDataFilesGiveTheirMessagesAndTheBuildGoesOn) {
  std::filesystem::remove(File("paintma.txt"));
  for (bool azimuthal : {true, false}) {
    SCOPED_TRACE(azimuthal ? "azimuthal" : "miller");
    azimuthal ? UseAzimuthal() : UseMiller();
    toolkit().messages.clear();
    Build();
    ASSERT_EQ(toolkit().messages.size(), 2u);
    EXPECT_EQ(toolkit().messages[0].text, "The databse file 'Mapper.pnt' not found.");
    EXPECT_EQ(toolkit().messages[1].text, "The databse file 'paintma.txt' not found.");
    for (const auto& m : toolkit().messages) {
      EXPECT_EQ(m.style, MessageStyle::OkExclamation);
      EXPECT_EQ(m.title, kProgramTitle);
    }
    // Land fill and ice happened: the ice seed floods the one land region there is.
    EXPECT_EQ(CanvasAt(0, 0), kWhite);
    EXPECT_TRUE(std::filesystem::exists(File((azimuthal ? AzimuthalMap() : MillerMap()).baseMapFile)));
  }
}

TEST_F(BaseMapTest, CoastlineFileIsFoundWithoutRegardToCase) {
  testing::WriteFileBytes(File("MAPPER.PNT"), PntBytes(BoxCoastline(10, 10, 20, 20)));
  UseMiller();
  Build();
  EXPECT_TRUE(toolkit().messages.empty());
  EXPECT_EQ(At(10, 15), kBlack);
}

TEST_F(BaseMapTest, EmptyOrShortCoastlineFileDrawsNothingAndSaysNothing) {
  for (const std::string& bytes : {std::string(), std::string("\x01\x02\x03\x04\x05", 5)}) {
    SCOPED_TRACE(bytes.size());
    testing::WriteFileBytes(File("Mapper.pnt"), bytes);
    UseMiller();
    const QImage image = Build();
    EXPECT_TRUE(toolkit().messages.empty());
    EXPECT_EQ(CountPixels(session().baseCanvas, kBlack), 0);
  }
}

TEST_F(BaseMapTest, PartialRecordAtTheEndIsIgnored) {
  const auto records = BoxCoastline(10, 10, 20, 20);
  for (bool azimuthal : {true, false}) {
    SCOPED_TRACE(azimuthal ? "azimuthal" : "miller");
    azimuthal ? UseAzimuthal() : UseMiller();
    WriteCoastlines(records);
    const QImage whole = Build();
    for (int extra = 1; extra < 6; ++extra) {
      // The bytes of a record that would draw a line far across the map if it were read.
      std::string bytes = PntBytes(records) + PntBytes({{1, -60 * 60, -120 * 60}}).substr(0, extra);
      testing::WriteFileBytes(File("Mapper.pnt"), bytes);
      EXPECT_EQ(Build(), whole) << extra << " extra bytes";
    }
  }
}

TEST_F(BaseMapTest, FirstRecordStartsWithADot) {
  WriteCoastlines({{1001, 30 * 60, 40 * 60}});
  for (bool azimuthal : {true, false}) {
    SCOPED_TRACE(azimuthal ? "azimuthal" : "miller");
    azimuthal ? UseAzimuthal() : UseMiller();
    Build();
    EXPECT_EQ(At(30, 40), kBlack);
    // Only the dot and, on the azimuthal map, the two circles are black.
    if (!azimuthal) {
      EXPECT_EQ(CountPixels(session().baseCanvas, kBlack), 1);
    }
  }
}

TEST_F(BaseMapTest, AzimuthalCoastlineFollowsTheCapEdgeAroundTheAntipode) {
  // Along the equator through 180 E, the antipode of home: points within 2.56 degrees of it are rejected and
  // drawn on the edge of the rejected cap instead, joined along that edge.
  std::vector<PntRecord> line;
  for (int lon = 170; lon <= 190; ++lon)
    line.push_back({line.empty() ? 1001 : 1, 0, (lon > 180 ? lon - 360 : lon) * 60});
  WriteCoastlines(line);
  Build();
  EXPECT_EQ(At(0, 177), kBlack);
  EXPECT_EQ(At(0, -177), kBlack);
  // Nothing runs straight through home, along the middle row of the canvas.
  const RasterSurface& s = session().baseCanvas;
  for (int px = 333 - 280; px <= 333 + 280; ++px) EXPECT_NE(s.ReadPixel(px, 333), kBlack) << px;
  // The cap's edge (19731 km) at the bearing of the rejected points is drawn.
  EXPECT_EQ(CanvasAt(19731, 0), kBlack);
}

// Regression (2026-12-18): a coastline that entered the rejected cap was left open there, and the land leaked
// into the ring at the rim: from Wellington, Eurasia and Africa were flooded with the water colour.
TEST_F(BaseMapTest, LandReachingIntoTheAntipodalCapIsNotFlooded) {
  WriteCoastlines(BoxCoastline(-20, 150, 20, 178));  // its eastern edge crosses the cap around 0 N 180 E
  WriteSeeds("0,90\r\n-45,-100\r\n");
  Build();
  EXPECT_EQ(At(0, 165), kDefaultLandColour);
  EXPECT_EQ(At(10, 176), kDefaultLandColour);
  EXPECT_NE(At(0, 90), kDefaultLandColour);  // the ocean took the seeds (and, with no Antarctica, the ice)
}

TEST_F(BaseMapTest, MillerCoastlineIsCutAtTheDateLine) {
  WriteCoastlines(
      {{1001, 10 * 60, 178 * 60}, {1, 10 * 60, 179 * 60}, {1, 20 * 60, -179 * 60}, {1, 20 * 60, -178 * 60}});
  UseMiller();
  Build();
  const RasterSurface& s = session().baseCanvas;
  // The line runs to the right edge, towards x = 23000 at the latitude of the point past the date line.
  bool rightEdge = false;
  for (int py = 280; py < 300; ++py) rightEdge = rightEdge || s.ReadPixel(s.PixelWidth() - 1, py) == kBlack;
  EXPECT_TRUE(rightEdge);
  // And continues from x = -23000 at 20 N to 178 W.
  EXPECT_EQ(CanvasAt(-21900, 20 * 240), kBlack);
  EXPECT_EQ(CanvasAt(-21760, 20 * 240), kBlack);
  // Nothing runs across the map.
  for (int x = -20000; x <= 20000; x += 500) EXPECT_NE(CanvasAt(x, 15 * 240), kBlack) << x;
  EXPECT_EQ(session().CoastlinePreviousX, -21716);
}

TEST_F(BaseMapTest, MillerDateLineMemoryCarriesOverToTheNextBuild) {
  // A file that starts in the middle of a polyline (pen code 1): its first point is checked against the
  // last x of the previous build.
  UseMiller();
  WriteCoastlines({{1001, 10 * 60, 170 * 60}, {1, 10 * 60, 175 * 60}});
  Build();
  ASSERT_EQ(session().CoastlinePreviousX, 21350);
  WriteCoastlines({{1, 30 * 60, -175 * 60}, {1, 30 * 60, -170 * 60}});
  Build();
  // The first point was replaced by the left edge point: the line comes from the edge.
  EXPECT_EQ(CanvasAt(-21900, 30 * 240), kBlack);
}

TEST_F(BaseMapTest, SeedsPaintTheirRegionsUntilALineThatIsNoSeed) {
  WriteCoastlines([] {
    auto r = BoxCoastline(5, -36, 16, -24);
    for (auto& b : {BoxCoastline(35, -36, 46, -24), BoxCoastline(-30, 50, -15, 70)})
      r.insert(r.end(), b.begin(), b.end());
    return r;
  }());
  WriteSeeds("\r\nno comma here\r\n10.5,-30\r\n-22.5,60\nabc,def\r\n40,-30\r\n");
  struct Case {
    bool azimuthal;
    Colour boxA, boxC, boxB, outside;
  };
  const Colour water = kDefaultWaterColour;
  // The azimuthal seeds must be numbers: "abc,def" ends the pass. The Miller seeds read leading numbers, so
  // it seeds 0 N 0 E and the pass goes on. The ice seed then floods the region around the boxes white.
  for (const Case& c :
       {Case{true, water, water, kDefaultLandColour, kWhite}, Case{false, water, water, water, kWhite}}) {
    SCOPED_TRACE(c.azimuthal ? "azimuthal" : "miller");
    c.azimuthal ? UseAzimuthal() : UseMiller();
    Build();
    EXPECT_EQ(At(10.5, -30), c.boxA);
    EXPECT_EQ(At(-22.5, 60), c.boxC);
    EXPECT_EQ(At(40, -30), c.boxB);
    EXPECT_EQ(At(-40, -100), c.outside);
  }
}

TEST_F(BaseMapTest, SeedInTheAntipodalCapIsSkipped) {
  WriteCoastlines(BoxCoastline(-10, 80, 10, 100));
  WriteSeeds("0,180\r\n");
  Build();
  EXPECT_EQ(CountPixels(session().baseCanvas, kDefaultWaterColour), 0);
  WriteSeeds("0,90\r\n");
  Build();
  EXPECT_EQ(At(0, 90), kDefaultWaterColour);
}

TEST_F(BaseMapTest, AzimuthalSeedsNextToACoastlineOrNearTheCapAreLeftOut) {
  // A lake of 2 x 2 degrees (about 3 x 3 pixels inside): a seed in its middle lies within two pixels of its
  // shore.
  WriteCoastlines(BoxCoastline(-1, 29, 1, 31));
  WriteSeeds("0,30\r\n");
  Build();
  EXPECT_EQ(At(0, 30), kDefaultLandColour) << "a seed beside a coastline is not used";
  // A seed 174 degrees of arc from home: outside the rejected cap, but close enough to it to be left out. It
  // lies on land here, which a seed that is used floods and the polygons' own seeds leave alone.
  WriteCoastlines(BoxCoastline(-30, 60, 30, 176));
  WriteSeeds("0,174\r\n");
  Build();
  EXPECT_EQ(At(0, 90), kDefaultLandColour);
  WriteSeeds("0,160\r\n");
  Build();
  EXPECT_EQ(At(0, 90), kDefaultWaterColour);
}

TEST(SeedNumbers, StrictAndLeadingReaders) {
  struct Row {
    const char* text;
    std::optional<float> strict;
    std::optional<double> leading;
  };
  const Row rows[] = {
      {"10.5", 10.5f, 10.5},
      {" -30 ", -30.0f, -30.0},
      {"+5", 5.0f, 5.0},
      {"1e2", 100.0f, 100.0},
      {".5", 0.5f, 0.5},
      {"-.5", -0.5f, -0.5},
      {"", std::nullopt, 0.0},
      {"abc", std::nullopt, 0.0},
      {"10.5abc", std::nullopt, 10.5},
      {"1e3x", std::nullopt, 1000.0},
      {"1e", std::nullopt, 1.0},
      {"inf", std::nullopt, 0.0},
      {"nan", std::nullopt, 0.0},
      {"0x10", std::nullopt, 0.0},
      {"1.2.3", std::nullopt, 1.2},
      {"--1", std::nullopt, 0.0},
      {"+-1", std::nullopt, 0.0},
      {"1e39", std::nullopt, 1e39},  // past a 32-bit float
      {"1e999", std::nullopt, std::nullopt},
      {"1e-999", 0.0f, 0.0},
      {"3,5", std::nullopt, 3.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ParseSeedNumber(r.text), r.strict);
    EXPECT_EQ(LeadingSeedNumber(r.text), r.leading);
  }
}

TEST_F(BaseMapTest, FillFromACoastlinePixelRecoloursOnlyTheLine) {
  WriteCoastlines(BoxCoastline(10, 10, 40, 60));
  UseMiller();
  Build();
  RasterSurface& s = session().baseCanvas;
  const long long black = CountPixels(s, kBlack);
  const long long land = CountPixels(s, kDefaultLandColour);
  ASSERT_GT(black, 100);
  const double px = s.ToPixelX(30 * 122), py = s.ToPixelY(10 * 240);
  ASSERT_EQ(s.ReadPixel(static_cast<int>(std::nearbyint(px)), static_cast<int>(std::nearbyint(py))), kBlack);
  FloodFillAt(px, py, kDefaultWaterColour, s);
  EXPECT_EQ(CountPixels(s, kBlack), 0);
  EXPECT_EQ(CountPixels(s, kDefaultWaterColour), black);
  EXPECT_EQ(CountPixels(s, kDefaultLandColour), land);
}

TEST(FloodFillAt, RoundsHalfToEvenAndIgnoresSeedsOffThePicture) {
  RasterSurface s;
  s.SetSizePixels(4, 1);
  s.SetBackColour(kWhite);
  s.Clear();
  s.WritePixel(1, 0, kBlack);
  s.WritePixel(3, 0, kBlack);
  FloodFillAt(2.5, 0, 255, s);  // 2.5 rounds to 2: a white pixel between two black ones
  EXPECT_EQ(s.ReadPixel(2, 0), 255u);
  EXPECT_EQ(s.ReadPixel(0, 0), kWhite);
  FloodFillAt(0.5, 0, 255, s);  // 0.5 rounds to 0
  EXPECT_EQ(s.ReadPixel(0, 0), 255u);
  for (double bad : {-1.0, 4.0, 1e300, -1e300, std::nan(""), static_cast<double>(INFINITY)})
    FloodFillAt(bad, bad, 0, s);
  EXPECT_EQ(s.ReadPixel(1, 0), kBlack);
}

TEST_F(BaseMapTest, AzimuthalDiscRingAndGreyOutside) {
  WriteCoastlines(BoxCoastline(10, 10, 40, 60));
  Build();
  EXPECT_EQ(session().baseCanvas.ReadPixel(1, 1), kOutsideDiscColour);
  EXPECT_EQ(session().baseCanvas.ReadPixel(665, 665), kOutsideDiscColour);
  EXPECT_EQ(CanvasAt(20200, 0), kWhite);  // the ring between the circles, where the compass ticks go
  EXPECT_EQ(CanvasAt(0, -20200), kWhite);
  EXPECT_EQ(At(25, 35), kDefaultLandColour);  // inside the box, which the ice seed cannot reach
}

TEST_F(BaseMapTest, IceSeedInTheAntipodalCapFillsNoIce) {
  // Home at the antipode of 80 S 40 E: the ice seed is not placed, so the land keeps its colour.
  SetHome(80, -140);
  Build();
  EXPECT_EQ(CanvasAt(0, 0), kDefaultLandColour);
}

TEST_F(BaseMapTest, ConfiguredColoursChangeOnlyTheColours) {
  auto boxes = BoxCoastline(10, 10, 40, 60);
  const auto land = BoxCoastline(-30, -60, -10, -30, 1002);
  boxes.insert(boxes.end(), land.begin(), land.end());
  WriteCoastlines(boxes);
  WriteSeeds("25,35\r\n");
  const QImage standard = Build();
  ASSERT_GT(CountPixels(session().baseCanvas, kDefaultLandColour), 1000);
  session().WriteIniString("GCMapOptions", "LandColor", "255");
  session().WriteIniString("GCMapOptions", "WaterColor", "65280");
  const QImage coloured = Build();
  ASSERT_EQ(standard.size(), coloured.size());
  for (int y = 0; y < standard.height(); ++y)
    for (int x = 0; x < standard.width(); ++x) {
      const Colour a = FromArgb(standard.pixel(x, y)), b = FromArgb(coloured.pixel(x, y));
      if (a == kDefaultLandColour)
        ASSERT_EQ(b, 255u) << x << "," << y;
      else if (a == kDefaultWaterColour)
        ASSERT_EQ(b, 65280u) << x << "," << y;
      else
        ASSERT_EQ(a, b) << x << "," << y;
    }
}

TEST_F(BaseMapTest, SavedBitmapHoldsTheCanvasAndCanBeLeftOut) {
  WriteCoastlines(BoxCoastline(10, 10, 40, 60));
  for (bool azimuthal : {true, false}) {
    SCOPED_TRACE(azimuthal ? "azimuthal" : "miller");
    azimuthal ? UseAzimuthal() : UseMiller();
    const std::string path = File((azimuthal ? AzimuthalMap() : MillerMap()).baseMapFile);
    const QImage built = Build({.saveToProgramFolder = false});
    EXPECT_FALSE(std::filesystem::exists(path));
    Build();
    const std::string bytes = testing::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    QImage saved(QString::fromStdString(path), "BMP");
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), built);
  }
  // Nothing else is left in the folder (no temporary files).
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 5);  // Mapper.pnt, paintma.txt, the two maps, the settings
}

TEST_F(BaseMapTest, RandomCoastlineBytesBuildWithoutHarm) {
  std::mt19937 rng(5);
  for (int round = 0; round < 6; ++round) {
    std::string bytes(static_cast<size_t>(rng() % 20000), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    testing::WriteFileBytes(File("Mapper.pnt"), bytes);
    round % 2 ? UseMiller() : UseAzimuthal();
    EXPECT_TRUE(BuildBaseMap(session()));
  }
}

TEST_F(BaseMapTest, GarbageSeedFileBuildsWithoutHarm) {
  WriteCoastlines(BoxCoastline(10, 10, 40, 60));
  std::mt19937 rng(9);
  for (int round = 0; round < 6; ++round) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += static_cast<char>(rng() % 4 == 0 ? ',' : rng());
    WriteSeeds(text);
    round % 2 ? UseMiller() : UseAzimuthal();
    EXPECT_TRUE(BuildBaseMap(session()));
  }
}

TEST_F(BaseMapTest, YieldsAtEveryPolylineAndMarksTheBuild) {
  auto records = BoxCoastline(10, 10, 20, 20);
  const auto second = BoxCoastline(30, 30, 40, 40, 1002);
  records.insert(records.end(), second.begin(), second.end());
  WriteCoastlines(records);
  std::vector<LongWork> seen;
  for (int call = 1; call <= 2; ++call)
    toolkit().AtEventCall(call, [&] { seen.push_back(session().running); });
  session().running = LongWork::PlotPass;
  Build();
  EXPECT_EQ(toolkit().eventCalls, 2);
  EXPECT_EQ(seen, (std::vector<LongWork>{LongWork::BaseMapBuild, LongWork::BaseMapBuild}));
  EXPECT_EQ(session().running, LongWork::PlotPass);
}

TEST_F(BaseMapTest, SecondBuildArrivingWhileOneRunsIsRefused) {
  auto records = BoxCoastline(10, 10, 20, 20);
  const auto second = BoxCoastline(30, 30, 40, 40, 1002);
  records.insert(records.end(), second.begin(), second.end());
  WriteCoastlines(records);
  WriteSeeds("15,15\r\n");
  const QImage clean = Build();
  std::vector<bool> nested;
  toolkit().AtEventCall(2, [&] {
    nested.push_back(BuildBaseMap(session()));
    RecreateBaseMap(session());
    RebuildMap(session());
    ShowMillerMap(session());
    ReloadBaseMap(session());
    ShowSavedBaseMap(session());
  });
  EXPECT_EQ(Build(), clean);
  EXPECT_EQ(nested, std::vector<bool>{false});
  EXPECT_TRUE(session().menus.mnuGreatCircle.Checked());
  EXPECT_FALSE(session().baseMapRefreshTimer.Enabled());
}

}  // namespace
}  // namespace tolvane::basemaptest
