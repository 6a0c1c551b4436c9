#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

class DecorationsTest : public MapSessionTest {
 protected:
  DecorationsTest() {
    for (RasterSurface* s : {&session().baseCanvas, &session().visibleMap}) {
      s->SetBackColour(colours::kWhite);
      s->Clear();
    }
  }
  // Inked pixels of the canvas (black lines, and the grey edges of the smoothed label glyphs) within the band
  // of radii (map units), with the box around them.
  long long BlackBetween(double r0, double r1, double* minX = nullptr, double* maxX = nullptr,
                         double* minY = nullptr, double* maxY = nullptr, double centreX = 0,
                         double centreY = 0, double window = 1e9) {
    const RasterSurface& s = session().baseCanvas;
    long long n = 0;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int py = 0; py < s.PixelHeight(); ++py)
      for (int px = 0; px < s.PixelWidth(); ++px) {
        const Colour c = s.ReadPixel(px, py);
        if (RedOf(c) + GreenOf(c) + BlueOf(c) > 3 * 160) continue;
        const double x = s.FromPixelX(px), y = s.FromPixelY(py), r = std::hypot(x, y);
        if (r < r0 || r > r1 || std::abs(x - centreX) > window || std::abs(y - centreY) > window) continue;
        ++n;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    if (minX) *minX = x0, *maxX = x1, *minY = y0, *maxY = y1;
    return n;
  }
};

TEST(CompassLabel, TextHasThreeDigits) {
  for (const auto& [angle, text] :
       {std::pair{0, "000"}, std::pair{15, "015"}, std::pair{90, "090"}, std::pair{345, "345"}}) {
    EXPECT_EQ(CompassLabelText(angle), text);
  }
}

TEST(CompassLabel, StartBearingStepsBackByTheLabelWidthRoundedHalfToEven) {
  // W x T / 5 = 136345 / 360 map units is one degree of the label circle.
  const double oneDegree = 136345.0 / 360 * 5 / 15;
  struct Row {
    int angle;
    double widthTwips;
    int start;
  };
  for (const Row& r : {Row{90, oneDegree, 89}, Row{0, oneDegree, -1}, Row{15, oneDegree * 0.5, 14},
                       Row{30, oneDegree * 0.5, 30}, Row{45, oneDegree * 0.5, 44}, Row{0, oneDegree * 0.5, 0},
                       Row{180, oneDegree * 2.4, 178}, Row{180, 0, 180}}) {
    SCOPED_TRACE(std::to_string(r.angle) + " / " + std::to_string(r.widthTwips));
    EXPECT_EQ(CompassLabelStartBearing(r.angle, r.widthTwips), r.start);
  }
}

TEST_F(DecorationsTest, CompassHasATickPerStep) {
  struct Case {
    bool fifteen;
    int ticks;
  };
  for (const Case& c : {Case{true, 24}, Case{false, 8}}) {
    SCOPED_TRACE(c.ticks);
    session().baseCanvas.Clear();
    session().menus.mnu15Degrees.SetChecked(c.fifteen);
    session().menus.mnu45Degrees.SetChecked(!c.fifteen);
    DrawCompass(session());
    // Walk round the ring between the circles a tenth of a degree at a time and count the runs of black.
    int runs = 0;
    bool inRun = false;
    std::vector<int> starts;
    for (int k = 0; k < 3600; ++k) {
      const double a = k / 10.0 * kDeg;
      // A 3 x 3 pixel look, since a slanted one-pixel line can pass between two samples.
      bool black = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          black = black ||
                  CanvasAt(std::sin(a) * 20200 + 66 * dx, std::cos(a) * 20200 + 66 * dy) == colours::kBlack;
      if (black && !inRun) starts.push_back(k);
      runs += black && !inRun;
      inRun = black;
    }
    if (inRun && !starts.empty() && starts.front() == 0) --runs;  // the run through north counted twice
    EXPECT_EQ(runs, c.ticks);
  }
}

TEST_F(DecorationsTest, LabelsStandOverTheirTicksTurnedWithTheBearing) {
  session().menus.mnu45Degrees.SetChecked(true);
  DrawCompass(session());
  double x0, x1, y0, y1;
  // "000" at the top reads horizontally: wider than high, across the north tick.
  ASSERT_GT(BlackBetween(20500, 30000, &x0, &x1, &y0, &y1, 0, 21700, 2500), 10);
  EXPECT_GT(x1 - x0, 1.5 * (y1 - y0));
  EXPECT_LT(x0, 0);
  EXPECT_GT(x1, 0);
  // "090" at the right is turned a quarter clockwise: higher than wide, across the east tick.
  ASSERT_GT(BlackBetween(20500, 30000, &x0, &x1, &y0, &y1, 21700, 0, 2500), 10);
  EXPECT_GT(y1 - y0, 1.5 * (x1 - x0));
  EXPECT_LT(y0, 0);
  EXPECT_GT(y1, 0);
  // Nothing of the labels inside the ring.
  EXPECT_EQ(BlackBetween(0, 19900), 0);
}

