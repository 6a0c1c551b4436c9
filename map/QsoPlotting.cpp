/*
 * Turns QSO positions into marker dots on a picture and into text for the lists. ShownMapCanvas
 * projects a latitude and longitude through the frame it copied when made, rounds the result to
 * four decimals and later draws a marker there in the colour its style gives. Exact positions go
 * to DrawMarker and approximate ones to DrawHollowMarker; both take their sizes from
 * MarkerWidthsFor and leave the pen width at 1. The list text is rounded in the same way, so the
 * coordinates in an entry match the place where the marker stands.
 */
#include "map/QsoPlotting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "loginput/QsoFilter.h"
#include "map/ProjectionTable.h"
#include "platform/DecimalText.h"
#include "platform/RasterSurface.h"
#include "platform/VectorState.h"

namespace tolvane {

// For an option outside 0 to 2, widths is left untouched, so callers test the result before they
// draw. The outline is 2 wider than the dot in each size, which leaves a rim of one pixel all
// round.
bool MarkerWidthsFor(int markerOption, MarkerWidths& widths) {
  switch (markerOption) {
    case 0:
      widths = {5, 3};
      return true;
    case 1:
      widths = {7, 5};
      return true;
    case 2:
      widths = {9, 7};
      return true;
    default:
      return false;
  }
}

void DrawMarker(MapSession& session, double x, double y, Colour colour) {
  DrawMarker(ShownMarkerStyle(session), session.visibleMap, x, y, colour);
}

MarkerStyle ShownMarkerStyle(const MapSession& session) {
  return MarkerStyle{ShownOptions(session).marker.Selected(), session.stats.cmdPlotOutline.BackColour()};
}

void DrawMarker(const MarkerStyle& style, DrawingSurface& picture, double x, double y, Colour colour) {
  MarkerWidths w;
  if (!MarkerWidthsFor(style.markerOption, w)) return;
  // The wide dot has to come first: the inner one is painted over it, and only the rim stays in
  // the outline colour.
  picture.SetPenWidth(w.outline);
  picture.Point(x, y, style.outline);
  picture.SetPenWidth(w.inner);
  picture.Point(x, y, colour);
  picture.SetPenWidth(1);
}

void DrawHollowMarker(const MarkerStyle& style, DrawingSurface& target, double x, double y, Colour colour) {
  MarkerWidths w;
  if (!MarkerWidthsFor(style.markerOption, w)) return;
  const Colour outline = style.outline;
  RasterSurface* raster = target.Raster();
  if (raster == nullptr) {
    // A vector picture keeps no pixels to show through: a ring of the class colour inside the outline.
    const double unit = std::fabs(target.FromPixelX(1) - target.FromPixelX(0)) * target.DeviceScale();
    // A stroke of width 2 lies half on each side of its circle, so taking 1 off the radius keeps
    // the outer edge at half the marker's width. For 7/5 the outline circle has radius 2.5 and
    // reaches 3.5, and the coloured one has radius 1.5 and reaches 2.5.
    target.SetPenWidth(2);
    target.SetForeColour(outline);
    target.Circle(x, y, (w.outline / 2.0 - 1) * unit);
    target.SetForeColour(colour);
    target.Circle(x, y, (w.inner / 2.0 - 1) * unit);
    target.SetPenWidth(1);
    return;
  }
  // The pixels under the marker are kept; a dot of a colour of its own marks the middle, whose pixels then
  // get their kept colour back.
  Colour hole = MakeColour(1, 2, 3);
  while (hole == outline || hole == colour) hole += 0x010101;
  const int cx = static_cast<int>(std::nearbyint(raster->ToPixelX(x)));
  const int cy = static_cast<int>(std::nearbyint(raster->ToPixelY(y)));
  // The reach is the outline's full width, not half of it, so the kept block covers the dots with
  // room for rounding at the centre. A 5 pixel outline at scale 1 keeps 11 by 11 pixels.
  const int reach = raster->DevicePixels(w.outline);
  std::vector<Colour> kept;
  kept.reserve(static_cast<std::size_t>((2 * reach + 1) * (2 * reach + 1)));
  for (int py = cy - reach; py <= cy + reach; ++py)
    for (int px = cx - reach; px <= cx + reach; ++px) kept.push_back(raster->ReadPixel(px, py));
  DrawMarker(style, target, x, y, colour);
  // The hole is 2 narrower than the coloured dot, which leaves a thin ring of the class colour: 5
  // for an inner width of 7, 3 for 5 and 1 for 3.
  raster->SetPenWidth(w.inner > 3 ? w.inner - 2 : 1);
  raster->Point(x, y, hole);
  raster->SetPenWidth(1);
  // The block is walked in the order in which it was kept, and i advances on each pixel, hole or
  // not, so that it stays in step. A pixel that had the hole's colour beforehand gets that same
  // colour back.
  std::size_t i = 0;
  for (int py = cy - reach; py <= cy + reach; ++py)
    for (int px = cx - reach; px <= cx + reach; ++px, ++i)
      if (raster->ReadPixel(px, py) == hole) raster->WritePixel(px, py, kept[i]);
}

void AppendMapCoordinate(std::string& out, double value) {
  // to_chars rounds the exact binary value, halves to even, and ignores the locale.
  char buffer[64];
  // The buffer holds a sign, 58 whole digits, the point and four decimals. A longer number ends in
  // an error and is written as 0.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  if (result.ec != std::errc()) {
    out += '0';
    return;
  }
  char* end = result.ptr;
  // The point stops the trimming, so zeros of the whole part survive: 12.3400 becomes 12.34 and
  // 100.0000 becomes 100.
  if (std::find(buffer, end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  // A small negative value such as -0.00001 is written as -0.0000 and trimmed to -0, which is
  // replaced by a plain 0.
  if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
    out += '0';
    return;
  }
  out.append(buffer, end);
}

std::string FormatMapCoordinate(double value) {
  std::string text;
  AppendMapCoordinate(text, value);
  return text;
}

// Scaling by 10000 and rounding the product could tip a value near a half the other way from the
// list's text, so the rounding goes through decimal digits.
double RoundToFourDecimals(double value) {
  // The value of FormatMapCoordinate's text, read back without building it: its trimmed zeros do not change
  // the number, "-0" reads as 0, and what it cannot write (too large, not finite) is 0.
  if (!std::isfinite(value)) return 0;
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  if (written.ec != std::errc()) return 0;
  double rounded = 0;
  const auto read = std::from_chars(buffer, written.ptr, rounded, std::chars_format::fixed);
  if (read.ec != std::errc() || read.ptr != written.ptr)
    return ParseDecimal(FormatMapCoordinate(value), {}).value_or(0);
  // Negative zero compares equal to 0, so this hands back the positive one.
  return rounded == 0 ? 0 : rounded;
}

// Map y comes before map x, the reverse of the order DrawMarker takes them in. The blanks are
// added whatever the call's length, so the numbers have no fixed column.
void AppendListEntry(std::string& out, std::string_view call, double mapY, double mapX) {
  out.append(call);
  out.append(60, ' ');
  out += '|';
  AppendMapCoordinate(out, mapY);
  out += '|';
  AppendMapCoordinate(out, mapX);
}

std::string FormatListEntry(std::string_view call, double mapY, double mapX) {
  std::string entry;
  entry.reserve(call.size() + 80);
  AppendListEntry(entry, call, mapY, mapX);
  return entry;
}

ShownMapCanvas::ShownMapCanvas(MapSession& session)
    : ShownMapCanvas(session, session.visibleMap, ShownStyle(session, session.visibleMap.DeviceScale())) {}

ShownMapCanvas::ShownMapCanvas(MapSession& session, DrawingSurface& target, const Style& style)
    : target_(target),
      style_(style),
      frame_(session.frame),
      raster_(static_cast<const DrawingSurface&>(target).Raster()) {
  // A default region is the whole map, where each position counts as shown and the limits stay
  // unused. A target without pixels leaves here too, before the divisions by its size.
  wholeMap_ = frame_.Region() == MapRegion{};
  if (wholeMap_ || target.PixelWidth() <= 0 || target.PixelHeight() <= 0) return;
  // The largest marker, with its outline, is well inside 64 screen pixels.
  const double reachX = target.DevicePixels(64) * std::abs(target.ScaleWidth()) / target.PixelWidth();
  const double reachY = target.DevicePixels(64) * std::abs(target.ScaleHeight()) / target.PixelHeight();
  const double x0 = target.ScaleLeft(), x1 = target.ScaleLeft() + target.ScaleWidth();
  const double y0 = target.ScaleTop(), y1 = target.ScaleTop() + target.ScaleHeight();
  left_ = std::min(x0, x1) - reachX;
  right_ = std::max(x0, x1) + reachX;
  bottom_ = std::min(y0, y1) - reachY;
  top_ = std::max(y0, y1) + reachY;
}

bool ShownMapCanvas::Shows(const MapPoint& at) const {
  return wholeMap_ || (at.x >= left_ && at.x <= right_ && at.y >= bottom_ && at.y <= top_);
}

ShownMapCanvas::~ShownMapCanvas() = default;

std::optional<MapPoint> ShownMapCanvas::Place(float latitude, float longitude) {
  ClearUpperVectorState();
  const std::optional<MapPoint> at = frame_.Projection().Forward(latitude, longitude);
  if (!at) return std::nullopt;
  return MapPoint{RoundToFourDecimals(at->x), RoundToFourDecimals(at->y)};
}

std::size_t ShownMapCanvas::MarkerSlots() const {
  if (raster_ == nullptr) return 0;
  // A slot is one pixel of the picture, so exact positions that fall on the same pixel share it.
  // Both factors are widened before the product, which could overflow an int.
  return static_cast<std::size_t>(raster_->PixelWidth()) * static_cast<std::size_t>(raster_->PixelHeight());
}

std::optional<std::size_t> ShownMapCanvas::MarkerSlot(const MapPoint& at) const {
  if (raster_ == nullptr) return std::nullopt;
  return raster_->PixelOfPoint(at.x, at.y);
}

void ShownMapCanvas::DrawQsoMarker(const MapPoint& at, const MarkerKind& kind) {
  const Colour colour = style_.MarkerColour(kind);
  if (kind.Approximate)
    DrawHollowMarker(style_.Marker(), target_, at.x, at.y, colour);
  else
    DrawMarker(style_.Marker(), target_, at.x, at.y, colour);
}

}  // namespace tolvane
