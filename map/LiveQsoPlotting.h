#pragma once

#include <memory>

#include "loginput/Qso.h"
#include "map/PlotPass.h"
#include "map/Projection.h"
#include "map/Session.h"

namespace tolvane {

// What became of one QSO received live.
enum class LiveQsoFate {
  Plotted,      // drawn and listed in its class list
  NotPlaced,    // listed in its class list, but where the map leaves it out (the cap around the antipode)
  NotPlotted,   // passed the filter without a position: listed under "Unable to Plot"
  FilteredOut,  // the filter of the map shown keeps it off the map
};

// The projection shown around the home of the map, as a plot pass takes it at its start; the QSOs that
// follow are placed with it.
std::unique_ptr<Projection> PrepareLivePlacement(Session& session);

// Puts one received QSO on the map shown at once, as the plot pass puts a log's QSOs: the filter of the map
// shown, the class, the map position, the marker on the visible map, the entry in its class list (or the call
// in the "Unable to Plot" list), and its records in CollectedQSOs and PlotPoints. `counts` takes it as a pass
// counts a record. No hook runs: the caller repaints and announces PlotPoints when it shows the changes, so
// that a flood of QSOs costs one repaint.
LiveQsoFate PlotLiveQso(Session& session, const Projection& projection, const Qso& qso,
                        PlotPassCounts& counts);

}  // namespace tolvane
