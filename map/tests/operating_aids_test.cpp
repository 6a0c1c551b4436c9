#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>

#include "map/GrayLineOverlay.h"
#include "map/GreatCircle.h"
#include "map/GridOverlay.h"
#include "map/OperatingAids.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"
#include "map/SolarPosition.h"
#include "map/UtcTime.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane {
namespace {

using basemaptest::MapSessionTest;

constexpr Colour kPaper = MakeColour(200, 200, 200);

double At(const char* iso) {
  return std::get<double>(ParseUtcTime(iso));
}

class OperatingAidsTest : public MapSessionTest {
 protected:
  RasterSurface& Paper(int width, int height) {
    RasterSurface& s = session().visibleMap;
    s.SetSizePixels(width, height);
    s.SetScale(-kCanvasHalfExtent, kCanvasHalfExtent, 2 * kCanvasHalfExtent, -2 * kCanvasHalfExtent);
    s.SetBackColour(kPaper);
    s.Clear();
    return s;
  }
  std::optional<GeoPoint> PlaceOfPixel(const RasterSurface& s, int px, int py) {
    const double x = s.FromPixelX(px + 0.5), y = s.FromPixelY(py + 0.5);
    return session().frame.Projection().Inverse({x, y});
  }
};

// Every pixel's shade follows the sun's altitude at the place the pixel shows, found through the map's
// inverse and the altitude formula: day untouched, full shade past -6 degrees, partial shade in between, and
// the terminator line only next to altitude 0. A solstice and an equinox, on both maps.
TEST_F(OperatingAidsTest, GrayLineShadeFollowsTheSunsAltitudeOnBothMaps) {
  const char* times[] = {"2024-06-20T20:51:03Z", "2024-03-20T03:06:22Z", "2024-12-21T09:20:20Z"};
  for (const bool azimuthal : {true, false}) {
    if (azimuthal) {
      UseAzimuthal();
      SetHome(42.36f, -71.06f);
    } else {
      UseMiller();
    }
    for (const char* time : times) {
      SCOPED_TRACE(std::string(time) + (azimuthal ? " azimuthal" : " miller"));
      RasterSurface& s = Paper(300, azimuthal ? 300 : 150);
      const SunPosition sun = SunPositionAt(At(time));
      DrawGrayLine(s, session().frame.Projection(), sun);
      // The altitude changes by about one degree from one pixel to the next at this size.
      const double pixelDegrees = 360.0 / 300 * 1.5;
      int night = 0, day = 0, line = 0;
      for (int py = 0; py < s.PixelHeight(); ++py) {
        for (int px = 0; px < s.PixelWidth(); ++px) {
          const Colour c = s.ReadPixel(px, py);
          const auto place = PlaceOfPixel(s, px, py);
          if (!place) {
            EXPECT_EQ(c, kPaper) << px << "," << py;
            continue;
          }
          const double altitude = SunAltitudeDegrees(sun, place->latitude, place->longitude);
          if (RedOf(c) > RedOf(kPaper)) {  // the terminator's orange
            ++line;
            EXPECT_LT(std::fabs(altitude), pixelDegrees) << px << "," << py;
            continue;
          }
          const double shade = 1.0 - GreenOf(c) / static_cast<double>(GreenOf(kPaper));
          if (altitude > pixelDegrees) {
            ++day;
            EXPECT_EQ(c, kPaper) << px << "," << py;
          } else if (altitude < -6 - pixelDegrees) {
            ++night;
            EXPECT_NEAR(shade, kNightShade * (1 - 12.0 / 200), 0.01) << px << "," << py;
          } else if (altitude < -pixelDegrees) {
            EXPECT_NEAR(shade / (1 - 12.0 / 200), NightShadeAt(altitude), 0.1) << altitude;
          }
        }
      }
      EXPECT_GT(night, 1000);
      EXPECT_GT(day, 1000);
      EXPECT_GT(line, 100);
    }
  }
  // The June solstice lights the whole Arctic: the top row of the Miller map is day.
  RasterSurface& s = Paper(300, 150);
  DrawGrayLine(s, session().frame.Projection(), SunPositionAt(At("2024-06-20T20:51:03Z")));
  for (int px = 0; px < 300; ++px) EXPECT_EQ(s.ReadPixel(px, 1), kPaper) << px;
}

TEST_F(OperatingAidsTest, SwitchesAreSavedPerMapWhenChangedAndOffWhenMissing) {
  LoadOperatingAids(session().menus, session().aids, session().settings, session().frame.Facts().section);
  ViewMenus& a = session().menus;
  for (const MenuItem* item :
       {&a.mnuGrayLine, &a.mnuDistanceRings, &a.mnuGridSquares, &a.mnuLongPath, &a.mnuMiles})
    EXPECT_FALSE(item->Checked()) << item->Name();
  EXPECT_FALSE(session().aids.grayLineTimer.Enabled());

  // Gray line and grid on the azimuthal map, long path everywhere.
  for (MenuItem* item : {&a.mnuGrayLine, &a.mnuGridSquares, &a.mnuLongPath}) {
    item->SetChecked(true);
    SaveOperatingAid(session().settings, session().menus, session().frame.Facts().section, *item);
  }
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "GrayLine"), "True");
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "Grid"), "True");
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "Rings"), "");
  EXPECT_EQ(session().ReadIniString("Globals", "LongPath"), "True");
  EXPECT_EQ(session().ReadIniString("MCMapOptions", "GrayLine"), "");

  UseMiller();
  LoadOperatingAids(session().menus, session().aids, session().settings, session().frame.Facts().section);
  EXPECT_FALSE(a.mnuGrayLine.Checked());
  EXPECT_FALSE(a.mnuGridSquares.Checked());
  EXPECT_TRUE(a.mnuLongPath.Checked());
  EXPECT_FALSE(session().aids.grayLineTimer.Enabled());

  UseAzimuthal();
  LoadOperatingAids(session().menus, session().aids, session().settings, session().frame.Facts().section);
  EXPECT_TRUE(a.mnuGrayLine.Checked());
  EXPECT_TRUE(a.mnuGridSquares.Checked());
  EXPECT_TRUE(session().aids.grayLineTimer.Enabled());
}

