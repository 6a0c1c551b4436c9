#include "map/AwardLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "platform/RasterSurface.h"

namespace tolvane {
namespace {

constexpr Colour kConfirmed = MakeColour(0, 200, 0), kWorked = MakeColour(220, 0, 0);
constexpr Colour kPaper = colours::kWhite;

MapGeometryState HomeAt(float latitude, float longitude) {
  MapGeometryState g;
  SetHomeReference(g, latitude, longitude);
  return g;
}

// A white picture with the frame's scale.
RasterSurface Paper(const MapFrame& frame) {
  RasterSurface s;
  s.SetSizePixels(frame.PixelWidth(), frame.PixelHeight());
  s.SetBackColour(kPaper);
  s.Clear();
  const MapScale scale = frame.Scale();
  s.SetScale(scale.left, scale.top, scale.width, scale.height);
  return s;
}

// White under `over` at the layer's share.
Colour Filled(Colour over) {
  const int w = static_cast<int>(kAwardFillShare * 256 + 0.5);
  const auto mix = [w](int a, int b) { return (a * (256 - w) + b * w + 128) >> 8; };
  return MakeColour(mix(255, RedOf(over)), mix(255, GreenOf(over)), mix(255, BlueOf(over)));
}

Colour PixelAt(const RasterSurface& s, const MapFrame& frame, double lat, double lon) {
  const auto p = frame.Forward(lat, lon);
  if (!p) return RasterSurface::kNoPixel;
  return s.ReadPixel(static_cast<int>(std::floor(p->x)), static_cast<int>(std::floor(p->y)));
}

AwardCredit SquareCredit(const char* locator, unsigned confirmations) {
  AwardCredit c;
  c.squares[0] = SquareKey(locator);
  c.squareCount = 1;
  c.key[static_cast<std::size_t>(Award::GridSquares)] = c.squares[0];
  c.key[static_cast<std::size_t>(Award::GridFields)] = c.squares[0] / 100;
  c.confirmations = confirmations;
  return c;
}

AwardCredit ZoneCredit(int cq, unsigned confirmations) {
  AwardCredit c;
  c.key[static_cast<std::size_t>(Award::CqZones)] = cq;
  c.confirmations = confirmations;
  return c;
}

// A confirmed square is filled with the confirmed colour, a worked one with the worked colour, a needed one
// not at all, on both maps, whole and zoomed over Europe, small and large.
TEST(AwardLayer, SquaresAreFilledByTheirStatusOnEveryMapAndZoom) {
  AwardTables tables;
  const AwardRegions regions(tables);
  AwardTally tally;
  tally.Add(SquareCredit("JO62", kCardConfirmation), "20M");  // Berlin, confirmed
  tally.Add(SquareCredit("JO65", 0), "20M");                  // Copenhagen, worked
  tally.Add(SquareCredit("PM95", kLotwConfirmation), "20M");  // Tokyo, confirmed
  const AwardLayerView view{&regions, &tally, {kConfirmed, kWorked}};

  struct Case {
    const char* what;
    const ProjectionFacts* map;
    MapGeometryState home;
    int width, height;
    double zoom;
    double centreLat, centreLon;
  };
  const Case cases[] = {
      {"azimuthal whole", &AzimuthalMap(), HomeAt(50, 10), 667, 667, 1, 50, 10},
      {"azimuthal 3000", &AzimuthalMap(), HomeAt(50, 10), 3000, 3000, 1, 50, 10},
      {"azimuthal zoomed", &AzimuthalMap(), HomeAt(50, 10), 667, 667, 8, 53, 13},
      {"miller whole", &MillerMap(), HomeAt(50, 10), 1334, 667, 1, 0, 0},
      {"miller zoomed", &MillerMap(), HomeAt(50, 10), 800, 400, 10, 53, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapFrame frame(*c.map, c.home, {}, c.width, c.height, 1);
    if (c.zoom != 1) {
      const auto centre = frame.Projection().Forward(c.centreLat, c.centreLon);
      ASSERT_TRUE(centre);
      frame = frame.WithRegion({c.zoom, *centre});
    }
    RasterSurface s = Paper(frame);
    FillAwardRegions(s, frame, AwardLayerKind::Squares, view);
    EXPECT_EQ(PixelAt(s, frame, 52.5, 13), Filled(kConfirmed));  // JO62 centre
    EXPECT_EQ(PixelAt(s, frame, 55.5, 13), Filled(kWorked));     // JO65
    EXPECT_EQ(PixelAt(s, frame, 53.5, 15), kPaper);              // JO73, needed
    EXPECT_EQ(PixelAt(s, frame, 48.5, 11), kPaper);              // JN58, needed
    if (c.zoom == 1) {
      EXPECT_EQ(PixelAt(s, frame, 35.5, 139), Filled(kConfirmed));  // PM95
    }
  }
}

// A zone that runs past the date line is filled and outlined on both sides of it on the world map, and its
// outline does not cross the map from one edge to the other.
TEST(AwardLayer, AZoneAcrossTheDateLineIsFilledAndOutlinedOnBothSides) {
  AwardTables tables;
  RegionOutline zone;
  zone.Number = 1;
  zone.Label = {0, 180};
  zone.Rings.push_back({{-10, 170}, {10, 170}, {10, 190}, {-10, 190}, {-10, 170}});
  RegionOutline other;
  other.Number = 2;
  other.Label = {0, 0};
  other.Rings.push_back({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}});
  // The rest of the world, so that every place lies in a zone (the lowest number wins where they overlap).
  RegionOutline rest;
  rest.Number = 3;
  rest.Label = {40, 40};
  rest.Rings.push_back({{-85, -180}, {85, -180}, {85, 180}, {-85, 180}, {-85, -180}});
  tables.cqOutlines = {zone, other, rest};
  tables.cqZones = RegionIndex(tables.cqOutlines);
  const AwardRegions regions(tables);
  AwardTally tally;
  tally.Add(ZoneCredit(1, kCardConfirmation), "20M");
  const AwardLayerView view{&regions, &tally, {kConfirmed, kWorked}};

  const MapFrame miller(MillerMap(), HomeAt(50, 10), {}, 1440, 720, 1);
  RasterSurface s = Paper(miller);
  FillAwardRegions(s, miller, AwardLayerKind::CqZones, view);
  EXPECT_EQ(PixelAt(s, miller, 0, 175), Filled(kConfirmed));
  EXPECT_EQ(PixelAt(s, miller, 0, -175), Filled(kConfirmed));
  EXPECT_EQ(PixelAt(s, miller, 0, 0), kPaper);  // zone 2, needed
  EXPECT_EQ(PixelAt(s, miller, 0, 140), kPaper);

  RasterSurface lines = Paper(miller);
  DrawAwardOutlines(lines, miller, AwardLayerKind::CqZones, regions, colours::kBlack, false);
  const auto drawnNear = [&](double lat, double lon) {
    const auto p = miller.Forward(lat, lon);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (lines.ReadPixel(static_cast<int>(p->x) + dx, static_cast<int>(p->y) + dy) == colours::kBlack)
          return true;
    return false;
  };
  EXPECT_TRUE(drawnNear(10, 175));
  EXPECT_TRUE(drawnNear(10, -175));
  EXPECT_TRUE(drawnNear(0, 170));
  EXPECT_TRUE(drawnNear(0, -170));
  EXPECT_FALSE(drawnNear(10, 90));  // no line across the map along the zone's edge
  EXPECT_FALSE(drawnNear(10, -90));
  EXPECT_FALSE(drawnNear(-10, 90));

  // The field lines: each parallel is one line from edge to edge of the world map, none taken for a
  // crossing of the date line.
  RasterSurface grid = Paper(miller);
  DrawAwardOutlines(grid, miller, AwardLayerKind::Fields, regions, colours::kBlack, false);
  for (const double lon : {-175.0, -5.0, 5.0, 175.0}) {
    const auto p = miller.Forward(10, lon);
    EXPECT_EQ(grid.ReadPixel(static_cast<int>(std::lround(p->x)), static_cast<int>(std::lround(p->y))),
              colours::kBlack)
        << lon;
  }

  // On the azimuthal map round the Pacific the same zone is one piece.
  const MapFrame azimuthal(AzimuthalMap(), HomeAt(20, -160), {}, 667, 667, 1);
  RasterSurface a = Paper(azimuthal);
  FillAwardRegions(a, azimuthal, AwardLayerKind::CqZones, view);
  for (const double lon : {171.0, 179.9, -179.9, -171.0})
    EXPECT_EQ(PixelAt(a, azimuthal, 0, lon), Filled(kConfirmed));
}

const AwardTables& Shipped() {
  static const AwardTables* tables = [] {
    auto* t = new AwardTables;
    std::string problem;
    EXPECT_TRUE(LoadAwardTables(TOLVANE_DATA_DIR, *t, problem)) << problem;
    return t;
  }();
  return *tables;
}

// The entities and states of the shipped outlines: a worked country, a confirmed state beside a needed one,
// and an island of a pixel or two on a large picture, whose block corners all lie in the sea around it.
TEST(AwardLayer, EntitiesAndStatesAreFilledFromTheirLand) {
  const AwardRegions regions(Shipped());
  AwardTally tally;
  AwardCredit england;
  england.key[static_cast<std::size_t>(Award::Dxcc)] = 223;
  tally.Add(england, "20M");
  AwardCredit malta;
  malta.key[static_cast<std::size_t>(Award::Dxcc)] = 257;
  malta.confirmations = kCardConfirmation;
  tally.Add(malta, "20M");
  AwardCredit texas;
  texas.key[static_cast<std::size_t>(Award::UsStates)] = 42;  // TX in UsStateCodes
  texas.confirmations = kLotwConfirmation;
  ASSERT_EQ(UsStateCodes()[42], "TX");
  tally.Add(texas, "20M");
  const AwardLayerView view{&regions, &tally, {kConfirmed, kWorked}};

  const MapFrame miller(MillerMap(), HomeAt(50, 10), {}, 4000, 2000, 1);
  RasterSurface dxcc = Paper(miller);
  FillAwardRegions(dxcc, miller, AwardLayerKind::Dxcc, view);
  EXPECT_EQ(PixelAt(dxcc, miller, 52.5, -1.5), Filled(kWorked));       // England
  EXPECT_EQ(PixelAt(dxcc, miller, 56.5, -4), kPaper);                  // Scotland, needed
  EXPECT_EQ(PixelAt(dxcc, miller, 35.88, 14.42), Filled(kConfirmed));  // Malta
  EXPECT_EQ(PixelAt(dxcc, miller, 36.3, 14.8), kPaper);                // the sea beside it

  const MapFrame azimuthal(AzimuthalMap(), HomeAt(40, -100), {}, 667, 667, 1);
  RasterSurface states = Paper(azimuthal);
  FillAwardRegions(states, azimuthal, AwardLayerKind::States, view);
  EXPECT_EQ(PixelAt(states, azimuthal, 31, -99), Filled(kConfirmed));  // Texas
  EXPECT_EQ(PixelAt(states, azimuthal, 35.5, -97.5), kPaper);          // Oklahoma
  std::vector<std::string> codes;
  for (const AwardLabel& l : AwardLabels(states, azimuthal, AwardLayerKind::States, regions))
    codes.push_back(l.text);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "TX"), codes.end());
  EXPECT_EQ(std::find(codes.begin(), codes.end(), "RI"), codes.end());  // too small for its code
}

