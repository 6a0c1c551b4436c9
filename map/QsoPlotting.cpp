#include "map/QsoPlotting.h"

#include <charconv>

#include "loginput/QsoFilter.h"
#include "map/ProjectionTable.h"
#include "platform/DecimalText.h"

namespace tolvane {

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

void DrawMarker(Session& session, double x, double y, Colour colour) {
  DrawMarker(session, session.picture2, x, y, colour);
}

void DrawMarker(const Session& session, DrawingSurface& picture, double x, double y, Colour colour) {
  MarkerWidths w;
  if (!MarkerWidthsFor(ShownOptions(session).marker.Selected(), w)) return;
  picture.SetPenWidth(w.outline);
  picture.Point(x, y, session.stats.cmdPlotOutline.BackColour());
  picture.SetPenWidth(w.inner);
  picture.Point(x, y, colour);
  picture.SetPenWidth(1);
}

std::string FormatMapCoordinate(double value) {
  // to_chars rounds the exact binary value, halves to even, and ignores the locale.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  if (result.ec != std::errc()) return "0";
  std::string text(buffer, result.ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

double RoundToFourDecimals(double value) {
  const std::string text = FormatMapCoordinate(value);
  return ParseDecimal(text, {}).value_or(0);
}

std::string FormatListEntry(std::string_view call, double mapY, double mapX) {
  std::string entry;
  entry.reserve(call.size() + 80);
  entry.append(call);
  entry.append(60, ' ');
  entry += '|';
  entry += FormatMapCoordinate(mapY);
  entry += '|';
  entry += FormatMapCoordinate(mapX);
  return entry;
}

ShownMapCanvas::ShownMapCanvas(Session& session) : ShownMapCanvas(session, session.picture2) {}

ShownMapCanvas::ShownMapCanvas(Session& session, DrawingSurface& target)
    : session_(session), target_(target), projection_(MakeShownProjection(session)) {}

ShownMapCanvas::~ShownMapCanvas() = default;

std::optional<MapPoint> ShownMapCanvas::Place(float latitude, float longitude) {
  const std::optional<MapPoint> at = projection_->Forward(latitude, longitude);
  if (!at) return std::nullopt;
  return MapPoint{RoundToFourDecimals(at->x), RoundToFourDecimals(at->y)};
}

void ShownMapCanvas::DrawQsoMarker(const MapPoint& at, QsoClass cls) {
  StatsWindowState& stats = session_.stats;
  const ColourButton& colour = cls == QsoClass::Confirmed ? stats.cmdConfirmed
                               : cls == QsoClass::Worked  ? stats.cmdWorked
                                                          : stats.cmdHeard;
  DrawMarker(session_, target_, at.x, at.y, colour.BackColour());
}

}  // namespace tolvane
