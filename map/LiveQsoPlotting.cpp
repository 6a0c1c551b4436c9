#include "map/LiveQsoPlotting.h"

#include "loginput/QsoFilter.h"
#include "map/MapLayers.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

LiveQsoFate TakeLiveQso(MapSession& session, const Qso& qso, PlotPassCounts& counts,
                        std::vector<CollectedQso>& toPlot) {
  ++counts.QsosRead;
  if (qso.GivesLongitude) counts.LogHasLongitude = true;
  if (!QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, ShownOptions(session).filter))
    return LiveQsoFate::FilteredOut;
  counts.AnyQsoPassedFilter = true;
  if (!qso.Position) {
    ++counts.NotPlottedCount;
    session.stats.lstPfxNotPlotted.AddItem(std::string(qso.Call));
    return LiveQsoFate::NotPlotted;
  }
  ++counts.QsosPlotted;
  ++counts.FromSource[static_cast<std::size_t>(qso.Position->Source)];
  ++(qso.Class == QsoClass::Confirmed ? counts.ConfirmedCount
     : qso.Class == QsoClass::Worked  ? counts.WorkedCount
                                      : counts.HeardCount);
  toPlot.push_back(CollectQso(qso));
  return LiveQsoFate::ToPlot;
}

void PlotLiveQsos(MapSession& session, std::vector<CollectedQso>& toPlot, PlotPassCounts& counts) {
  if (toPlot.empty()) return;
  RefreshHomeReference(session);
  ShownMapCanvas canvas(session);
  // The marker layer draws the model's markers again with the map when they all stand on the map shown;
  // QSOs of another map or home (no replot since a switch) keep them off it, and the new ones are only drawn
  // (the layer follows the model: map/MapLayers.h).
  const std::int64_t notPlacedBefore = session.plot.Counts().NotPlaced;
  session.plot.AddQsos(canvas, std::move(toPlot));
  toPlot.clear();
  counts.NotPlacedCount += session.plot.Counts().NotPlaced - notPlacedBefore;
}

}  // namespace tolvane