// The shipped zones: CQ zone 32 holds Suva west of the date line and the Chatham Islands east of it.
TEST(AwardLayer, ThePacificZonesOfTheDataAreFilledAcrossTheDateLine) {
  const AwardRegions regions(Shipped());
  AwardTally tally;
  tally.Add(ZoneCredit(32, kLotwConfirmation), "20M");
  tally.Add(ZoneCredit(31, 0), "20M");
  const AwardLayerView view{&regions, &tally, {kConfirmed, kWorked}};
  for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap()}) {
    SCOPED_TRACE(map->name);
    const MapFrame frame(*map, HomeAt(35.7f, 139.7f), {}, 1000, map == &MillerMap() ? 500 : 1000, 1);
    RasterSurface s = Paper(frame);
    FillAwardRegions(s, frame, AwardLayerKind::CqZones, view);
    EXPECT_EQ(PixelAt(s, frame, -18.1, 178.4), Filled(kConfirmed));   // Suva
    EXPECT_EQ(PixelAt(s, frame, -43.9, -176.5), Filled(kConfirmed));  // Chatham Islands
    EXPECT_EQ(PixelAt(s, frame, 21.3, -157.9), Filled(kWorked));      // Honolulu, zone 31
    EXPECT_EQ(PixelAt(s, frame, 35.7, 139.7), kPaper);                // Tokyo, zone 25 needed
  }
}

