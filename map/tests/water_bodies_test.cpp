// Every lake and sea of the shipped coastline data takes the water colour, and no land does, on both maps and
// from homes beside each water, at the poles and at the antipodes. Land and water come from the polygons of
// Mapper.pnt (point in polygon), not from expected pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "map/BaseMap.h"
#include "map/CoastPolygons.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/WaterSeeds.h"
#include "map/tests/BaseMapFixture.h"
#include "map/tests/CoastRings.h"

namespace tolvane::basemaptest {
namespace {

std::filesystem::path SourceData() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::filesystem::path root =
      source ? std::filesystem::path(source)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return root / "data";
}

struct NamedPlace {
  const char* name;
  double lat, lon;
};

// A point well inside each water, and islands in lakes and enclosed seas.
const NamedPlace kWaters[] = {
    {"Lake Superior", 47.7, -87.5},
    {"Lake Michigan", 44.0, -87.0},
    {"Lake Huron", 44.8, -82.4},
    {"Georgian Bay", 45.2, -80.7},
    {"Lake Erie", 42.2, -81.2},
    {"Lake Ontario", 43.7, -77.9},
    {"Caspian Sea (north)", 45.0, 50.0},
    {"Caspian Sea (south)", 39.0, 51.0},
    {"Baltic Sea", 56.0, 18.5},
    {"Gulf of Bothnia", 62.0, 20.0},
    {"Gulf of Finland", 59.8, 25.5},
    {"Black Sea", 43.3, 34.0},
    {"Sea of Azov", 46.0, 36.5},
    {"Red Sea", 20.0, 38.5},
    {"Persian Gulf", 27.0, 51.5},
    {"Hudson Bay", 60.0, -85.0},
    {"Lake Victoria", -1.0, 33.0},
    {"Lake Tanganyika", -6.0, 29.6},
    {"Lake Malawi", -12.0, 34.5},
    {"Lake Baikal", 53.5, 108.0},
    {"Lake Ladoga", 61.0, 31.5},
    {"Lake Onega", 61.7, 35.5},
    {"Great Bear Lake", 66.0, -121.0},
    {"Great Slave Lake", 61.5, -114.0},
    {"Lake Winnipeg", 52.5, -97.7},
    {"Aral Sea", 45.0, 60.0},
    {"Lake Balkhash", 46.5, 74.5},
    {"Lake Titicaca", -15.8, -69.4},
    {"Mediterranean Sea", 35.5, 18.5},
    {"Adriatic Sea", 43.0, 15.0},
    {"Aegean Sea", 38.5, 25.0},
    {"White Sea", 65.8, 38.0},
    {"Gulf of St. Lawrence", 48.5, -62.0},
    {"Gulf of California", 27.0, -111.0},
};
const NamedPlace kIslands[] = {
    {"Isle Royale", 48.0, -88.9},
    {"Manitoulin Island", 45.8, -82.0},
    {"Gotland", 57.5, 18.5},
};

TEST(CoastPolygons, ShippedDataAgreesWithTheTestsOwnEvenOddRule) {
  const std::string coast = testing::ReadFileBytes((SourceData() / "Mapper.pnt").string());
  if (coast.empty()) GTEST_SKIP() << "data/Mapper.pnt is missing";
  const CoastPolygons polygons(coast);
  const std::vector<Ring> rings = ReadRings(coast);
  for (const NamedPlace& w : kWaters) {
    EXPECT_FALSE(RingsSayLand(rings, w.lat, w.lon)) << w.name;
    EXPECT_FALSE(polygons.IsLand(w.lat, w.lon)) << w.name;
  }
  for (const NamedPlace& i : kIslands) {
    EXPECT_TRUE(RingsSayLand(rings, i.lat, i.lon)) << i.name;
    EXPECT_TRUE(polygons.IsLand(i.lat, i.lon)) << i.name;
  }
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-1, 1), v(-180, 180);
  int land = 0;
  for (int k = 0; k < 3000; ++k) {
    const double lat = std::asin(u(rng)) * 180 / 3.14159265358979323846, lon = v(rng);
    const bool expected = RingsSayLand(rings, lat, lon);
    land += expected;
    ASSERT_EQ(polygons.IsLand(lat, lon), expected) << lat << "," << lon;
  }
  EXPECT_GT(land, 600);  // about 29% of the earth is land
  EXPECT_LT(land, 1200);
}

