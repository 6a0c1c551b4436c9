/*
 * Lays grid lines and distance rings on a map picture. Grid lines are sampled in degrees,
 * projected point by point and joined by straight strokes, while rings are circles round (0, 0),
 * where home lies. Label places are worked out by functions that only read the surface, so the
 * boxes of the grid's labels can be given to the rings to avoid. The drawing functions take their
 * places from these same functions, so drawn labels and reported boxes agree. Both put the pen
 * width and fore colour back when done.
 */
#include "map/GridOverlay.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include "map/GreatCircle.h"
#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {

constexpr double kKmPerMile = 1.609344;
constexpr double kKmPerDegree = kEarthRadiusKm * std::numbers::pi / 180.0;

// 11 screen pixels high.
FontSpec LabelFont(const DrawingSurface& surface) {
  FontSpec font;
  font.heightPixels = surface.DevicePixels(11);
  return font;
}

// A line of constant latitude or longitude, sampled every `step` degrees: broken where the azimuthal map does
// not place a sample, and where two neighbours land far apart (around the antipodal cap, where one step of
// the sphere crosses the disc).
void DrawGeoLine(DrawingSurface& s, const Projection& projection, const GridRules& rules, bool meridian,
                 double fixed, double from, double to, double step) {
  std::optional<MapPoint> last;
  // Rounded up, with the last sample set to `to` itself, so a step that doesn't divide the span
  // still reaches the end: -90 to 90 by 7 gives 26 strokes, the last from 85 to 90.
  const int n = static_cast<int>(std::ceil((to - from) / step));
  for (int i = 0; i <= n; ++i) {
    const double v = i == n ? to : from + i * step;
    const std::optional<MapPoint> p = meridian ? projection.Forward(v, fixed) : projection.Forward(fixed, v);
    if (p && last &&
        (rules.breakingJump == 0 || std::hypot(p->x - last->x, p->y - last->y) < rules.breakingJump))
      s.Line(last->x, last->y, p->x, p->y, kGridColour);
    // Taken over even when empty: a sample without a place clears `last`, so the next placed one
    // starts a new run instead of being joined across the gap.
    last = p;
  }
}

void DrawLines(DrawingSurface& s, const Projection& projection, const GridRules& rules, double lonStep,
               double latStep) {
  // 180 is left out because it is the same meridian as -180. The parallels below likewise leave
  // out the poles: a step of 10 runs from -80 to 80.
  for (double lon = -180; lon < 180; lon += lonStep)
    DrawGeoLine(s, projection, rules, true, lon, -90, 90, rules.meridianStep);
  for (double lat = -90 + latStep; lat < 90; lat += latStep)
    DrawGeoLine(s, projection, rules, false, lat, -180, 180, rules.parallelStep);
}

// A whole number in the user's locale, in the 8-bit text the surfaces print: a separator outside Latin-1
// (a narrow no-break space) becomes a no-break space.
std::string LocaleNumber(long long value) {
  std::string text;
  for (const QChar c : QLocale::system().toString(value))
    text += c.unicode() < 256 ? static_cast<char>(c.unicode()) : '\xA0';
  return text;
}

// A text's box with its top-left corner at (x, y), in the surface's map units.
LabelBox TextBoxAt(const DrawingSurface& s, double x, double y, const std::string& text,
                   const FontSpec& font) {
  // Text is measured in twips, so its share of the surface's width is scaled to map units. The
  // absolute values keep the box upright whichever way the scale runs, with y growing upwards.
  const double width =
      DrawingSurface::TextWidthTwips(text, font) / s.WidthTwips() * std::fabs(s.ScaleWidth());
  const double height = static_cast<double>(font.heightPixels) / s.PixelHeight() * std::fabs(s.ScaleHeight());
  return LabelBox{x, x + width, y, y - height};
}

// The numbers here must stay in step with RingSpacingKm: ring 2 reads 2000 mi or 5000 km.
std::string RingLabel(int k, bool miles) {
  return LocaleNumber(static_cast<long long>(k) * (miles ? 1000 : 2500)) + (miles ? " mi" : " km");
}

}  // namespace

