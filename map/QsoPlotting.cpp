#include "map/QsoPlotting.h"

#include <charconv>
#include <cmath>
#include <vector>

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

namespace {

struct MapPosition {
  double x = 0, y = 0;  // rounded to 4 decimals
  bool placed = false;
};

}  // namespace

ClassCounts PlotCollectedQSOs(Session& session) {
  ClassCounts counts;
  const std::vector<CollectedQso>& qsos = session.CollectedQSOs;
  const auto projection = MakeShownProjection(session);

  // Each run of the drawing converts the QSOs again and would get the same positions, so they are converted
  // once. An unplaced QSO stands at the home position in its list entry and PlotPoints record.
  std::vector<MapPosition> positions(qsos.size());
  session.PlotPoints.clear();
  session.PlotPoints.reserve(qsos.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const CollectedQso& q = qsos[i];
    MapPosition& pos = positions[i];
    const auto p = projection->Forward(q.Latitude, q.Longitude);
    pos.placed = p.has_value();
    if (p) {
      pos.x = RoundToFourDecimals(p->x);
      pos.y = RoundToFourDecimals(p->y);
    } else {
      ++counts.NotPlaced;
    }
    PlotPoint point;
    point.Y = std::nearbyint(pos.y);  // the default rounding mode takes halves to even
    point.X = std::nearbyint(pos.x);
    point.Call = q.Call;
    point.Class = q.Class;
    point.Country = q.Country;
    point.Latitude = RoundToFourDecimals(q.Latitude);
    point.Longitude = RoundToFourDecimals(q.Longitude);
    point.Placed = pos.placed;
    session.PlotPoints.push_back(std::move(point));
  }
  if (session.onPlotPointsChanged) session.onPlotPointsChanged();

  struct Run {
    QsoClass cls;
    ListBox& list;
    ColourButton& colour;
    std::int64_t& count;
  };
  StatsWindowState& stats = session.stats;
  const Run runs[] = {
      {QsoClass::Heard, stats.lstHeard, stats.cmdHeard, counts.Heard},
      {QsoClass::Worked, stats.lstWorked, stats.cmdWorked, counts.Worked},
      {QsoClass::Confirmed, stats.lstConfirmed, stats.cmdConfirmed, counts.Confirmed},
  };
  for (const Run& run : runs) {
    for (std::size_t i = 0; i < qsos.size(); ++i) {
      if (qsos[i].Class != run.cls) continue;
      ++run.count;
      const MapPosition& pos = positions[i];
      run.list.AddItem(FormatListEntry(qsos[i].Call, pos.y, pos.x));
      if (pos.placed) DrawMarker(session, pos.x, pos.y, run.colour.BackColour());
    }
  }
  return counts;
}

}  // namespace tolvane