TEST(CoastPolygons, NestedRingsTheDateLineAndThePoles) {
  // A continent with a lake holding an island; an island across the date line; a ring round the South Pole
  // (land inside, as Antarctica), one round the North Pole (land on the pole's side); an open polyline.
  std::vector<PntRecord> r = BoxCoastline(0, 0, 40, 40);
  for (const auto& b : {BoxCoastline(10, 10, 30, 30, 1002), BoxCoastline(15, 15, 25, 25, 1003),
                        BoxCoastline(-10, 175, 10, 185, 1004)})
    r.insert(r.end(), b.begin(), b.end());
  const auto around = [&](int lat, int pen) {
    for (int lon = -180; lon < 180; lon += 10) r.push_back({lon == -180 ? pen : 1, lat * 60, lon * 60});
    r.push_back({1, lat * 60, -180 * 60});
  };
  around(-70, 1005);
  around(80, 1006);
  for (int lon = 60; lon <= 80; lon += 5) r.push_back({lon == 60 ? 1007 : 1, -30 * 60, lon * 60});
  r.push_back({1, -50 * 60, 70 * 60});
  for (PntRecord& p : r)
    if (p.longitudeMinutes > 180 * 60) p.longitudeMinutes -= 360 * 60;
  const std::string bytes = PntBytes(r);
  const CoastPolygons polygons(bytes);
  struct Case {
    const char* where;
    double lat, lon;
    bool land;
  };
  for (const Case& c :
       {Case{"continent", 5, 5, true}, Case{"lake", 12, 20, false}, Case{"island in the lake", 20, 20, true},
        Case{"ocean", -20, 50, false}, Case{"island east of 180", 0, -178, true},
        Case{"island west of 180", 0, 178, true}, Case{"beside it", 0, 170, false},
        Case{"south polar land", -80, 123, true}, Case{"south pole", -90, 0, true},
        Case{"north polar land", 85, -40, true}, Case{"between the polar rings", 60, -100, false},
        Case{"inside the open polyline", -40, 70, false}, Case{"lake, longitude + 360", 12, 380, false}})
    EXPECT_EQ(polygons.IsLand(c.lat, c.lon), c.land) << c.where;
  // A vertex on the meridian of the point counts once: the lake's corner meridian at 10 E.
  EXPECT_FALSE(polygons.IsLand(20, 10.0 + 1e-12));
  EXPECT_TRUE(polygons.IsLand(5, 10));
  EXPECT_FALSE(polygons.IsLand(20, 10.5));
  // Longitudes past a turn, as a hand-made file may hold them, stand for the same places.
  const CoastPolygons turned(PntBytes(BoxCoastline(-50, 540, -40, 545)));  // 180 W to 175 W
  EXPECT_TRUE(turned.IsLand(-45, -177.5));
  EXPECT_FALSE(turned.IsLand(-45, -170));
  EXPECT_TRUE(CoastPolygons(std::string()).Empty());
  EXPECT_FALSE(CoastPolygons(std::string()).IsLand(0, 0));
}

// A water or island that is at least three pixels across, from this home, on maps of this many pixels.
struct Shown {
  const char* name;
  int fromPixels;
};

struct Home {
  std::string name;
  float lat, lon;
  std::vector<Shown> beside;
};