void PrintWithHalo(DrawingSurface& s, double x, double y, const std::string& text, const FontSpec& font) {
  const Colour fore = s.ForeColour();
  const double dx = s.DevicePixels(1) * std::fabs(s.ScaleWidth()) / s.PixelWidth();
  const double dy = s.DevicePixels(1) * std::fabs(s.ScaleHeight()) / s.PixelHeight();
  // The text takes whatever fore colour the caller set, so that is saved above and put back before
  // the last print, which must come after the halo to lie on top.
  s.SetForeColour(kLabelHaloColour);
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      s.SetCurrentPosition(x + i * dx, y + j * dy);
      s.PrintText(text, font);
    }
  s.SetForeColour(fore);
  s.SetCurrentPosition(x, y);
  s.PrintText(text, font);
}

std::string MaidenheadField(double latitude, double longitude) {
  int col = static_cast<int>(std::floor((longitude + 180.0) / 20.0));
  int row = static_cast<int>(std::floor((latitude + 90.0) / 10.0));
  // Longitudes wrap, so 180 gives column 18 and then 0, and -190 gives -1 and then 17. Latitudes
  // are clamped instead, so the north pole falls in the top row, 17.
  col = ((col % 18) + 18) % 18;
  row = row < 0 ? 0 : row > 17 ? 17 : row;
  return {static_cast<char>('A' + col), static_cast<char>('A' + row)};
}

bool GridSquaresVisible(const DrawingSurface& surface, const MapFrame& frame) {
  const double pixelsPerUnit = surface.PixelWidth() / std::fabs(surface.ScaleWidth());
  return frame.Facts().grid.squareUnits(frame.Geometry()) * pixelsPerUnit >= 12.0 * surface.DeviceScale();
}

void DrawGridSquares(DrawingSurface& surface, const MapFrame& frame) {
  const int pen = surface.PenWidth();
  surface.SetPenWidth(1);
  const Projection& projection = frame.Projection();
  const GridRules& rules = frame.Facts().grid;
  if (GridSquaresVisible(surface, frame)) DrawLines(surface, projection, rules, 2, 1);
  DrawLines(surface, projection, rules, 20, 10);

  const Colour fore = surface.ForeColour();
  surface.SetForeColour(kGridColour);
  const FontSpec font = LabelFont(surface);
  for (const auto& [label, box] : GridLabels(surface, frame))
    PrintWithHalo(surface, box.left, box.top, label, font);
  surface.SetForeColour(fore);
  surface.SetPenWidth(pen);
}

std::vector<std::pair<std::string, LabelBox>> GridLabels(const DrawingSurface& surface,
                                                         const MapFrame& frame) {
  const Projection& projection = frame.Projection();
  const GridRules& rules = frame.Facts().grid;
  const MapGeometryState& geo = frame.Geometry();
  // Labels at the field centres; on the azimuthal map not beyond 14,000 km, where the fields crowd together
  // towards the rim.
  const FontSpec font = LabelFont(surface);
  const GeoPoint home{geo.HomeLatitude, geo.HomeLongitude};
  const double pixelsPerUnit = surface.PixelWidth() / std::fabs(surface.ScaleWidth());
  std::vector<std::pair<std::string, LabelBox>> labels;
  for (int row = 0; row < 18; ++row) {
    for (int col = 0; col < 18; ++col) {
      // Centres of the 20 by 10 degree fields: column 5 and row 13 give -70 and 45, the middle of
      // FN.
      const double lat = -85.0 + 10.0 * row, lon = -170.0 + 20.0 * col;
      if (rules.labelReachKm > 0 && GreatCircleDistanceKm(home, {lat, lon}) > rules.labelReachKm) continue;
      // Near the poles the labels of one row would run into each other: each needs twice its width.
      const std::string label = MaidenheadField(lat, lon);
      const double labelPixels = DrawingSurface::TextWidthTwips(label, font) / kTwipsPerPixel;
      if (rules.labelsCrowdTowardsPoles &&
          20 * kKmPerDegree * std::cos(lat * std::numbers::pi / 180) * pixelsPerUnit < 2 * labelPixels)
        continue;
      const std::optional<MapPoint> at = projection.Forward(lat, lon);
      if (!at) continue;
      // The scale's signs are kept here, unlike in TextBoxAt: where y grows upwards ScaleHeight is
      // negative, and subtracting half of it moves up from the centre to the label's top edge.
      const double halfWidth =
          DrawingSurface::TextWidthTwips(label, font) / 2 / surface.WidthTwips() * surface.ScaleWidth();
      const double halfHeight = font.heightPixels / 2.0 / surface.PixelHeight() * surface.ScaleHeight();
      labels.emplace_back(label, TextBoxAt(surface, at->x - halfWidth, at->y - halfHeight, label, font));
    }
  }
  return labels;
}

