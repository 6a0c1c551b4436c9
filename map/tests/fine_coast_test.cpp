// The fine shorelines: the shipped file at known places, boxes across the date line, and files that are
// missing or damaged.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "map/CoastPolygons.h"
#include "map/FineCoast.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

std::filesystem::path SourceData() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::filesystem::path root =
      source ? std::filesystem::path(source)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return root / "data";
}

FineCoast& Shipped() {
  static FineCoast coast(SourceData() / kFineCoastFileName);
  return coast;
}

struct Place {
  const char* name;
  double lat, lon;
  bool land;
};

// Levels as GMT gives them for the same data: lakes (2) and ponds on islands in lakes (4) are water, islands
// in lakes (3) land; the IJsselmeer is part of the sea.
const Place kPlaces[] = {
    {"Lake Geneva", 46.45, 6.50, false},
    {"IJsselmeer", 52.75, 5.40, false},
    {"Texel", 53.08, 4.80, true},
    {"Schiermonnikoog", 53.48, 6.15, true},
    {"Wadden Sea off Terschelling", 53.35, 5.20, false},
    {"Helgoland", 54.182, 7.885, true},
    {"Scheveningen", 52.09, 4.33, true},
    {"North Sea off The Hague", 52.12, 4.18, false},
    {"Ostend", 51.21, 2.93, true},
    {"North Sea off Ostend", 51.26, 2.88, false},
    {"Walcheren", 51.45, 3.75, true},
    {"North Sea off Zeeland", 51.60, 3.40, false},
    {"Lake Superior", 47.70, -87.50, false},
    {"Isle Royale, an island in Lake Superior", 48.00, -88.90, true},
    {"Manitoulin, an island in Lake Huron", 45.85, -82.50, true},
    {"Lake Manitou, on Manitoulin", 45.78, -82.06, false},
    {"Lake Mindemoya, on Manitoulin", 45.80, -82.20, false},
    {"Taveuni, east of the date line", -16.80, -179.90, true},
    {"Somosomo Strait, west of the date line", -16.79, 179.99, false},
    {"Wrangel Island, west half", 71.20, 179.50, true},
    {"Wrangel Island, east half", 71.20, -179.50, true},
    {"Wrangel Island, east half, longitude past 180", 71.20, 180.50, true},
    {"South Pole", -90.0, 0.0, true},
    {"North Pole", 90.0, 0.0, false},
};