std::vector<Home> Homes() {
  std::vector<Home> homes = {
      {"Chicago",
       41.88f,
       -87.63f,
       {{"Lake Michigan", 667},
        {"Lake Superior", 2000},
        {"Lake Huron", 2000},
        {"Lake Erie", 2000},
        {"Lake Ontario", 2000}}},
      {"Thunder Bay", 48.38f, -89.25f, {{"Lake Superior", 667}}},
      {"Toronto",
       43.65f,
       -79.38f,
       {{"Lake Huron", 667}, {"Lake Ontario", 2000}, {"Manitoulin Island", 4000}}},
      {"Helsinki",
       60.17f,
       24.94f,
       {{"Gulf of Bothnia", 667}, {"Baltic Sea", 667}, {"Gulf of Finland", 2000}, {"Lake Ladoga", 2000}}},
      {"Stockholm", 59.33f, 18.07f, {{"Baltic Sea", 667}, {"Gotland", 2000}}},
      {"Umea", 63.83f, 20.26f, {{"Gulf of Bothnia", 667}}},
      {"St. Petersburg",
       59.94f,
       30.31f,
       {{"Lake Ladoga", 2000}, {"Gulf of Finland", 2000}, {"Lake Onega", 2000}}},
      {"Baku",
       40.41f,
       49.87f,
       {{"Caspian Sea (north)", 667}, {"Caspian Sea (south)", 667}, {"Black Sea", 667}}},
      {"Odesa", 46.48f, 30.72f, {{"Black Sea", 667}, {"Sea of Azov", 667}}},
      {"Jeddah", 21.54f, 39.17f, {{"Red Sea", 667}}},
      {"Doha", 25.29f, 51.53f, {{"Persian Gulf", 667}}},
      {"Churchill", 58.77f, -94.17f, {{"Hudson Bay", 667}, {"Lake Winnipeg", 2000}}},
      {"Yellowknife", 62.45f, -114.37f, {{"Great Slave Lake", 2000}, {"Great Bear Lake", 2000}}},
      {"Kampala", 0.35f, 32.58f, {{"Lake Victoria", 667}}},
      {"Kigoma", -4.88f, 29.63f, {{"Lake Tanganyika", 2000}}},
      {"Lilongwe", -13.96f, 33.79f, {{"Lake Malawi", 2000}}},
      {"Irkutsk", 52.29f, 104.3f, {{"Lake Baikal", 2000}}},
      {"Nukus", 42.46f, 59.6f, {{"Aral Sea", 667}}},
      {"Almaty", 43.24f, 76.89f, {{"Lake Balkhash", 2000}}},
      {"La Paz", -16.5f, -68.15f, {{"Lake Titicaca", 2000}}},
      {"North Pole", 90, 0, {}},
      {"South Pole", -90, 0, {}},
  };
  // The antipodes of the homes beside the waters: the waters lie next to the rejected cap there.
  for (const char* name : {"Chicago", "Helsinki", "Baku", "Kampala", "Irkutsk", "Doha", "Churchill"})
    for (const Home& h : std::vector<Home>(homes))
      if (h.name == name)
        homes.push_back(
            {std::string("antipode of ") + name, -h.lat, h.lon > 0 ? h.lon - 180 : h.lon + 180, {}});
  return homes;
}

class WaterBodiesTest : public MapSessionTest {
 protected:
  void SetUp() override {
    coast_ = testing::ReadFileBytes((SourceData() / "Mapper.pnt").string());
    const std::string seeds = testing::ReadFileBytes((SourceData() / "paintma.txt").string());
    if (coast_.empty() || seeds.empty()) GTEST_SKIP() << "data/Mapper.pnt or data/paintma.txt is missing";
    testing::WriteFileBytes(File("Mapper.pnt"), coast_);
    WriteSeeds(seeds);
  }
  // Builds the map of every home and of the Miller map, and checks the named waters and the whole map.
  // With `only`, just the homes named there.
  void CheckEveryMap(const std::function<void()>& build, const std::vector<std::string>& only = {});
  std::string coast_;
};

bool ClearOfCoastline(const RasterSurface& s, int px, int py, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (s.ReadPixel(px + dx, py + dy) == colours::kBlack) return false;
  return true;
}

bool ShowsLand(Colour c) {
  return c == kDefaultLandColour || c == kIceColour;
}

