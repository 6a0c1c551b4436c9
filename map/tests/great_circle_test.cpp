#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/projections/Miller.h"

namespace tolvane {
namespace {

double AngleGap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// Pairs that cross the date line, pass near a pole, run along the equator and a meridian, and reach almost to
// the antipode.
struct Pair {
  GeoPoint from, to;
};
const Pair kPairs[] = {
    {{42.36, -71.06}, {35.68, 139.69}},    // Boston - Tokyo, over the Arctic
    {{35.68, 139.69}, {21.3, -157.86}},    // Tokyo - Honolulu, across 180
    {{-33.87, 151.21}, {-36.85, -73.05}},  // Sydney - Concepcion, across 180 far south
    {{80, 0}, {80, 180}},                  // straight over the north pole
    {{0, 10}, {0, 100}},                   // along the equator
    {{10, 20}, {60, 20}},                  // along a meridian
    {{51.5, -0.13}, {-51.0, 179.5}},       // 20 km short of the antipode
    {{-89.9, 30}, {60, -150}},             // from beside the south pole
};

TEST(GreatCircle, EachPathEndsWhereItAimsAndFiguresAgreeWithTheMapGeometry) {
  for (const Pair& p : kPairs) {
    const PathFigures f = PathsBetween(p.from, p.to);
    EXPECT_NEAR(f.shortKm + f.longKm, 2 * std::numbers::pi * kEarthRadiusKm, 1e-6);
    EXPECT_NEAR(AngleGap(f.shortBearing, f.longBearing), 180, 1e-9);
    for (const bool longPath : {false, true}) {
      const GeoPoint end = DestinationPoint(p.from, longPath ? f.longBearing : f.shortBearing,
                                            longPath ? f.longKm : f.shortKm);
      EXPECT_LT(GreatCircleDistanceKm(end, p.to), 0.001) << p.to.latitude << " " << p.to.longitude;
    }
    // The map's own (32-bit) conversion of the same place: the figures of the locate command.
    MapGeometryState geo;
    SetHomeReference(geo, static_cast<float>(p.from.latitude), static_cast<float>(p.from.longitude));
    const auto fix = AzimuthalProjection(geo).Locate(static_cast<float>(p.to.latitude),
                                                     static_cast<float>(p.to.longitude));
    if (fix.placement == AzimuthalProjection::Placement::Placed) {
      EXPECT_NEAR(fix.distanceKm, f.shortKm, 0.1);
      if (f.shortKm > 100) {
        EXPECT_LT(AngleGap(fix.bearingRadians * 180 / std::numbers::pi, f.shortBearing), 0.01);
      }
    }
  }
}

TEST(GreatCircle, KnownDistancesAndBearings) {
  // Quarter and half circles, and cardinal bearings, need no table.
  const double quarter = std::numbers::pi / 2 * kEarthRadiusKm;
  EXPECT_NEAR(GreatCircleDistanceKm({0, 0}, {0, 90}), quarter, 1e-6);
  EXPECT_NEAR(GreatCircleDistanceKm({0, 0}, {90, 0}), quarter, 1e-6);
  EXPECT_NEAR(GreatCircleDistanceKm({10, 20}, {-10, -160}), 2 * quarter, 1e-6);
  EXPECT_NEAR(InitialBearingDegrees({0, 0}, {0, 90}), 90, 1e-9);
  EXPECT_NEAR(InitialBearingDegrees({0, 0}, {0, -90}), 270, 1e-9);
  EXPECT_NEAR(InitialBearingDegrees({10, 5}, {60, 5}), 0, 1e-9);
  EXPECT_NEAR(InitialBearingDegrees({60, 5}, {10, 5}), 180, 1e-9);
  EXPECT_EQ(InitialBearingDegrees({10, 5}, {10, 5}), 0);
  // The classic example of the great circle from the aviation formulary, LAX to JFK: 2144 nautical miles on a
  // sphere of 1 arc minute per mile, initial course 66 degrees.
  const GeoPoint lax{33.95, -118.4}, jfk{40.633, -73.783};
  EXPECT_NEAR(GreatCircleDistanceKm(lax, jfk) / kEarthRadiusKm * 180 / std::numbers::pi * 60, 2144, 1);
  EXPECT_NEAR(InitialBearingDegrees(lax, jfk), 66, 0.5);
}

TEST(GreatCircle, PointsAreEvenlySpacedAndRunsNeverJumpAcrossTheEdge) {
  for (const Pair& p : kPairs) {
    for (const bool longPath : {false, true}) {
      const std::vector<GeoPoint> points = GreatCirclePoints(p.from, p.to, longPath, 100);
      ASSERT_GE(points.size(), 2u);
      EXPECT_LT(GreatCircleDistanceKm(points.front(), p.from), 1e-6);
      EXPECT_LT(GreatCircleDistanceKm(points.back(), p.to), 1e-6);
      for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(GreatCircleDistanceKm(points[i - 1], points[i]), 100.001);

      const auto runs = SplitAtDateLine(points);
      std::size_t total = 0;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
        total += run.size();
        for (std::size_t i = 1; i < run.size(); ++i)
          EXPECT_LE(std::fabs(run[i].longitude - run[i - 1].longitude), 180.0);
        if (r + 1 < runs.size()) {
          // Each cut leaves on one edge and comes back on the other at the same latitude.
          const GeoPoint out = run.back(), in = runs[r + 1].front();
          EXPECT_EQ(std::fabs(out.longitude), 180.0);
          EXPECT_EQ(in.longitude, -out.longitude);
          EXPECT_EQ(in.latitude, out.latitude);
        }
      }
      EXPECT_EQ(total, points.size() + 2 * (runs.size() - 1));
    }
  }
}

TEST(GreatCircle, DateLineCutsAtTheCrossingLatitude) {
  // A step from 179 E to 179 W at 10 and 12 degrees north crosses at 11.
  const auto runs = SplitAtDateLine({{10, 179}, {12, -179}});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_DOUBLE_EQ(runs[0].back().latitude, 11);
  EXPECT_EQ(runs[0].back().longitude, 180);
  EXPECT_EQ(runs[1].front().longitude, -180);
  // And westward: one quarter of the way.
  const auto west = SplitAtDateLine({{0, -179.5}, {4, 178.5}});
  ASSERT_EQ(west.size(), 2u);
  EXPECT_DOUBLE_EQ(west[0].back().latitude, 1);
  EXPECT_EQ(west[0].back().longitude, -180);
  // A great circle meets the 180th meridian once: Tokyo to Honolulu crosses it, the long path the other way
  // round does not.
  EXPECT_EQ(SplitAtDateLine(GreatCirclePoints({35.68, 139.69}, {21.3, -157.86}, false)).size(), 2u);
  EXPECT_EQ(SplitAtDateLine(GreatCirclePoints({35.68, 139.69}, {21.3, -157.86}, true)).size(), 1u);
  EXPECT_EQ(SplitAtDateLine(GreatCirclePoints({0, 10}, {0, 100}, false)).size(), 1u);
}

TEST(MapInverse, AzimuthalRoundTripsWithinAMetreAcrossTheDisc) {
  const GeoPoint homes[] = {{42.36, -71.06}, {0, 0}, {-33.87, 151.21}, {78.2, 15.6}, {90, 0}, {-89.5, 45}};
  for (const GeoPoint home : homes) {
    MapGeometryState geo;
    SetHomeReference(geo, static_cast<float>(home.latitude), static_cast<float>(home.longitude));
    const GeoPoint h{static_cast<double>(geo.HomeLatitude), static_cast<double>(geo.HomeLongitude)};
    for (double lat = -89; lat <= 89; lat += 7.3) {
      for (double lon = -179; lon <= 180; lon += 11.9) {
        const GeoPoint p{lat, lon};
        // A double-precision forward from the distance and the initial bearing.
        const double d = GreatCircleDistanceKm(h, p),
                     b = InitialBearingDegrees(h, p) * std::numbers::pi / 180;
        if (d > geo.MapRadius) continue;
        const auto back = AzimuthalInverse(geo, d * std::sin(b), d * std::cos(b));
        ASSERT_TRUE(back.has_value());
        EXPECT_LT(GreatCircleDistanceKm(*back, p), 0.001) << home.latitude << " " << lat << " " << lon;
        // The map as drawn lands within its own rounding of the place: its 32-bit bearing is clamped to
        // 0.999999 in cosine, which is up to 0.08 degree (14 km at 10,000 km) near due north and south.
        if (const auto placed = AzimuthalProjection(geo).Forward(lat, lon)) {
          const auto drawn = AzimuthalInverse(geo, placed->x, placed->y);
          ASSERT_TRUE(drawn.has_value());
          EXPECT_LT(GreatCircleDistanceKm(*drawn, p), d < 100 ? 0.1 : 15.0) << home.latitude << " " << lat;
        }
      }
    }
    EXPECT_FALSE(AzimuthalInverse(geo, 15000, 15000).has_value());
    EXPECT_FALSE(AzimuthalInverse(geo, 0, -20001).has_value());
  }
}

TEST(MapInverse, MillerRoundTripsAndStopsAtThePoles) {
  MapGeometryState geo;
  for (double lat = -90; lat <= 90; lat += 4.5) {
    for (double lon = -180; lon < 180; lon += 7.25) {
      const auto placed = MillerProjection(geo).Forward(lat, lon);
      const auto back = MillerInverse(placed->x, placed->y);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(back->latitude, lat, 1e-9);
      EXPECT_NEAR(back->longitude, lon, 1e-9);
    }
  }
  EXPECT_FALSE(MillerInverse(0, 21700).has_value());
  EXPECT_FALSE(MillerInverse(0, -21700).has_value());
  // The strip past 180 on the right shows the far west again.
  EXPECT_NEAR(MillerInverse(21990, 0)->longitude, 21990.0 / 122 - 360, 1e-9);
}

}  // namespace
}  // namespace tolvane
