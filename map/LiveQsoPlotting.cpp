#include "map/LiveQsoPlotting.h"

#include <cmath>

#include "loginput/QsoFilter.h"
#include "map/MapGeometry.h"
#include "map/QsoPlotting.h"

namespace tolvane {

void PrepareLivePlacement(Session& session) {
  if (session.AzimuthalShown())
    SetHomeReference(session.geo, session.geo.HomeLatitude, session.geo.HomeLongitude);
  else
    LoadHomeReference(session);
}

LiveQsoFate PlotLiveQso(Session& session, const Qso& qso, PlotPassCounts& counts) {
  ++counts.QsosRead;
  if (qso.GivesLongitude) counts.LogHasLongitude = true;
  if (!QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, session.ShownOptions().filter))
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
  bool placed = true;
  if (session.AzimuthalShown())
    placed = AzimuthalPosition(session.geo, collected.Latitude, collected.Longitude);
  else
    MillerPosition(session.geo, collected.Latitude, collected.Longitude);
  const double x = placed ? RoundToFourDecimals(session.geo.MapX) : 0;
  const double y = placed ? RoundToFourDecimals(session.geo.MapY) : 0;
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
