#include "map/Decorations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "map/BaseMap.h"
#include "map/LongWorkScope.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

FontSpec CanvasFont(int weight) {
  FontSpec font;
  font.face = kCanvasFontFace;
  font.heightPixels = kCanvasFontHeightPixels;
  font.weight = weight;
  return font;
}

}  // namespace

std::string CompassLabelText(int angle) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", angle);
  return buf;
}

int CompassLabelStartBearing(int angle, double labelWidthTwips) {
  const double offset = (labelWidthTwips * kTwipsPerPixel / 5) / (kLabelCircumference / 360.0);
  return static_cast<int>(std::nearbyint(angle - offset));
}

void DrawCompassTick(const MapGeometryState& geometry, int angle, DrawingSurface& target) {
  const double a = angle * kDegToRad;
  const double inner = geometry.MapRadius;
  const double outer = inner * 1.02;
  target.Point(std::sin(a) * inner, std::cos(a) * inner);
  target.LineTo(std::sin(a) * outer, std::cos(a) * outer);
}

void DrawCompassLabel(const ViewMenus& menus, const MapGeometryState& geometry, int angle,
                      DrawingSurface& canvas, double labelScale) {
  const std::string text = CompassLabelText(angle);
  const int weight = menus.mnuBoldCompass.Checked() ? 800 : 400;
  // The measuring label has the base canvas's font, in the normal weight.
  const double width = DrawingSurface::TextWidthTwips(text, CanvasFont(400));
  double b = CompassLabelStartBearing(angle, width) * kDegToRad, radius = kLabelRadius;
  int height = kCanvasFontHeightPixels;
  const int pixels = canvas.PixelWidth();
  if (labelScale != 1) {
    // The window's map at its shown size: the labels grow with the map, where the 667-pixel map has them.
    height = std::max(1, static_cast<int>(std::nearbyint(kCanvasFontHeightPixels * labelScale)));
  } else if (pixels > 0 && pixels != kClassicCanvasPixels) {
    // The labels keep their size in pixels on a map of any other size: as many pixels beyond the ring, and
    // started as much of their own width before the tick, as on the 667-pixel canvas (the start then is not
    // rounded to a whole degree, which is some pixels wide on a large map).
    const double k = static_cast<double>(kClassicCanvasPixels) / pixels;
    const double ring = geometry.MapRadius * 1.02;
    // A small map has no room beyond the 667-pixel map's label circle.
    radius = std::min(kLabelRadius, ring + (kLabelRadius - ring) * k);
    const double offset = (width * kTwipsPerPixel / 5) / (kLabelCircumference / 360.0);
    b = (angle - offset * k * kLabelRadius / radius) * kDegToRad;
  }
  canvas.SetCurrentPosition(std::sin(b) * radius, std::cos(b) * radius);
  DrawRotatedText(text, kCanvasFontFace, height, weight, -10 * angle, false, false, false, canvas);
}

void DrawCompass(MapSession& session) {
  DrawCompass(session.menus, session.mapGeometry, session.baseCanvas);
}

void DrawCompass(const ViewMenus& menus, const MapGeometryState& geometry, DrawingSurface& target,
                 double labelScale) {
  const int step = menus.mnu15Degrees.Checked() ? 15 : 45;
  target.SetPenWidth(1);
  for (int angle = 0; angle < 360; ++angle) {
    if (angle % step != 0) continue;
    DrawCompassTick(geometry, angle, target);
    DrawCompassLabel(menus, geometry, angle, target, labelScale);
  }
}

void DrawRotatedText(const std::string& text, const std::string& face, int heightPixels, int weight,
                     int escapement, bool italic, bool underline, bool strikeOut, DrawingSurface& surface) {
  FontSpec font;
  font.face = face;
  font.heightPixels = heightPixels;
  font.weight = weight;
  font.escapement = escapement;
  font.italic = italic;
  font.underline = underline;
  font.strikeOut = strikeOut;
  surface.PrintText(text, font);
}

namespace {

// `betweenMeridians` runs after each meridian.
template <typename Yield>
void TraceGraticule(const Projection& projection, Colour meridianColour, DrawingSurface& target,
                    Yield betweenMeridians) {
  target.SetPenWidth(1);
  MapPolyline line(target, meridianColour);
  const auto tracer = projection.GraticuleTracer(line);
  for (int longitude = -160; longitude <= 180; longitude += 20) {
    line.Lift();
    for (int latitude = -85; latitude <= 85; ++latitude) tracer->Add(latitude, longitude);
    betweenMeridians();
  }
  for (int latitude = -75; latitude <= 75; latitude += 15) {
    line.Lift();
    // Longitude 181 lands at the western edge on the Miller map, so each parallel ends with a line back
    // across the map along itself.
    for (int longitude = -180; longitude <= 181; ++longitude) tracer->Add(latitude, longitude);
  }
}

}  // namespace

void DrawGraticule(MapSession& session) {
  DrawGraticule(session, session.frame.Projection(), session.stats.cmdMeridian.BackColour(),
                session.visibleMap);
}

void DrawGraticule(MapSession& session, const Projection& projection, Colour meridianColour,
                   DrawingSurface& target) {
  LongWorkScope scope(session.running, LongWork::Graticule, LongWorkScope::Claim::WhenIdle);
  TraceGraticule(projection, meridianColour, target, [&] { session.toolkit.ProcessEventsIfDue(); });
}

void DrawGraticule(const Projection& projection, Colour meridianColour, DrawingSurface& target) {
  TraceGraticule(projection, meridianColour, target, [] {});
}

}  // namespace tolvane
