#pragma once

#include <vector>

#include "loginput/Qso.h"
#include "map/MapSession.h"
#include "map/PlotModel.h"
#include "map/PlotPass.h"

namespace tolvane {

// What became of one QSO received live.
enum class LiveQsoFate {
  ToPlot,       // passed the filter with a position: waits in `toPlot` for PlotLiveQsos
  NotPlotted,   // passed the filter without a position: listed under "Unable to Plot"
  FilteredOut,  // the filter of the map shown keeps it off the map
};

// One received QSO, taken as the plot pass takes a record of its log (PlotSink): the filter of the map shown,
// counted in `counts`, its call listed under "Unable to Plot" when it has no position, else collected into
// `toPlot`.
LiveQsoFate TakeLiveQso(MapSession& session, const Qso& qso, PlotPassCounts& counts,
                        std::vector<CollectedQso>& toPlot);

// Puts the collected QSOs on the map shown with PlotModel::AddQsos (placed around the home as a pass places
// them, drawn, listed, in PlotPoints, one announcement) and counts those the map cannot place. `toPlot` is
// left empty.
void PlotLiveQsos(MapSession& session, std::vector<CollectedQso>& toPlot, PlotPassCounts& counts);

}  // namespace tolvane
