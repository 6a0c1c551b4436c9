// The shipped coastline and seed data against the drawn base maps: points well away from any coast are
// classified as land or water from the coastline polygons themselves and compared with the colour the map
// gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/tests/BaseMapFixture.h"
#include "map/tests/CoastRings.h"

namespace tolvane::basemaptest {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

double ArcDegrees(const GeoPoint& a, const GeoPoint& b) {
  const double c = std::sin(a.lat * kDeg) * std::sin(b.lat * kDeg) +
                   std::cos(a.lat * kDeg) * std::cos(b.lat * kDeg) * std::cos((a.lon - b.lon) * kDeg);
  return std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
}

// Points spread evenly over the sphere, at least `clearance` degrees of arc from every coastline point,
// with their class from the polygons.
struct TestPoint {
  GeoPoint where;
  bool land;
};

std::vector<TestPoint> FarFromCoasts(const std::vector<Ring>& rings, int candidates, double clearance) {
  // Coastline points by 1-degree cell, for the clearance test.
  std::vector<std::vector<GeoPoint>> cells(180 * 360);
  const auto cellOf = [](double lat, double lon) {
    const int r = std::clamp(static_cast<int>(std::floor(lat + 90)), 0, 179);
    int c = static_cast<int>(std::floor(lon + 180)) % 360;
    if (c < 0) c += 360;
    return r * 360 + c;
  };
  for (const Ring& ring : rings)
    for (const GeoPoint& g : ring.points)
      if (std::abs(g.lat) < 90) cells[static_cast<size_t>(cellOf(g.lat, g.lon))].push_back(g);

  std::mt19937 rng(20240521);
  std::uniform_real_distribution<double> u(-1, 1), v(-180, 180);
  std::vector<TestPoint> out;
  for (int k = 0; k < candidates; ++k) {
    const GeoPoint p{std::asin(u(rng)) / kDeg, v(rng)};
    bool near = false;
    const int reach = static_cast<int>(std::ceil(clearance)) + 1;
    for (int dr = -reach; dr <= reach && !near; ++dr) {
      const double lat = p.lat + dr;
      if (lat < -90 || lat > 90) continue;
      const double stretch = 1 / std::max(std::cos(std::min(89.0, std::abs(lat) + reach) * kDeg), 1e-3);
      const int lonReach = std::min(180, static_cast<int>(std::ceil(reach * stretch)));
      for (int dc = -lonReach; dc <= lonReach && !near; ++dc)
        for (const GeoPoint& g : cells[static_cast<size_t>(cellOf(lat, p.lon + dc))])
          if (ArcDegrees(p, g) < clearance) {
            near = true;
            break;
          }
    }
    if (near) continue;
    out.push_back({p, RingsSayLand(rings, p.lat, p.lon)});
  }
  return out;
}

class LandWaterTest : public MapSessionTest {};

TEST_F(LandWaterTest, FarFromTheCoastsTheMapsShowLandAndWaterAsThePolygonsDo) {
  // The source tree from the environment, or else from where this file was compiled.
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::filesystem::path root =
      source ? std::filesystem::path(source)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  const std::filesystem::path data = root / "data";
  const std::string coast = testing::ReadFileBytes((data / "Mapper.pnt").string());
  const std::string seeds = testing::ReadFileBytes((data / "paintma.txt").string());
  if (coast.empty() || seeds.empty()) GTEST_SKIP() << "data/Mapper.pnt or data/paintma.txt is missing";
  testing::WriteFileBytes(File("Mapper.pnt"), coast);
  WriteSeeds(seeds);

  const std::vector<TestPoint> points = FarFromCoasts(ReadRings(coast), 6000, 1.0);
  long long landPoints = 0;
  for (const TestPoint& p : points) landPoints += p.land;
  std::printf("land/water check: %zu points at least 1 degree from any coast (%lld land)\n", points.size(),
              landPoints);
  ASSERT_GT(points.size(), 2000u);

  struct Map {
    const char* name;
    bool azimuthal;
    float lat, lon;
  };
  const Map maps[] = {
      {"North Pole", true, 90, 0},
      {"South Pole", true, -90, 0},
      {"0 N 180 E", true, 0, 180},
      {"Paris", true, 48.85f, 2.35f},
      {"Tokyo", true, 35.68f, 139.69f},
      {"Boston", true, 42.36f, -71.06f},
      {"Sydney", true, -33.87f, 151.21f},
      {"South Atlantic", true, -30, -15},
      {"Miller", false, 0, 0},
  };
  long long allCompared = 0, allAgreed = 0;
  // The classic canvas, and a picture's own canvas of 2,000 pixels (the Miller map half as high).
  for (const int pixels : {667, 2000})
    for (const Map& m : maps) {
      SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(pixels));
      m.azimuthal ? UseAzimuthal() : UseMiller();
      SetHome(m.lat, m.lon);
      session().baseCanvas.SetSizePixels(pixels, m.azimuthal || pixels == 667 ? pixels : pixels / 2);
      ASSERT_TRUE(BuildBaseMap(session(), {.saveToProgramFolder = false}));
      const RasterSurface& s = session().baseCanvas;
      long long compared = 0, agreed = 0;
      std::string disagreements;
      for (const TestPoint& p : points) {
        double x, y;
        if (m.azimuthal) {
          const auto g = AzimuthalProjection(session().mapGeometry).Forward(p.where.lat, p.where.lon);
          if (!g) continue;
          x = g->x, y = g->y;
        } else {
          x = p.where.lon * 122;
          if (x >= 22000) x -= 44000;
          y = p.where.lat * 240;
        }
        const int px = static_cast<int>(std::nearbyint(s.ToPixelX(x)));
        const int py = static_cast<int>(std::nearbyint(s.ToPixelY(y)));
        // Where the projection crowds the coasts together (towards the rim) a point far from them on the
        // ground can still be a pixel from one: only clear pixels count.
        bool clear = true;
        for (int dy = -2; dy <= 2 && clear; ++dy)
          for (int dx = -2; dx <= 2 && clear; ++dx) clear = s.ReadPixel(px + dx, py + dy) != colours::kBlack;
        if (!clear) continue;
        const Colour c = s.ReadPixel(px, py);
        bool land;
        if (c == kDefaultLandColour || c == colours::kWhite)
          land = true;
        else if (c == kDefaultWaterColour)
          land = false;
        else
          continue;
        ++compared;
        if (land == p.land) {
          ++agreed;
        } else if (disagreements.size() < 600) {
          char buf[64];
          std::snprintf(buf, sizeof buf, " %.1f,%.1f(%s)", p.where.lat, p.where.lon,
                        p.land ? "land" : "water");
          disagreements += buf;
        }
      }
      const double share = compared ? 100.0 * agreed / compared : 0;
      std::printf("  %4d %-15s %5lld of %5lld agree (%.2f%%)%s%s\n", pixels, m.name, agreed, compared, share,
                  disagreements.empty() ? "" : "; shown wrongly:", disagreements.c_str());
      EXPECT_GT(compared, static_cast<long long>(points.size()) * 8 / 10);
      EXPECT_GE(share, 98.0);
      allCompared += compared;
      allAgreed += agreed;
    }
  std::printf("land/water check: %lld of %lld agree (%.2f%%)\n", allAgreed, allCompared,
              100.0 * allAgreed / std::max(1LL, allCompared));
}

}  // namespace
}  // namespace tolvane::basemaptest