TEST_F(DecorationsTest, BoldLabelsAreHeavier) {
  session().menus.mnu15Degrees.SetChecked(true);
  DrawCompass(session());
  const long long normal = BlackBetween(20500, 40000);
  session().baseCanvas.Clear();
  session().menus.mnuBoldCompass.SetChecked(true);
  DrawCompass(session());
  const long long bold = BlackBetween(20500, 40000);
  EXPECT_GT(normal, 24 * 20);
  EXPECT_GT(bold, normal * 11 / 10);
}

TEST_F(DecorationsTest, MillerGraticuleEndsEachParallelBackAtTheWesternEdge) {
  UseMiller();
  session().stats.cmdMeridian.SetBackColour(255);
  DrawGraticule(session());
  EXPECT_EQ(toolkit().eventCalls, 18);  // once after every meridian
  const RasterSurface& s = session().visibleMap;
  // Meridians every 20 degrees, from 85 S to 85 N.
  for (int lon = -160; lon <= 180; lon += 20) {
    const double x = lon * 122.0 >= 22000 ? lon * 122.0 - 44000 : lon * 122.0;
    const int px = static_cast<int>(std::nearbyint(s.ToPixelX(x)));
    EXPECT_EQ(s.ReadPixel(px, static_cast<int>(std::nearbyint(s.ToPixelY(50 * 240)))), 255u) << lon;
    EXPECT_NE(s.ReadPixel(px, static_cast<int>(std::nearbyint(s.ToPixelY(88 * 240)))), 255u) << lon;
  }
  for (int lat = -75; lat <= 75; lat += 15)
    EXPECT_EQ(s.ReadPixel(100, static_cast<int>(std::nearbyint(s.ToPixelY(lat * 240)))), 255u) << lat;
  EXPECT_EQ(CountPixels(session().baseCanvas, colours::kBlack), 0);  // nothing on the canvas
}

TEST_F(DecorationsTest, AzimuthalGraticuleNearThePoleStaysOutOfTheWiderCap) {
  SetHome(89, 0);
  const Colour meridian = session().stats.cmdMeridian.BackColour();
  DrawGraticule(session());
  const RasterSurface& s = session().visibleMap;
  // Every meridian runs up to 85 N, round the pole a few pixels from home.
  for (int lon = -160; lon <= 180; lon += 20) {
    const auto g = AzimuthalProjection(session().mapGeometry).Forward(85, lon);
    ASSERT_TRUE(g);
    EXPECT_EQ(s.ReadPixel(static_cast<int>(std::nearbyint(s.ToPixelX(g->x))),
                          static_cast<int>(std::nearbyint(s.ToPixelY(g->y)))),
              meridian)
        << lon;
  }
  double outermost = 0;
  for (int py = 0; py < s.PixelHeight(); ++py)
    for (int px = 0; px < s.PixelWidth(); ++px)
      if (s.ReadPixel(px, py) == meridian)
        outermost = std::max(outermost, std::hypot(s.FromPixelX(px), s.FromPixelY(py)));
  // Selector -3 keeps every point within 18911 units (9.94 degrees of arc short of the antipode); the
  // default limit would reach 19731.
  EXPECT_LT(outermost, 18911 + 2 * 66);
  EXPECT_GT(outermost, 18000);
}

TEST_F(DecorationsTest, AzimuthalGraticuleBreaksAcrossTheCap) {
  // From 60 N 180 E, the parallel of 60 S passes through the antipode: its points 20 degrees either side of
  // longitude 0 stand on opposite sides of the map at y = -2854, and nothing joins them.
  SetHome(60, 180);
  const Colour meridian = session().stats.cmdMeridian.BackColour();
  DrawGraticule(session());
  const RasterSurface& s = session().visibleMap;
  const int row = static_cast<int>(std::nearbyint(s.ToPixelY(-2854)));
  int coloured = 0, total = 0;
  for (int px = static_cast<int>(s.ToPixelX(-17000)); px <= static_cast<int>(s.ToPixelX(17000));
       ++px, ++total)
    coloured += s.ReadPixel(px, row) == meridian;
  EXPECT_LT(coloured, total / 10);
}

}  // namespace
}  // namespace tolvane::basemaptest