TEST_F(OperatingAidsTest, PickedPathOnTheWorldMapIsTheGreatCircleCutAtTheEdge) {
  UseMiller();
  SetHome(35.68f, 139.69f);  // Tokyo
  LoadOperatingAids(session().menus, session().aids, session().settings, session().frame.Facts().section);
  session().menus.mnuLongPath.SetChecked(true);
  const double x = -157.86 * 122, y = 21.3 * 240;  // Honolulu
  session().plotLine.Show(139.69 * 122, 35.68 * 240, x, y, 1, 255);
  SetPickedPaths(session().plotLine, session().menus, session().frame, x, y);
  const PlotLine& line = session().plotLine;
  ASSERT_EQ(line.shortPath.size(), 2u);
  EXPECT_EQ(line.shortPath[0].back().x, 180 * 122);
  EXPECT_EQ(line.shortPath[1].front().x, -180 * 122);
  EXPECT_NEAR(line.shortPath[1].back().x, x, 1e-6);
  // Every point lies on the great circle: as far from both ends together as the ends are apart.
  const GeoPoint home{35.68, 139.69}, qso{21.3, -157.86};
  const double apart = GreatCircleDistanceKm(home, qso);
  for (const MapRun& run : line.shortPath)
    for (const MapPoint& p : run) {
      const GeoPoint g{p.y / 240, p.x / 122};
      EXPECT_NEAR(GreatCircleDistanceKm(home, g) + GreatCircleDistanceKm(g, qso), apart, 0.01);
    }
  // The long path goes the other way round, never crossing 180, and climbs past 60 north over Asia.
  ASSERT_EQ(line.longPath.size(), 1u);
  double north = -90;
  for (const MapPoint& p : line.longPath[0]) north = std::max(north, p.y / 240);
  EXPECT_GT(north, 30);

  // Long Path off: only the short path's runs are left.
  session().menus.mnuLongPath.SetChecked(false);
  SetPickedPaths(session().plotLine, session().menus, session().frame, x, y);
  EXPECT_TRUE(line.longPath.empty());
  EXPECT_EQ(line.shortPath.size(), 2u);
}