// Each zone is numbered on the whole map; square names appear only where the squares are wide enough.
TEST(AwardLayer, NamesAreWrittenWhereTheyFit) {
  AwardTables tables;
  RegionOutline zone;
  zone.Number = 14;
  zone.Label = {50, 5};
  zone.Rings.push_back({{40, -10}, {60, -10}, {60, 20}, {40, 20}, {40, -10}});
  tables.cqOutlines = {zone};
  tables.cqZones = RegionIndex(tables.cqOutlines);
  const AwardRegions regions(tables);
  const MapFrame whole(AzimuthalMap(), HomeAt(50, 10), {}, 667, 667, 1);
  RasterSurface s = Paper(whole);
  const auto texts = [&](const MapFrame& frame, AwardLayerKind kind) {
    std::vector<std::string> t;
    for (const AwardLabel& l : AwardLabels(s, frame, kind, regions)) t.push_back(l.text);
    return t;
  };
  const auto has = [](const std::vector<std::string>& t, const std::string& text) {
    return std::find(t.begin(), t.end(), text) != t.end();
  };
  EXPECT_TRUE(has(texts(whole, AwardLayerKind::CqZones), "14"));
  EXPECT_TRUE(has(texts(whole, AwardLayerKind::Fields), "JO"));
  EXPECT_TRUE(texts(whole, AwardLayerKind::Squares).empty());
  const auto berlin = whole.Projection().Forward(52.5, 13);
  const MapFrame zoomed = whole.WithRegion({16, *berlin});
  RasterSurface z = Paper(zoomed);
  std::vector<std::string> squares;
  for (const AwardLabel& l : AwardLabels(z, zoomed, AwardLayerKind::Squares, regions)) {
    squares.push_back(l.text);
    EXPECT_GE(l.left, 0);
    EXPECT_LE(l.right, zoomed.PixelWidth());
  }
  EXPECT_TRUE(has(squares, "JO62"));
  EXPECT_FALSE(has(squares, "FN42"));  // far off the picture
}

