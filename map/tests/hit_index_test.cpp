/*
 * Holds HitIndex to the answers of the plain scan, MarkersNearByScan, for the markers near a
 * pixel: the same hits in the same order. Markers are pushed through a scripted canvas into a
 * PlotModel, whose plot points are then asked for with a MapFrame, a pixel and a radius in pixels.
 * The order expected is nearest first, then by class, then the later marker. Fixed cases cover
 * ties, edges and zoom, a random crowd covers volume, and the last test keeps one index while the
 * frame and the model change under it.
 */
#include "map/HitIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "testsupport/ScriptedPlotCanvas.h"

namespace tolvane {
namespace {

MapGeometryState HomeAt(float latitude, float longitude) {
  MapGeometryState g;
  SetHomeReference(g, latitude, longitude);
  return g;
}

// The world map of 1000 x 500 pixels (44 map units a pixel), whole or zoomed round a centre.
MapFrame WorldFrame(double zoom = 1, MapPoint centre = {}) {
  const MapFrame whole(MillerMap(), HomeAt(51.5f, 0), {}, 1000, 500, 1);
  // At zoom 1 the centre is ignored and the whole map is returned, so a marker passed as the
  // centre is not in the middle of that picture.
  return zoom == 1 ? whole : whole.WithRegion({.zoom = zoom, .centre = centre});
}

struct Marker {
  std::optional<MapPoint> at;  // nothing: not placed
  QsoClass cls = QsoClass::Worked;
};

// Plots the markers in order. The i-th scripted position goes with the i-th QSO, so the qso number
// in a hit is the marker's place in the list, which is what the expected lists hold.
struct Model {
  explicit Model(const std::vector<Marker>& markers) {
    ScriptedPlotCanvas canvas;
    std::vector<CollectedQso> qsos;
    for (std::size_t i = 0; i < markers.size(); ++i) {
      // The position has to be queued before Plot runs, one for each QSO, an unplaced one
      // included; skipping it would shift the later markers onto the wrong QSO.
      canvas.Then(markers[i].at);
      qsos.push_back(QsoAt("Q" + std::to_string(i), markers[i].cls));
    }
    model.Plot(canvas, qsos);
  }
  PlotModel model;
};

std::vector<std::uint32_t> Indexes(const std::vector<MarkerHit>& hits) {
  std::vector<std::uint32_t> out;
  for (const MarkerHit& h : hits) out.push_back(h.qso);
  return out;
}

// The index must answer as the scan does; the scan's answer is returned.
std::vector<std::uint32_t> Near(const std::vector<Marker>& markers, const MapFrame& frame, PixelPoint pixel,
                                double radius) {
  const Model m(markers);
  HitIndex index;
  const auto scanned = MarkersNearByScan(m.model.PlotPoints(), frame, pixel, radius);
  EXPECT_EQ(index.Near(m.model.PlotPoints(), frame, pixel, radius), scanned)
      << "pixel " << pixel.x << ", " << pixel.y << " radius " << radius;
  return Indexes(scanned);
}

TEST(HitIndex, AnswersAsTheScanNearestFirstAndTheTopMarkerFirstAmongEquals) {
  const MapFrame f = WorldFrame();
  // Turns pixels into map units, so that the cases below can be written in pixels of the whole
  // map.
  const auto px = [&](double x, double y) { return f.FromPixels({x, y}); };
  using C = QsoClass;
  struct Case {
    const char* what;
    std::vector<Marker> markers;
    PixelPoint pixel;
    double radius;
    std::vector<std::uint32_t> expected;
  };
  // In the first case the markers lie 3, 1, 4 and 20 pixels from (500, 250), so radius 5 gives 1,
  // 0, 2 and drops the last. In the third, 100 and 106 are both 3 from 103 and tie, and 107 is 4
  // away and out.
  const Case cases[] = {
      {"nearest first",
       {{px(503, 250)}, {px(501, 250)}, {px(500, 254)}, {px(520, 250)}},
       {500, 250},
       5,
       {1, 0, 2}},
      {"markers on one pixel: Confirmed over Worked over Heard, a later one over an earlier one",
       {{px(300, 100), C::Heard},
        {px(300, 100), C::Confirmed},
        {px(300, 100), C::Worked},
        {px(300, 100), C::Worked}},
       {300, 100},
       3,
       {1, 3, 2, 0}},
      {"exactly at the radius is in; of two as far, the later first",
       {{px(100, 100)}, {px(106, 100)}, {px(107, 100)}},
       {103, 100},
       3,
       {1, 0}},
      {"the top-left corner of the picture", {{px(0, 0)}, {px(3, 4)}, {px(6, 8)}}, {0, 0}, 5, {0, 1}},
      {"the bottom-right corner", {{px(999.5, 499.5)}, {px(990, 499)}}, {999, 499}, 5, {0}},
      {"a marker just off the picture's left edge still shows its half", {{px(-3, 250)}}, {1, 250}, 5, {0}},
      {"a marker not placed is never hit", {{std::nullopt}, {px(50, 50)}}, {50, 50}, 5, {1}},
      {"nothing near", {{px(50, 50)}}, {200, 200}, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Near(c.markers, f, c.pixel, c.radius), c.expected);
  }
}

TEST(HitIndex, ZoomedFramesSeparateMarkersThatOverlapOnTheWholeMap) {
  // Two stations 20 map units apart (under half a pixel of the whole map) near Brussels.
  const MapPoint a{4.35 * 122, 50.85 * 240}, b{4.35 * 122 + 20, 50.85 * 240};
  const std::vector<Marker> markers{{a}, {b}};
  struct Case {
    double zoom;
    std::vector<std::uint32_t> expected;
  };
  // b lies 0.45 pixels right of a at 1x, 1.8 at 4x, 7.3 at 16x and 29 at 64x.
  for (const Case& c : {Case{1, {0, 1}}, Case{4, {0, 1}}, Case{16, {0}}, Case{64, {0}}}) {
    SCOPED_TRACE(c.zoom);
    const MapFrame f = WorldFrame(c.zoom, a);
    // Asked of the frame rather than taken as the middle of the picture, which holds for the
    // zoomed frames but not at 1x.
    const PixelPoint atA = f.ToPixels(a);
    EXPECT_EQ(Near(markers, f, atA, 5), c.expected);
  }
  // At 64x, b is about 29 pixels right of a: found there, and found from a with a wider radius.
  const MapFrame f64 = WorldFrame(64, a);
  EXPECT_EQ(Near(markers, f64, f64.ToPixels(b), 5), std::vector<std::uint32_t>{1});
  EXPECT_EQ(Near(markers, f64, f64.ToPixels(a), 30), (std::vector<std::uint32_t>{0, 1}));
}

TEST(HitIndex, RandomCrowdsAgreeWithTheScanAtEveryZoom) {
  // A fixed seed repeats the same crowd from run to run, so a failure can be reproduced.
  std::mt19937 rng(29);
  std::normal_distribution<double> crowd(0, 300);
  std::uniform_real_distribution<double> anywhere(-22000, 22000);
  std::vector<Marker> markers;
  const MapPoint centre{500, 6000};
  // A third of the points spread over the whole map and the rest crowd round the centre with a
  // deviation of 300 units, about 7 pixels across at 1x and 436 at 64x. Every 17th marker is left
  // unplaced.
  for (int i = 0; i < 20000; ++i) {
    const MapPoint p = i % 3 == 0 ? MapPoint{anywhere(rng), anywhere(rng) / 2}
                                  : MapPoint{centre.x + crowd(rng), centre.y + crowd(rng)};
    markers.push_back({i % 17 == 0 ? std::nullopt : std::optional(p), static_cast<QsoClass>(i % 3)});
  }
  const Model m(markers);
  // One index serves the three zooms, so it also has to notice each change of frame.
  HitIndex index;
  for (const double zoom : {1.0, 16.0, 64.0}) {
    const MapFrame f = WorldFrame(zoom, centre);
    // The range runs 2 pixels past each edge, so some queries start just off the picture.
    std::uniform_real_distribution<double> x(-2, 1002), y(-2, 502);
    for (int q = 0; q < 200; ++q) {
      const PixelPoint pixel{x(rng), y(rng)};
      const double radius = q % 2 == 0 ? 5 : 20;
      ASSERT_EQ(index.Near(m.model.PlotPoints(), f, pixel, radius),
                MarkersNearByScan(m.model.PlotPoints(), f, pixel, radius))
          << "zoom " << zoom << " pixel " << pixel.x << ", " << pixel.y;
    }
  }
}

TEST(HitIndex, IsBuiltAgainForANewFrameOrAChangedModel) {
  const MapFrame f = WorldFrame();
  Model m({{f.FromPixels({100, 100})}});
  HitIndex index;
  EXPECT_EQ(Indexes(index.Near(m.model.PlotPoints(), f, {100, 100}, 3)), std::vector<std::uint32_t>{0});
  // Another size: the marker is now at (50, 50).
  const MapFrame half = f.WithPixels(500, 250, 1);
  EXPECT_TRUE(index.Near(m.model.PlotPoints(), half, {100, 100}, 3).empty());
  EXPECT_EQ(Indexes(index.Near(m.model.PlotPoints(), half, {50, 50}, 3)), std::vector<std::uint32_t>{0});
  // The model plotted again elsewhere.
  ScriptedPlotCanvas canvas;
  canvas.Then(f.FromPixels({300, 200}));
  // Plotting again replaces the earlier marker, so the old place must come up empty as well as the
  // new one being found.
  m.model.Plot(canvas, std::vector<CollectedQso>{QsoAt("K1ABC", QsoClass::Worked)});
  EXPECT_TRUE(index.Near(m.model.PlotPoints(), f, {100, 100}, 3).empty());
  EXPECT_EQ(Indexes(index.Near(m.model.PlotPoints(), f, {300, 200}, 3)), std::vector<std::uint32_t>{0});
}

}  // namespace
}  // namespace tolvane
