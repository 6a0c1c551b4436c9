#include "map/LiveQsoPlotting.h"

#include "map/LegendLayer.h"
#include "map/MapLayers.h"
#include "map/PlotPassSink.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

namespace {

// The live map's QSOs: counted by class as they arrive, and waiting to be put on the map.
class LiveSink final : public PlotSink {
 public:
  LiveSink(MapSession& session, PlotPassCounts& counts, std::vector<CollectedQso>& toPlot)
      // The filter of the map shown as it stands when the QSO arrives.
      : PlotSink(ShownOptions(session).filter, nullptr, counts, session.stats.lstPfxNotPlotted),
        toPlot_(toPlot) {}
  bool kept = false;

 private:
  void Keep(const Qso& qso) override {
    PlotPassCounts& counts = Counts();
    ++(qso.Class == QsoClass::Confirmed ? counts.ConfirmedCount
       : qso.Class == QsoClass::Worked  ? counts.WorkedCount
                                        : counts.HeardCount);
    toPlot_.push_back(CollectQso(qso));
    kept = true;
  }
  std::vector<CollectedQso>& toPlot_;
};

}  // namespace

LiveQsoFate TakeLiveQso(MapSession& session, const Qso& qso, PlotPassCounts& counts,
                        std::vector<CollectedQso>& toPlot) {
  ++counts.QsosRead;
  if (qso.GivesLongitude) counts.LogHasLongitude = true;
  LiveSink sink(session, counts, toPlot);
  // The live map reads no option beyond the one it resolves with: no field values are asked.
  const QsoVerdict verdict = sink.Select(qso, QsoFieldValues{});
  if (!verdict.take) return LiveQsoFate::FilteredOut;
  sink.Take(qso, verdict.note);
  return sink.kept ? LiveQsoFate::ToPlot : LiveQsoFate::NotPlotted;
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
  DrawLegendOnVisibleMap(session);  // a new band or mode joins it
  toPlot.clear();
  counts.NotPlacedCount += session.plot.Counts().NotPlaced - notPlacedBefore;
}

}  // namespace tolvane