TEST(AwardLayer, ContinentsFollowTheCqZones) {
  struct Case {
    int zone;
    double lon;
    const char* continent;
  };
  const Case cases[] = {{5, -70, "NA"}, {11, -50, "SA"}, {14, 0, "EU"},  {25, 140, "AS"}, {30, 150, "OC"},
                        {38, 20, "AF"}, {40, -40, "NA"}, {40, 15, "EU"}, {40, 100, "EU"}};
  for (const Case& c : cases) {
    const int key = ContinentOfCqZone(c.zone, c.lon);
    ASSERT_GE(key, 0) << c.zone;
    EXPECT_EQ(WacContinents()[static_cast<std::size_t>(key)], c.continent) << c.zone;
  }
  EXPECT_EQ(ContinentOfCqZone(0, 0), -1);
}

TEST(AwardLayer, LayerNamesReadBackAndTheLegendSaysTheCounts) {
  for (const AwardLayerKind kind : kAllAwardLayers) EXPECT_EQ(AwardLayerNamed(AwardLayerName(kind)), kind);
  EXPECT_FALSE(AwardLayerNamed("zones"));
  AwardTally tally;
  tally.Add(ZoneCredit(14, kCardConfirmation), "20M");
  tally.Add(ZoneCredit(15, kEqslConfirmation), "20M");  // eQSL does not count for WAZ by default
  EXPECT_EQ(AwardLegendText(AwardLayerKind::CqZones, tally), "WAZ 2 / 1 of 40 (card, LoTW)");
}

}  // namespace
}  // namespace tolvane