double RingSpacingKm(bool miles) {
  return miles ? 1000 * kKmPerMile : 2500;
}

std::vector<LabelBox> RingLabelBoxes(const DrawingSurface& surface, const MapGeometryState& geo, bool miles,
                                     const std::vector<LabelBox>& avoid) {
  const double spacing = RingSpacingKm(miles);
  const FontSpec font = LabelFont(surface);
  // Just right of north, inside each ring.
  const double inset =
      surface.DevicePixels(4) / static_cast<double>(surface.PixelHeight()) * std::fabs(surface.ScaleHeight());
  std::vector<LabelBox> boxes;
  // DrawDistanceRings repeats this condition for its circles, so rings and boxes match in number.
  // A MapRadius of 20,000 gives 8 rings in kilometres or 12 in miles.
  for (int k = 1; k * spacing <= geo.MapRadius; ++k) {
    const double r = k * spacing;
    const std::string label = RingLabel(k, miles);
    const auto at = [&](double degrees) {
      // Bearings run clockwise from north, hence sine for x and cosine for y.
      const double a = degrees * std::numbers::pi / 180;
      return TextBoxAt(surface, r * std::sin(a) + inset, r * std::cos(a) - inset, label, font);
    };
    LabelBox chosen = at(0);
    // Bearings a step apart that moves the label by about its height along the ring, all round; where every
    // place meets a grid label, the one that meets the fewest.
    const double step = std::max(1.0, (chosen.top - chosen.bottom) / r * 180 / std::numbers::pi);
    const auto meets = [&](const LabelBox& box) {
      return std::count_if(avoid.begin(), avoid.end(), [&](const LabelBox& a) { return a.Overlaps(box); });
    };
    auto fewest = meets(chosen);
    // Goes outwards from north, east before west. Only a strictly smaller count replaces the
    // choice, so a tie stays with the bearing nearer north. With nothing to avoid the loop never
    // runs and the label stays at north.
    for (double d = step; fewest > 0 && d <= 180; d += step)
      for (const double bearing : {d, -d})
        if (const LabelBox box = at(bearing); meets(box) < fewest) {
          chosen = box;
          fewest = meets(box);
          if (fewest == 0) break;
        }
    boxes.push_back(chosen);
  }
  return boxes;
}

void DrawDistanceRings(DrawingSurface& surface, const MapGeometryState& geo, bool miles,
                       const std::vector<LabelBox>& avoid) {
  const Colour fore = surface.ForeColour();
  const int pen = surface.PenWidth();
  surface.SetPenWidth(1);
  surface.SetForeColour(kRingColour);
  const double spacing = RingSpacingKm(miles);
  for (int k = 1; k * spacing <= geo.MapRadius; ++k) surface.Circle(0, 0, k * spacing);
  const FontSpec font = LabelFont(surface);
  const std::vector<LabelBox> boxes = RingLabelBoxes(surface, geo, miles, avoid);
  // Boxes come in ring order from the innermost, so box i belongs to ring i + 1.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    PrintWithHalo(surface, boxes[i].left, boxes[i].top, RingLabel(static_cast<int>(i) + 1, miles), font);
  surface.SetForeColour(fore);
  surface.SetPenWidth(pen);
}

}  // namespace tolvane