TEST_F(OperatingAidsTest, LongPathOnTheAzimuthalMapRunsOutToTheRimAndBackIn) {
  SetHome(42.36f, -71.06f);
  session().menus.mnuLongPath.SetChecked(true);
  session().plotLine.Show(0, 0, 3000, 4000, 1, 255);
  SetPickedPaths(session().plotLine, session().menus, session().frame, 3000, 4000);
  const PlotLine& line = session().plotLine;
  EXPECT_TRUE(line.shortPath.empty());  // the straight line from the centre stays
  ASSERT_EQ(line.longPath.size(), 2u);
  EXPECT_NEAR(line.longPath[0][1].x, -0.6 * 20000, 1e-9);
  EXPECT_NEAR(line.longPath[0][1].y, -0.8 * 20000, 1e-9);
  EXPECT_NEAR(line.longPath[1][0].x, 0.6 * 20000, 1e-9);
  EXPECT_NEAR(line.longPath[1][1].y, 4000, 1e-9);
}

TEST_F(OperatingAidsTest, GridSquaresAppearOnceTwelvePixelsWideAndFieldLinesAlways) {
  UseMiller();
  // A square is 2 x 122 map units: 12 pixels of a 44000-unit map need 2164 pixels.
  RasterSurface& s = Paper(2163, 1082);
  EXPECT_FALSE(GridSquaresVisible(s, session().frame));
  Paper(2164, 1082);
  EXPECT_TRUE(GridSquaresVisible(s, session().frame));
  RasterSurface& small = Paper(667, 333);
  DrawGridSquares(small, session().frame);
  // A grid pixel within one pixel of a map position.
  const auto gridNear = [&](double lon, double lat) {
    const int px = static_cast<int>(std::lround(small.ToPixelX(lon * 122)));
    const int py = static_cast<int>(std::lround(small.ToPixelY(lat * 240)));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (small.ReadPixel(px + dx, py + dy) == kGridColour) return true;
    return false;
  };
  EXPECT_TRUE(gridNear(-160, -45));     // the meridian between fields B and C
  EXPECT_TRUE(gridNear(-155, 50));      // the parallel between fields xO and xP
  EXPECT_FALSE(gridNear(-158, -47.5));  // no square line at 158 W at this size
  EXPECT_EQ(MaidenheadField(42.36, -71.06), "FN");
  EXPECT_EQ(MaidenheadField(-33.87, 151.21), "QF");
  EXPECT_EQ(MaidenheadField(90, 180), "AR");

  // The azimuthal map at home on the equator: squares are 222 km, 12 pixels at 2378 pixels.
  UseAzimuthal();
  SetHome(0, 0);
  EXPECT_FALSE(GridSquaresVisible(Paper(2370, 2370), session().frame));
  EXPECT_TRUE(GridSquaresVisible(Paper(2380, 2380), session().frame));
}

TEST_F(OperatingAidsTest, DistanceRingsEveryTwentyFiveHundredKilometresOrThousandMiles) {
  SetHome(42.36f, -71.06f);
  EXPECT_EQ(RingSpacingKm(false), 2500);
  EXPECT_DOUBLE_EQ(RingSpacingKm(true), 1609.344);
  for (const bool miles : {false, true}) {
    RasterSurface& s = Paper(667, 667);
    DrawDistanceRings(s, session().mapGeometry, miles);
    const double spacing = RingSpacingKm(miles);
    int rings = 0;
    // Along the row through home, eastwards: ring pixels exactly at the multiples of the spacing.
    const int cy = static_cast<int>(std::floor(s.ToPixelY(0)));
    for (int px = static_cast<int>(s.ToPixelX(0)) + 2; px < 667; ++px) {
      if (s.ReadPixel(px, cy) != kRingColour) continue;
      ++rings;
      const double km = s.FromPixelX(px + 0.5);
      // Within the pixel grid's rounding of centre and radius: a pixel and a half, 99 km.
      EXPECT_LT(std::fabs(km / spacing - std::round(km / spacing)) * spacing, 99) << km;
    }
    EXPECT_EQ(rings, static_cast<int>(20000 / spacing)) << miles;
  }
}