void WaterBodiesTest::CheckEveryMap(const std::function<void()>& build,
                                    const std::vector<std::string>& only) {
  const CoastPolygons polygons(coast_);
  struct Map {
    std::string name;
    bool azimuthal;
    Home home;
  };
  // The Miller map stretches the north: all but three of the waters show on the smallest.
  Home miller{"Miller", 0, 0, {{"Gotland", 2000}, {"Manitoulin Island", 2000}, {"Isle Royale", 4000}}};
  for (const NamedPlace& w : kWaters) {
    const std::string name = w.name;
    miller.beside.push_back(
        {w.name, name == "Lake Tanganyika" || name == "Lake Malawi" || name == "Lake Titicaca" ? 2000 : 667});
  }
  std::vector<Map> maps = {{"Miller", false, miller}};
  for (const Home& h : Homes()) maps.push_back({h.name, true, h});
  if (!only.empty())
    std::erase_if(maps,
                  [&](const Map& m) { return std::find(only.begin(), only.end(), m.name) == only.end(); });
  const int pixels = session().baseCanvas.PixelWidth();
  for (const Map& m : maps) {
    SCOPED_TRACE(m.name);
    m.azimuthal ? UseAzimuthal() : UseMiller();
    SetHome(m.home.lat, m.home.lon);
    build();
    const RasterSurface& s = session().baseCanvas;
    // Land or water at a point of the canvas (in pixels) by the polygons; nothing in the rejected cap round
    // the antipode, which the map draws without coastlines, or off the map.
    const double capKm = std::acos(static_cast<double>(session().mapGeometry.AntipodeLimit)) * kEarthRadiusKm;
    const auto landAt = [&](double px, double py) -> std::optional<bool> {
      if (m.azimuthal && std::hypot(s.FromPixelX(px), s.FromPixelY(py)) > capKm) return std::nullopt;
      const auto where = CanvasPixelPosition(session(), px, py);
      if (!where) return std::nullopt;
      return polygons.IsLand(where->latitude, where->longitude);
    };
    // A pixel that the coast does not cross: its centre and its corners have the same class.
    const auto wholePixel = [&](int px, int py) -> std::optional<bool> {
      const auto centre = landAt(px, py);
      for (double dx : {-0.5, 0.5})
        for (double dy : {-0.5, 0.5})
          if (!centre || landAt(px + dx, py + dy) != centre) return std::nullopt;
      return centre;
    };

    // Round each named water and island, every pixel that is no coastline and that the coast does not cross
    // shows the class of the polygons.
    std::string shown;
    const auto probe = [&](const NamedPlace& p, bool island) {
      const auto at = session().frame.Projection().Forward(p.lat, p.lon);
      if (!at) return;
      const int cx = static_cast<int>(std::nearbyint(s.ToPixelX(at->x)));
      const int cy = static_cast<int>(std::nearbyint(s.ToPixelY(at->y)));
      int own = 0;
      for (int py = cy - 3; py <= cy + 3; ++py)
        for (int px = cx - 3; px <= cx + 3; ++px) {
          const Colour c = s.ReadPixel(px, py);
          const auto land = c == colours::kBlack ? std::nullopt : wholePixel(px, py);
          if (!land) continue;
          // The water or island itself: the probe's pixel or one beside it.
          own += *land == island && std::abs(px - cx) <= 1 && std::abs(py - cy) <= 1;
          if (*land)
            EXPECT_TRUE(ShowsLand(c)) << p.name << ": water at " << px << "," << py;
          else
            EXPECT_EQ(c, kDefaultWaterColour) << p.name << ": land at " << px << "," << py;
        }
      if (own) shown += std::string(p.name) + "; ";
    };
    for (const NamedPlace& p : kWaters) probe(p, false);
    for (const NamedPlace& p : kIslands) probe(p, true);
    // The sizes of the table are those of square canvases: a Miller canvas half as high as wide draws its
    // waters as on a square one of its height.
    const int square = std::min(s.PixelWidth(), s.PixelHeight());
    for (const Shown& b : m.home.beside) {
      if (square < b.fromPixels) continue;
      EXPECT_NE(shown.find(std::string(b.name) + ";"), std::string::npos) << b.name << " does not show";
    }

    // Over the whole map, about 50,000 pixels on a grid, those with no coastline pixel beside them.
    const int step = std::max(1, pixels / 222);
    long long compared = 0, wrong = 0;
    std::string examples;
    for (int py = 0; py < s.PixelHeight(); py += step)
      for (int px = 0; px < s.PixelWidth(); px += step) {
        const Colour c = s.ReadPixel(px, py);
        if ((!ShowsLand(c) && c != kDefaultWaterColour) || !ClearOfCoastline(s, px, py, 1)) continue;
        const auto land = landAt(px, py);
        if (!land) continue;
        ++compared;
        if (*land == ShowsLand(c)) continue;
        ++wrong;
        if (examples.size() < 200) examples += " " + std::to_string(px) + "," + std::to_string(py);
      }
    EXPECT_EQ(wrong, 0) << "pixels showing the wrong class:" << examples;
    EXPECT_GT(compared, static_cast<long long>(s.PixelWidth() / step) * (s.PixelHeight() / step) / 2);
    std::printf("  %4d %-22s %6lld pixels agree; named waters shown: %s\n", pixels, m.name.c_str(),
                compared - wrong, shown.c_str());
  }
}

