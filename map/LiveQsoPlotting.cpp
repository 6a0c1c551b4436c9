#include "map/LiveQsoPlotting.h"

#include <cmath>

#include "loginput/QsoFilter.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

std::unique_ptr<Projection> PrepareLivePlacement(Session& session) {
  RefreshHomeReference(session);
  return MakeShownProjection(session);
}

LiveQsoFate PlotLiveQso(Session& session, const Projection& projection, const Qso& qso,
                        PlotPassCounts& counts) {
  ++counts.QsosRead;
  if (qso.GivesLongitude) counts.LogHasLongitude = true;
  if (!QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, ShownOptions(session).filter))
    return LiveQsoFate::FilteredOut;
  counts.AnyQsoPassedFilter = true;
  StatsWindowState& stats = session.stats;
  if (!qso.Position) {
    ++counts.NotPlottedCount;
    stats.lstPfxNotPlotted.AddItem(std::string(qso.Call));
    return LiveQsoFate::NotPlotted;
  }
  ++counts.QsosPlotted;

  CollectedQso collected;
  collected.Latitude = qso.Position->At.Latitude;
  collected.Longitude = qso.Position->At.Longitude;
  collected.Call = std::string(qso.Call);
  collected.Class = qso.Class;
  collected.Country = std::string(qso.Country);

  // The same conversion and rounding as the pass's drawing half; an unplaced QSO stands at home.
  const auto at = projection.Forward(collected.Latitude, collected.Longitude);
  const bool placed = at.has_value();
  const double x = placed ? RoundToFourDecimals(at->x) : 0;
  const double y = placed ? RoundToFourDecimals(at->y) : 0;
  if (!placed) ++counts.NotPlacedCount;

  PlotPoint point;
  point.Y = std::nearbyint(y);
  point.X = std::nearbyint(x);
  point.Call = collected.Call;
  point.Class = collected.Class;
  point.Country = collected.Country;
  point.Latitude = RoundToFourDecimals(collected.Latitude);
  point.Longitude = RoundToFourDecimals(collected.Longitude);
  point.Placed = placed;
  session.PlotPoints.push_back(std::move(point));

  ListBox* list = &stats.lstWorked;
  ColourButton* colour = &stats.cmdWorked;
  std::int64_t* classCount = &counts.WorkedCount;
  if (qso.Class == QsoClass::Confirmed)
    list = &stats.lstConfirmed, colour = &stats.cmdConfirmed, classCount = &counts.ConfirmedCount;
  if (qso.Class == QsoClass::Heard)
    list = &stats.lstHeard, colour = &stats.cmdHeard, classCount = &counts.HeardCount;
  ++*classCount;
  list->AddItem(FormatListEntry(collected.Call, y, x));
  if (placed) DrawMarker(session, x, y, colour->BackColour());
  session.CollectedQSOs.push_back(std::move(collected));
  return placed ? LiveQsoFate::Plotted : LiveQsoFate::NotPlaced;
}

}  // namespace tolvane