// Ring labels keep clear of the grid's labels, wherever home is and whatever the map's size; without the grid
// they stand just right of north. Both are drawn with a halo that reads on a dark shade.
TEST_F(OperatingAidsTest, RingLabelsStandWhereNoGridLabelIsAndHaveAHalo) {
  const struct {
    float lat, lon;
    int size;
  } cases[] = {{42.36f, -71.06f, 667},
               {0, 0, 667},
               {-33.87f, 151.21f, 667},
               {51.5f, 0, 1000},
               {42.36f, -71.06f, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat) + " " + std::to_string(c.lon) + " at " + std::to_string(c.size));
    SetHome(c.lat, c.lon);
    RasterSurface& s = Paper(c.size, c.size);
    std::vector<LabelBox> grid;
    for (const auto& label : GridLabels(s, session().frame.WithProjection(AzimuthalMap())))
      grid.push_back(label.second);
    ASSERT_FALSE(grid.empty());
    const std::vector<LabelBox> plain = RingLabelBoxes(s, session().mapGeometry, false);
    const std::vector<LabelBox> placed = RingLabelBoxes(s, session().mapGeometry, false, grid);
    ASSERT_EQ(placed.size(), 8u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(plain[i].left, s.DevicePixels(4) * 44000.0 / c.size, 1e-6) << "north, four pixels right";
      for (const LabelBox& g : grid) EXPECT_FALSE(placed[i].Overlaps(g));
      // Still on its ring: the label's top-left corner is inside the ring near it.
      const double r = std::hypot(placed[i].left, placed[i].top);
      EXPECT_NEAR(r, 2500.0 * static_cast<double>(i + 1), 400);
    }
  }

  // On a dark shade the label's pixels are ring colour within a light halo.
  RasterSurface& dark = Paper(667, 667);
  dark.SetBackColour(colours::kBlack);
  dark.Clear();
  DrawDistanceRings(dark, session().mapGeometry, false);
  const LabelBox box = RingLabelBoxes(dark, session().mapGeometry, false).front();
  int halo = 0, text = 0;  // text is smoothed: light halo pixels, and greenish ones of the ring colour
  for (int py = static_cast<int>(dark.ToPixelY(box.top)) - 1; py <= dark.ToPixelY(box.bottom) + 1; ++py)
    for (int px = static_cast<int>(dark.ToPixelX(box.left)) - 1; px <= dark.ToPixelX(box.right) + 1; ++px) {
      const Colour c = dark.ReadPixel(px, py);
      halo += RedOf(c) > 200 && GreenOf(c) > 200 && BlueOf(c) > 200;
      text += GreenOf(c) > RedOf(c) + 30 && GreenOf(c) > BlueOf(c) + 30;
    }
  EXPECT_GT(halo, 30);
  EXPECT_GT(text, 10);
}

// The gray line's minute lays the map anew and draws the last pass's markers again, keeping the picked path.
TEST_F(OperatingAidsTest, MinuteRefreshKeepsMarkersAndThePlotLine) {
  SetHome(42.36f, -71.06f);
  RasterSurface& canvas = session().baseCanvas;
  canvas.SetBackColour(kPaper);
  canvas.Clear();
  session().gcOptions.marker.Select(2);
  CollectedQso q;
  q.Latitude = 51.5f;
  q.Longitude = -0.13f;
  q.Class = QsoClass::Confirmed;
  ShownMapCanvas markers(session());
  session().plot.Plot(markers, {q});
  session().LogPlotted = true;
  session().menus.mnuGrayLine.SetChecked(true);
  session().aids.grayLineTime = At("2024-06-20T02:00:00Z");  // night in London
  session().plotLine.Show(0, 0, 100, 100, 1, 255);
  GrayLineTimer_Tick(session());

  const auto london = AzimuthalProjection(session().mapGeometry).Forward(q.Latitude, q.Longitude);
  ASSERT_TRUE(london.has_value());
  const RasterSurface& s = session().visibleMap;
  EXPECT_EQ(s.ReadPixel(static_cast<int>(s.ToPixelX(london->x)), static_cast<int>(s.ToPixelY(london->y))),
            session().stats.cmdConfirmed.BackColour());
  EXPECT_TRUE(session().plotLine.visible);
  // London's surroundings are shaded: a pixel well away from the marker is darker than the canvas.
  const Colour nearby =
      s.ReadPixel(static_cast<int>(s.ToPixelX(london->x)) + 20, static_cast<int>(s.ToPixelY(london->y)));
  EXPECT_LT(GreenOf(nearby), GreenOf(kPaper));
}

}  // namespace
}  // namespace tolvane