std::string WholeWorldBytes() {
  std::ifstream in(SourceData() / "Mapper.pnt", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FineCoast, KnownPlacesAreLandOrWater) {
  FineCoast& coast = Shipped();
  ASSERT_FALSE(coast.Failed()) << coast.Error();
  for (const Place& p : kPlaces) {
    const auto land = coast.IsLand(p.lat, p.lon);
    ASSERT_TRUE(land.has_value()) << p.name;
    EXPECT_EQ(*land, p.land) << p.name;
    EXPECT_EQ(coast.IsWater(p.lat, p.lon), !p.land) << p.name;
  }
}

// Far from every coast the fine data and the whole-world coastlines agree; the few places they differ are
// small lakes and islands only one of them has, near the cells' centres.
TEST(FineCoast, AgreesWithTheWholeWorldCoastlinesAwayFromCoasts) {
  const CoastPolygons world(WholeWorldBytes());
  ASSERT_FALSE(world.Empty());
  int compared = 0, differ = 0;
  for (double lat = -80.5; lat < 84; lat += 3)
    for (double lon = -179.5; lon < 180; lon += 3) {
      ++compared;
      if (world.IsLand(lat, lon) != Shipped().IsLand(lat, lon).value()) ++differ;
    }
  EXPECT_LT(differ, compared / 50) << differ << " of " << compared;
}

TEST(FineCoast, ABoxGivesTheBeneluxCoastInDetail) {
  const GeoBox box{50.4, 2.2, 53.8, 7.8};
  const auto pieces = Shipped().PiecesInBox(box);
  ASSERT_TRUE(pieces.has_value());
  size_t inside = 0, steps = 0;
  double stepLength = 0;
  bool lake = false;
  for (const FineCoastPiece& p : *pieces) {
    ASSERT_GE(p.points.size(), 2u);
    lake = lake || p.level == 2;
    for (size_t i = 0; i < p.points.size(); ++i) {
      const GeoPoint& g = p.points[i];
      // Only what the box needs: the tiles it touches.
      EXPECT_TRUE(g.latitude >= 50.0 && g.latitude <= 54.0 && g.longitude >= 2.0 && g.longitude <= 8.0);
      if (g.latitude > box.south && g.latitude < box.north && g.longitude > box.west &&
          g.longitude < box.east)
        ++inside;
      if (i == 0) continue;
      ++steps;
      stepLength +=
          std::hypot(g.latitude - p.points[i - 1].latitude, g.longitude - p.points[i - 1].longitude);
    }
  }
  EXPECT_TRUE(lake);
  // Steps of about two kilometres, six times the points of the whole-world coastlines in the same box.
  EXPECT_LT(stepLength / static_cast<double>(steps), 0.03);
  const std::string world = WholeWorldBytes();
  size_t worldInside = 0;
  for (size_t at = 0; at + 6 <= world.size(); at += 6) {
    const auto minutes = [&](size_t k) {
      return static_cast<std::int16_t>(static_cast<unsigned char>(world[at + k]) |
                                       (static_cast<unsigned char>(world[at + k + 1]) << 8)) /
             60.0;
    };
    const double lat = minutes(2), lon = minutes(4);
    if (lat > box.south && lat < box.north && lon > box.west && lon < box.east) ++worldInside;
  }
  EXPECT_GT(worldInside, 100u);
  EXPECT_GT(inside, 4 * worldInside) << inside << " against " << worldInside;
}

// A cap on the box leaves out the tiles that lie wholly beyond it, and only those.
TEST(FineCoast, ACapOnTheBoxKeepsTheTilesThatReachIntoIt) {
  GeoBox europe{40, -10, 70, 30};
  const auto all = Shipped().PiecesInBox(europe);
  europe.within = GeoCap{{52.0, 5.0}, 100};
  const auto near = Shipped().PiecesInBox(europe);
  ASSERT_TRUE(all && near);
  size_t kept = 0;
  for (const FineCoastPiece& p : *all) {
    double nearest = 1e9;
    for (const GeoPoint& g : p.points) nearest = std::min(nearest, GreatCircleDistanceKm({52.0, 5.0}, g));
    if (nearest <= 100) ++kept;
  }
  EXPECT_GT(kept, 20u);
  EXPECT_GE(near->size(), kept) << "every piece within the cap is there";
  EXPECT_LT(near->size(), all->size() / 10);
  for (const FineCoastPiece& p : *near)
    for (const GeoPoint& g : p.points) EXPECT_LT(GreatCircleDistanceKm({52.0, 5.0}, g), 100 + 2 * 158);
}

// A box across the date line (given either way) has the pieces of both sides, east of it past 180, with no
// step that jumps the globe.
TEST(FineCoast, ABoxAcrossTheDateLineRunsOnPast180) {
  for (const GeoBox& box : {GeoBox{-17.5, 178.5, -15.5, -179.0}, GeoBox{-17.5, 178.5, -15.5, 181.0}}) {
    const auto pieces = Shipped().PiecesInBox(box);
    ASSERT_TRUE(pieces.has_value());
    bool west = false, east = false;
    for (const FineCoastPiece& p : *pieces)
      for (size_t i = 0; i < p.points.size(); ++i) {
        const double lon = p.points[i].longitude;
        EXPECT_GE(lon, 178.0);
        EXPECT_LE(lon, 182.0);
        west = west || lon < 180.0;
        east = east || lon > 180.0;
        if (i > 0) {
          EXPECT_LT(std::abs(lon - p.points[i - 1].longitude), 1.0);
        }
      }
    EXPECT_TRUE(west);
    EXPECT_TRUE(east);
  }
  // The whole circle of longitudes, and a box that is a single point.
  EXPECT_FALSE(Shipped().PiecesInBox({50.0, -180.0, 51.0, 180.0})->empty());
  EXPECT_TRUE(Shipped().PiecesInBox({0.0, -150.0, 0.0, -150.0})->empty()) << "mid-Pacific";
}

// ---------------------------------------------------------------- files of our own making

void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutVarint(std::string& s, std::uint64_t v) {
  while (v >= 0x80) {
    s.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  s.push_back(static_cast<char>(v));
}

std::string Compress(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  out.resize(size);
  return out;
}

struct Ring {
  int level;
  std::vector<std::pair<std::int64_t, std::int64_t>> xy;  // units from the tile's south-west corner
};

// A file of 90-degree tiles at 100 units a degree; the tile of 0..90 N, 0..90 E holds the rings given, its
// reference point (0 N, 20 E) is ocean; every other tile is ocean without shorelines.
std::string SmallFile(const std::vector<Ring>& rings) {
  std::string tile;
  PutVarint(tile, rings.size());
  for (const Ring& r : rings) {
    tile.push_back(static_cast<char>(r.level));
    PutVarint(tile, r.xy.size());
    std::int64_t x = 0, y = 0;
    for (const auto& [px, py] : r.xy) {
      for (const std::int64_t d : {px - x, py - y}) PutVarint(tile, d >= 0 ? 2 * d : -2 * d - 1);
      x = px;
      y = py;
    }
  }
  const std::string stream = Compress(tile);
  std::string dir;
  for (int t = 0; t < 8; ++t) {
    const bool ours = t == 6;  // row 1 (0..90 N), column 2 (0..90 E)
    Put32(dir, 0);
    Put32(dir, ours ? static_cast<std::uint32_t>(stream.size()) : 0);
    Put32(dir, 2000);
    Put32(dir, 0);
    dir.append(4, '\0');
  }
  const std::string packed = Compress(dir);
  std::string file = "TVFC";
  for (const std::uint32_t v : {1u, 100u, 90u, 4u, 2u, static_cast<std::uint32_t>(packed.size())})
    Put32(file, v);
  return file + packed + stream;
}

// An island 10..20 N, 30..40 E with a lake 12..18 N, 32..38 E and an island 14..16 N, 34..36 E in the lake.
const std::vector<Ring> kNested = {
    {1, {{3000, 1000}, {4000, 1000}, {4000, 2000}, {3000, 2000}, {3000, 1000}}},
    {2, {{3200, 1200}, {3800, 1200}, {3800, 1800}, {3200, 1800}, {3200, 1200}}},
    {3, {{3400, 1400}, {3600, 1400}, {3600, 1600}, {3400, 1600}, {3400, 1400}}},
};

TEST(FineCoastFile, NestedRingsAlternateAndWaysThroughVerticesCountOnce) {
  TempDir dir;
  WriteFileBytes(dir.File("c.dat"), SmallFile(kNested));
  FineCoast coast(dir.Path() / "c.dat");
  const struct {
    double lat, lon;
    bool land;
  } cases[] = {
      {5, 5, false},
      {-45, -100, false},  // a tile without shorelines
      // From the reference along the diagonal through every ring's corners: each ring crossed once there.
      {11, 31, true},
      {13, 33, false},
      {15.5, 35.5, true},
      {17, 37, false},
      {19, 39, true},
      {25, 45, false},
      // Off the diagonal.
      {15, 31, true},
      {17, 33, false},
      {14.5, 35.9, true},
  };
  for (const auto& c : cases) EXPECT_EQ(coast.IsLand(c.lat, c.lon), c.land) << c.lat << "," << c.lon;
  EXPECT_TRUE(coast.Prepare({-90, -180, 90, 180}));
  EXPECT_TRUE(coast.PiecesInBox({21, 30, 25, 40})->empty());
  const auto pieces = coast.PiecesInBox({19.5, 30, 20.5, 40});
  ASSERT_TRUE(pieces.has_value());
  ASSERT_EQ(pieces->size(), 1u) << "the outer island only";
  EXPECT_EQ((*pieces)[0].level, 1);
  EXPECT_DOUBLE_EQ((*pieces)[0].points[0].latitude, 10.0);
  EXPECT_DOUBLE_EQ((*pieces)[0].points[0].longitude, 30.0);
  EXPECT_TRUE(coast.TakeErrorOnce().empty());
}

// Rings inside the tile under two of the box's pixels across are left out; a piece on the tile's edge or an
// open one is kept however small, so no shoreline that goes on in the next tile gets a gap.
TEST(FineCoastFile, RingsUnderTwoPixelsAcrossAreLeftOut) {
  std::vector<Ring> rings = kNested;  // 10, 6 and 2 degrees across: about 1070, 640 and 215 km at 15 N
  rings.push_back({2, {{0, 5000}, {20, 5000}, {20, 5020}, {0, 5020}, {0, 5000}}});  // on the west edge
  rings.push_back({1, {{5000, 5000}, {5010, 5010}, {5020, 5000}}});                 // open
  TempDir dir;
  WriteFileBytes(dir.File("c.dat"), SmallFile(rings));
  FineCoast coast(dir.Path() / "c.dat");
  const struct {
    double kmPerPixel;
    std::vector<int> levels;
  } cases[] = {
      {0, {1, 2, 3, 2, 1}},  // scale unknown
      {100, {1, 2, 3, 2, 1}}, {150, {1, 2, 2, 1}}, {400, {1, 2, 1}}, {2000, {2, 1}},
  };
  for (const auto& c : cases) {
    GeoBox box{0.1, 0, 89.9, 89.9};
    if (c.kmPerPixel > 0) box.kmPerPixel = [&](const GeoPoint&) { return c.kmPerPixel; };
    const auto pieces = coast.PiecesInBox(box);
    ASSERT_TRUE(pieces.has_value());
    std::vector<int> levels;
    for (const FineCoastPiece& p : *pieces) levels.push_back(p.level);
    EXPECT_EQ(levels, c.levels) << c.kmPerPixel << " km a pixel";
  }
  // What is left out keeps its land or water for the fill's rule.
  EXPECT_EQ(coast.IsLand(15, 35), true);
  EXPECT_EQ(coast.IsLand(13, 33), false);
}

TEST(FineCoastFile, AMissingOrDamagedFileAnswersNothingAndSaysSoOnce) {
  const std::string good = SmallFile(kNested);
  std::string flipped = good;
  flipped[flipped.size() - 6] ^= 0x55;  // inside the tile's stream: its checksum fails
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  std::string offsetPastEnd = good;
  offsetPastEnd.resize(good.size() - 3);
  const std::vector<Ring> outside = {{1, {{3000, 1000}, {9100, 1000}}}};
  const std::vector<Ring> badLevel = {{7, {{3000, 1000}, {4000, 1000}}}};
  const struct {
    const char* what;
    std::optional<std::string> bytes;  // none: no file
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"header cut", good.substr(0, 20)},
      {"wrong magic", wrongMagic},
      {"tile stream flipped", flipped},
      {"tile stream cut", offsetPastEnd},
      {"point outside its tile", SmallFile(outside)},
      {"unknown level", SmallFile(badLevel)},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.bytes) WriteFileBytes(dir.File("c.dat"), *c.bytes);
    FineCoast coast(dir.Path() / "c.dat");
    // The damage is found when the tile is read; from then on the file answers nothing.
    coast.IsLand(15, 35);
    EXPECT_FALSE(coast.Prepare({10, 30, 20, 40})) << c.what;
    EXPECT_FALSE(coast.PiecesInBox({10, 30, 20, 40}).has_value()) << c.what;
    EXPECT_FALSE(coast.IsLand(15, 35).has_value()) << c.what;
    EXPECT_TRUE(coast.Failed()) << c.what;
    const std::string message = coast.TakeErrorOnce();
    EXPECT_NE(message.find("'c.dat'"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find("whole-world"), std::string::npos) << c.what << ": " << message;
    EXPECT_TRUE(coast.TakeErrorOnce().empty()) << c.what;
    EXPECT_EQ(coast.Error(), message) << c.what;
  }
}

}  // namespace
}  // namespace tolvane
