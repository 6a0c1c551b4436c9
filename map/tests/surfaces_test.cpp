// The map drawn through the painter backend lands where the raster backend draws it.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"
#include "platform/IniFile.h"
#include "platform/PainterSurface.h"
#include "platform/headless/HeadlessToolkit.h"

namespace tolvane {
namespace {

bool Ink(QRgb p) {
  return qRed(p) + qGreen(p) + qBlue(p) < 3 * 255 - 90;  // clearly darker than the white ground
}

// Ink pixels of `a` with no ink of `b` within `reach` pixels.
int StrayInk(const QImage& a, const QImage& b, int reach) {
  int stray = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (!Ink(a.pixel(x, y))) continue;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy)
        for (int dx = -reach; dx <= reach && !near; ++dx)
          near = b.valid(x + dx, y + dy) && Ink(b.pixel(x + dx, y + dy));
      stray += !near;
    }
  return stray;
}

int InkCount(const QImage& a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += Ink(a.pixel(x, y));
  return n;
}

class SurfacesTest : public ::testing::TestWithParam<bool> {
 protected:
  HeadlessToolkit toolkit;
  IniFile ini{"unused-tolvane-test.ini"};
  MapSession session{toolkit, ini, "."};
};

// Compass, meridians and markers of either map, drawn once on each backend at 667 pixels.
TEST_P(SurfacesTest, PainterBackendDrawsWhereTheRasterBackendDraws) {
  ShowProjection(session, GetParam() ? AzimuthalMap() : MillerMap());
  SetUpMapSurfaces(session);
  SetHome(session, 42.36f, -71.06f);
  session.stats.cmdMeridian.SetBackColour(0);
  session.gcOptions.marker.Select(2);
  session.mcOptions.marker.Select(2);

  RasterSurface raster(10000, 10000);
  QImage device(667, 667, QImage::Format_RGB32);
  PainterSurface painter(device);
  ASSERT_TRUE(painter.IsActive());
  ASSERT_EQ(painter.PixelWidth(), raster.PixelWidth());
  for (DrawingSurface* s : {static_cast<DrawingSurface*>(&raster), static_cast<DrawingSurface*>(&painter)}) {
    s->SetBackColour(colours::kWhite);
    s->Clear();
    s->SetScale(-kCanvasHalfExtent, kCanvasHalfExtent, 2 * kCanvasHalfExtent, -2 * kCanvasHalfExtent);
    DrawGraticule(session.frame.Projection(), session.stats.cmdMeridian.BackColour(), *s);
    if (GetParam()) DrawCompass(session.menus, session.mapGeometry, *s);
    for (const auto& [lat, lon] : {std::pair{51.5, -0.13}, std::pair{-33.9, 151.2}, std::pair{35.7, 139.7}})
      if (const auto p = session.frame.Projection().Forward(lat, lon))
        DrawMarker(ShownMarkerStyle(session), *s, p->x, p->y, MakeColour(255, 0, 0));
  }
  painter.Painter().end();

  const int rasterInk = InkCount(raster.Image());
  ASSERT_GT(rasterInk, 3000);
  // Anti-aliasing spreads a line over two pixels and thins its ends; nothing lands farther than that.
  EXPECT_LE(StrayInk(raster.Image(), device, 1), rasterInk / 200);
  EXPECT_LE(StrayInk(device, raster.Image(), 2), 0);
  if (const char* out = std::getenv("TOLVANE_SURFACES_OUT")) {
    const std::string name = std::string(out) + (GetParam() ? "/azimuthal" : "/miller");
    raster.Image().save(QString::fromStdString(name + "-raster.png"));
    device.save(QString::fromStdString(name + "-painter.png"));
  }
}

INSTANTIATE_TEST_SUITE_P(BothMaps, SurfacesTest, ::testing::Bool());

}  // namespace
}  // namespace tolvane
