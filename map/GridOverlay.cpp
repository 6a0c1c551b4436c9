#include "map/GridOverlay.h"

#include <QLocale>
#include <cmath>
#include <vector>

#include "map/MapGeometry.h"

namespace tolvane {

namespace {

constexpr double kKmPerMile = 1.609344;
constexpr double kKmPerDegree = kEarthRadiusKm * 3.14159265358979323846 / 180.0;

FontSpec LabelFont() {
  FontSpec font;
  font.heightPixels = 11;
  return font;
}

// Map position of a place; false where the azimuthal map does not place it.
bool Forward(const MapGeometryState& home, bool azimuthal, double latitude, double longitude, MapPoint& at) {
  if (!azimuthal) {
    at = {longitude * 122.0, latitude * 240.0};
    return true;
  }
  MapGeometryState geo = home;
  if (!AzimuthalPosition(geo, static_cast<float>(latitude), static_cast<float>(longitude))) return false;
  at = {geo.MapX, geo.MapY};
  return true;
}

// A line of constant latitude or longitude, sampled every `step` degrees: broken where the azimuthal map does
// not place a sample, and where two neighbours land far apart (around the antipodal cap, where one step of
// the sphere crosses the disc).
void DrawGeoLine(Surface& s, const MapGeometryState& geo, bool azimuthal, bool meridian, double fixed,
                 double from, double to, double step) {
  MapPoint last, p;
  bool lastPlaced = false;
  const int n = static_cast<int>(std::ceil((to - from) / step));
  for (int i = 0; i <= n; ++i) {
    const double v = i == n ? to : from + i * step;
    const bool placed =
        meridian ? Forward(geo, azimuthal, v, fixed, p) : Forward(geo, azimuthal, fixed, v, p);
    if (placed && lastPlaced && (!azimuthal || std::hypot(p.x - last.x, p.y - last.y) < 3000))
      s.Line(last.x, last.y, p.x, p.y, kGridColour);
    last = p;
    lastPlaced = placed;
  }
}

void DrawLines(Surface& s, const MapGeometryState& geo, bool azimuthal, double lonStep, double latStep) {
  // Fine samples on the azimuthal map, where the lines are curves; the Miller map's are straight.
  const double sample = azimuthal ? 0.5 : 90.0;
  for (double lon = -180; lon < 180; lon += lonStep)
    DrawGeoLine(s, geo, azimuthal, true, lon, -90, 90, sample);
  for (double lat = -90 + latStep; lat < 90; lat += latStep)
    DrawGeoLine(s, geo, azimuthal, false, lat, -180, 180, azimuthal ? sample : 360.0);
}

QString LocaleNumber(long long value) {
  return QLocale::system().toString(value);
}

}  // namespace

std::string MaidenheadField(double latitude, double longitude) {
  int col = static_cast<int>(std::floor((longitude + 180.0) / 20.0));
  int row = static_cast<int>(std::floor((latitude + 90.0) / 10.0));
  col = ((col % 18) + 18) % 18;
  row = row < 0 ? 0 : row > 17 ? 17 : row;
  return {static_cast<char>('A' + col), static_cast<char>('A' + row)};
}

bool GridSquaresVisible(const Surface& surface, const MapGeometryState& geo, bool azimuthal) {
  const double pixelsPerUnit = surface.PixelWidth() / std::fabs(surface.ScaleWidth());
  const double squareUnits =
      azimuthal ? 2 * kKmPerDegree * std::cos(geo.HomeLatitude * 3.14159265358979323846 / 180.0) : 2 * 122.0;
  return squareUnits * pixelsPerUnit >= 12.0;
}

void DrawGridSquares(Surface& surface, const MapGeometryState& geo, bool azimuthal) {
  const int pen = surface.PenWidth();
  surface.SetPenWidth(1);
  if (GridSquaresVisible(surface, geo, azimuthal)) DrawLines(surface, geo, azimuthal, 2, 1);
  DrawLines(surface, geo, azimuthal, 20, 10);

  // Labels at the field centres; on the azimuthal map not beyond 14,000 km, where the fields crowd together
  // towards the rim.
  const Colour fore = surface.ForeColour();
  surface.SetForeColour(kGridColour);
  const FontSpec font = LabelFont();
  for (int row = 0; row < 18; ++row) {
    for (int col = 0; col < 18; ++col) {
      const double lat = -85.0 + 10.0 * row, lon = -170.0 + 20.0 * col;
      MapGeometryState g = geo;
      double km = 0, bearing = 0;
      int selector = 0;
      double x = lon * 122.0, y = lat * 240.0;
      if (azimuthal) {
        if (!AzimuthalPosition(g, static_cast<float>(lat), static_cast<float>(lon), selector, &km,
                               &bearing) ||
            km > 14000)
          continue;
        x = g.MapX;
        y = g.MapY;
      }
      const std::string label = MaidenheadField(lat, lon);
      const double halfWidth =
          Surface::TextWidthTwips(label, font) / 2 / surface.WidthTwips() * surface.ScaleWidth();
      const double halfHeight = font.heightPixels / 2.0 / surface.PixelHeight() * surface.ScaleHeight();
      surface.SetCurrentPosition(x - halfWidth, y - halfHeight);
      surface.PrintText(label, font);
    }
  }
  surface.SetForeColour(fore);
  surface.SetPenWidth(pen);
}

double RingSpacingKm(bool miles) {
  return miles ? 1000 * kKmPerMile : 2500;
}

void DrawDistanceRings(Surface& surface, const MapGeometryState& geo, bool miles) {
  const Colour fore = surface.ForeColour();
  const int pen = surface.PenWidth();
  surface.SetPenWidth(1);
  surface.SetForeColour(kRingColour);
  const double spacing = RingSpacingKm(miles);
  const FontSpec font = LabelFont();
  // Just right of north, inside each ring.
  const double inset = 4.0 / surface.PixelHeight() * std::fabs(surface.ScaleHeight());
  for (int k = 1; k * spacing <= geo.MapRadius; ++k) {
    const double r = k * spacing;
    surface.Circle(0, 0, r);
    const QString number = LocaleNumber(static_cast<long long>(k) * (miles ? 1000 : 2500));
    const std::string label =
        (number + (miles ? QStringLiteral(" mi") : QStringLiteral(" km"))).toStdString();
    surface.SetCurrentPosition(inset, r - inset);
    surface.PrintText(label, font);
  }
  surface.SetForeColour(fore);
  surface.SetPenWidth(pen);
}

}  // namespace tolvane