TEST_F(WaterBodiesTest, EveryLakeAndSeaIsWaterAndItsIslandsLandFromEveryHome) {
  CheckEveryMap([&] { ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false})); });
}

// The whole build at a picture's own size, 2,000 pixels across (the Miller map half as high): the file's
// seeds scaled to the canvas, then the polygons' own.
TEST_F(WaterBodiesTest, AtTwoThousandPixelsTheWholeBuildFillsEveryWaterFromEveryHome) {
  RasterSurface& canvas = session().baseCanvas;
  canvas.SetSizePixels(2000, 2000);
  CheckEveryMap([&] {
    canvas.SetSizePixels(2000, PictureHeightFor(session().frame.Facts(), 2000));
    ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
  });
}

// And at the largest picture, 8,000 pixels, from a few of the homes.
TEST_F(WaterBodiesTest, AtEightThousandPixelsTheWholeBuildFillsEveryWater) {
  RasterSurface& canvas = session().baseCanvas;
  canvas.SetSizePixels(8000, 8000);
  CheckEveryMap(
      [&] {
        canvas.SetSizePixels(8000, PictureHeightFor(session().frame.Facts(), 8000));
        ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
      },
      {"Miller", "Chicago", "Helsinki", "antipode of Chicago"});
}

// The polygons' seeds alone, with no file seeds, on larger canvases: land, coastlines, then the water they
// find, ocean included. At 4,000 pixels the islands in the Great Lakes are a few pixels across.
TEST_F(WaterBodiesTest, OnLargerMapsThePolygonSeedsAloneFillEveryWater) {
  RasterSurface& canvas = session().baseCanvas;
  const auto build = [&] {
    canvas.SetBackColour(colours::kWhite);
    canvas.RemovePicture();
    canvas.SetForeColour(colours::kBlack);
    if (session().frame.Facts().outsideColour) canvas.Circle(0, 0, session().mapGeometry.MapRadius);
    FloodFillAt(canvas.ToPixelX(0), canvas.ToPixelY(0), kDefaultLandColour, canvas);
    DrawCoastlines(session());
    PaintPolygonWater(session());
  };
  canvas.SetSizePixels(2000, 2000);
  CheckEveryMap(build);
  canvas.SetSizePixels(4000, 4000);
  CheckEveryMap(build, {"Miller", "Thunder Bay", "Toronto"});
}

