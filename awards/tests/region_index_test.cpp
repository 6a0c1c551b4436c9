/*
 * Checks region lookup by latitude and longitude in three ways: known places against expected zone
 * numbers, random points against a slow reference test, and a hand-made square with a hole across
 * the date line. The zone tests read the shipped tables through a shared fixture, while the square
 * builds its own index from outlines. The last test feeds text to the outline parser and checks
 * both its error messages and what it stores. Throughout, region 0 means that no region was found.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "awards/AwardCredit.h"
#include "awards/RegionIndex.h"
#include "awards/tests/ShippedAwardTables.h"

namespace tolvane {
namespace {

class ZoneIndexTest : public ::testing::Test {
 protected:
  // Holds only the address of the tables, so the fixture made for each test copies none of them.
  const AwardTables* tables_ = &ShippedAwardTables();
};

TEST_F(ZoneIndexTest, CitiesIslandsAndBothSidesOfTheDateLineFallInTheirZones) {
  struct Place {
    const char* name;
    double lat, lon;
    int cq, itu;
  };
  const Place places[] = {
      {"London", 51.51, -0.13, 14, 27},
      {"Berlin", 52.52, 13.40, 14, 28},
      {"Moscow", 55.75, 37.62, 16, 29},
      {"Reykjavik", 64.15, -21.94, 40, 17},
      {"Boston", 42.36, -71.06, 5, 8},
      {"Los Angeles", 34.05, -118.24, 3, 6},
      {"Anchorage", 61.22, -149.90, 1, 1},
      {"Attu, west of the date line", 52.90, 172.90, 1, 1},
      {"Honolulu", 21.31, -157.86, 31, 61},
      {"Suva, Fiji", -18.14, 178.44, 32, 56},
      {"Chatham Islands, east of it", -43.95, -176.56, 32, 60},
      {"Wellington", -41.29, 174.78, 32, 60},
      {"Sydney", -33.87, 151.21, 30, 59},
      {"Tokyo", 35.68, 139.69, 25, 45},
      {"New Delhi", 28.61, 77.21, 22, 41},
      {"Cape Town", -33.92, 18.42, 38, 57},
      {"Buenos Aires", -34.60, -58.38, 13, 14},
      {"beyond the outlines, north", 89.0, 120.0, 40, 75},
  };
  for (const Place& p : places) {
    EXPECT_EQ(tables_->cqZones.RegionAtOrNearest(p.lat, p.lon), p.cq) << p.name;
    EXPECT_EQ(tables_->ituZones.RegionAtOrNearest(p.lat, p.lon), p.itu) << p.name;
    // A longitude a turn away is the same place.
    EXPECT_EQ(tables_->cqZones.RegionAtOrNearest(p.lat, p.lon + 360), p.cq) << p.name;
  }
  EXPECT_EQ(tables_->ituZones.RegionAtOrNearest(-89.5, 45), 74);
  // Latitude 91 lies past the pole, so the plain lookup must answer 0 rather than a zone.
  EXPECT_EQ(tables_->cqZones.RegionAt(91, 0), 0);
}

// Even-odd over every ring of every region, each tried a turn east and west: slow and plain.
int BruteForceRegion(const std::vector<RegionOutline>& regions, double lat, double lon) {
  // 0 stands for no region yet; where regions overlap, the lowest number wins, whatever their
  // order in the list.
  int best = 0;
  for (const RegionOutline& region : regions) {
    bool inside = false;
    // The flag is not reset between shifts, since a copy lying wholly to one side adds an even
    // number of crossings. For a ring from 170 to 190 and a point at -175, shifts 0 and 360 each
    // toggle twice and -360 (-190 to -170) once: five in all, so inside.
    for (double shift : {-360.0, 0.0, 360.0})
      for (const auto& ring : region.Rings)
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
          const double yi = ring[i].Latitude, yj = ring[j].Latitude;
          const double xi = ring[i].Longitude + shift, xj = ring[j].Longitude + shift;
          // Each edge includes its lower end and excludes its upper one, so a corner shared by two
          // edges is not counted twice. Level edges never pass, which keeps the division below
          // from dividing by zero.
          if ((yi <= lat && lat < yj) || (yj <= lat && lat < yi))
            if (lon < xi + (lat - yi) * (xj - xi) / (yj - yi)) inside = !inside;
        }
    if (inside && (best == 0 || region.Number < best)) best = region.Number;
  }
  return best;
}

TEST_F(ZoneIndexTest, TheGridIndexAnswersAsATestOfEveryRingDoes) {
  // The fixed seed repeats the same points from run to run, so a failure can be reproduced.
  std::mt19937 random(20270103);
  std::uniform_real_distribution<double> lat(-84.9, 84.9), lon(-180, 180);
  for (int i = 0; i < 3000; ++i) {
    const double y = lat(random), x = lon(random);
    ASSERT_EQ(tables_->cqZones.RegionAt(y, x), BruteForceRegion(tables_->cqOutlines, y, x)) << y << ", " << x;
    ASSERT_EQ(tables_->ituZones.RegionAt(y, x), BruteForceRegion(tables_->ituOutlines, y, x))
        << y << ", " << x;
  }
}

TEST(RegionIndexTest, ASquareWithAHoleAcrossTheDateLine) {
  // 170 E to 170 W (written as -190 to -170 would be the same), a hole from 178 E to 178 W.
  std::vector<RegionOutline> regions{
      {7,
       {0, 180},
       {{{-10, 170}, {-10, 190}, {10, 190}, {10, 170}}, {{-2, 178}, {-2, 182}, {2, 182}, {2, 178}}}}};
  const RegionIndex index(regions);
  EXPECT_EQ(index.RegionAt(5, 175), 7);
  EXPECT_EQ(index.RegionAt(5, -175), 7);
  EXPECT_EQ(index.RegionAt(0, 179.9), 0);  // the hole
  // -179.9 is 180.1 a turn on, between the hole's edges at 178 and 182.
  EXPECT_EQ(index.RegionAt(0, -179.9), 0);
  EXPECT_EQ(index.RegionAt(5, 160), 0);
  // Just outside the edge the nearest region is found, far away nothing.
  EXPECT_EQ(index.RegionAtOrNearest(10.5, 175), 7);
  EXPECT_EQ(index.RegionAtOrNearest(40, 0), 0);
}

TEST(RegionOutlineTest, BrokenFilesNameTheLine) {
  struct Row {
    const char* text;
    const char* problem;
  };
  // Lines count from 1. Faults that show only when the text runs out, such as a short ring or a
  // region without one, are reported at the last line read.
  const Row rows[] = {
      {"R 3\n1 1\n2 2\n3 3\n", "line 1: a ring before any region"},
      {"Z 1 0 0\nR 3\n1 1\n2 2\n", "line 4: a ring ends early"},
      {"Z 1 0 0\nR 3\n1 1\n2 x\n3 3\n", "line 4: not a point"},
      {"Z 1 0 0\nR 3\n1 1\n2 2\n95 3\n", "line 5: not a point"},
      {"Z 1 0 0\nZ 2 0 0\nR 3\n0 0\n0 1\n1 1\n", "line 6: region 1 has no ring"},
      {"Z 1 0 0\nR 2\n0 0\n1 1\n", "line 2: not a ring of three points or more"},
      {"Q 1\n", "line 1: neither a region, a ring nor a point"},
  };
  for (const Row& row : rows) {
    std::vector<RegionOutline> regions;
    std::string problem;
    EXPECT_FALSE(ParseRegionOutlines(row.text, regions, problem)) << row.text;
    EXPECT_EQ(problem, row.problem) << row.text;
    // A failed parse must leave no regions behind, even when valid lines came before the bad one.
    EXPECT_TRUE(regions.empty());
  }
  std::vector<RegionOutline> regions;
  std::string problem;
  ASSERT_TRUE(
      ParseRegionOutlines("# zones\r\nZ 3 1.5 -2.5\r\nR 3\r\n0 0\r\n0 1\r\n1 1\r\n", regions, problem));
  // Stops the test here on a wrong count, as the checks below index the first region.
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].Number, 3);
  EXPECT_DOUBLE_EQ(regions[0].Label.Longitude, -2.5);
  EXPECT_EQ(regions[0].Rings[0].size(), 3u);
}

}  // namespace
}  // namespace tolvane