class PolygonWaterTest : public MapSessionTest {
 protected:
  PolygonWaterTest() {
    SetHome(0, 0);
    // A continent holding a lake with an island in it, and land round the South Pole for the ice seeds.
    std::vector<PntRecord> r = BoxCoastline(10, 10, 50, 60);
    for (const auto& b : {BoxCoastline(20, 20, 40, 50, 1002), BoxCoastline(27, 30, 33, 40, 1003)})
      r.insert(r.end(), b.begin(), b.end());
    for (int k = 0; k <= 72; ++k) {
      const int lon = k * 5 % 360;  // from 0 E round to 0 E, so that the Miller map cuts it at the date line
      r.push_back({k == 0 ? 1004 : 1, -75 * 60, (lon > 180 ? lon - 360 : lon) * 60});
    }
    WriteCoastlines(r);
  }
  Colour At(double lat, double lon) {
    const auto at = session().frame.Projection().Forward(lat, lon);
    EXPECT_TRUE(at.has_value());
    return at ? CanvasAt(at->x, at->y) : RasterSurface::kNoPixel;
  }
};

TEST_F(PolygonWaterTest, LakesAndOceansWithoutFileSeedsAreWaterAndTheirIslandsLand) {
  WriteSeeds("");
  for (bool azimuthal : {true, false}) {
    SCOPED_TRACE(azimuthal ? "azimuthal" : "miller");
    azimuthal ? UseAzimuthal() : UseMiller();
    ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
    EXPECT_EQ(At(15, 15), kDefaultLandColour);   // the continent
    EXPECT_EQ(At(23, 25), kDefaultWaterColour);  // the lake
    EXPECT_EQ(At(30, 35), kDefaultLandColour);   // the island in it
    EXPECT_EQ(At(0, -30), kDefaultWaterColour);  // the ocean
    EXPECT_EQ(At(-80, 40), kIceColour);
  }
  // In the colours of the settings.
  session().WriteIniString("MCMapOptions", "LandColor", "255");
  session().WriteIniString("MCMapOptions", "WaterColor", "65280");
  ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
  EXPECT_EQ(At(23, 25), 65280u);
  EXPECT_EQ(At(30, 35), 255u);
}

TEST_F(PolygonWaterTest, WithoutTheSeedFileNoWaterIsPainted) {
  std::filesystem::remove(File("paintma.txt"));
  ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
  EXPECT_EQ(CountPixels(session().baseCanvas, kDefaultWaterColour), 0);
  EXPECT_EQ(At(23, 25), kDefaultLandColour);
}

TEST_F(PolygonWaterTest, PixelPositionsInvertBothProjections) {
  struct Case {
    bool azimuthal;
    float homeLat, homeLon;
    double lat, lon;
  };
  for (const Case& c :
       {Case{true, 41.88f, -87.63f, 47.7, -87.5}, Case{true, 90, 0, 60, 100}, Case{true, -90, 0, -70, -120},
        Case{true, 0.35f, 32.58f, -40, -60}, Case{false, 0, 0, 53.5, 108}, Case{false, 0, 0, -60, -170}}) {
    c.azimuthal ? UseAzimuthal() : UseMiller();
    SetHome(c.homeLat, c.homeLon);
    const auto at = session().frame.Projection().Forward(c.lat, c.lon);
    ASSERT_TRUE(at.has_value());
    const RasterSurface& s = session().baseCanvas;
    const auto where = CanvasPixelPosition(session(), s.ToPixelX(at->x), s.ToPixelY(at->y));
    ASSERT_TRUE(where.has_value()) << c.lat << "," << c.lon;
    EXPECT_NEAR(where->latitude, c.lat, 1e-3);
    EXPECT_NEAR(std::remainder(where->longitude - c.lon, 360.0), 0, 1e-3) << c.lat << "," << c.lon;
  }
  // Off the disc, and past the poles of the Miller map.
  UseAzimuthal();
  EXPECT_FALSE(CanvasPixelPosition(session(), 2, 333).has_value());
  UseMiller();
  EXPECT_FALSE(CanvasPixelPosition(session(), 333, 1).has_value());
}

}  // namespace
}  // namespace tolvane::basemaptest
