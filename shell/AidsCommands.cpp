#include "shell/AidsCommands.h"

#include "map/OperatingAids.h"

namespace tolvane {

namespace {

void Toggle(Session& session, MenuItem& item) {
  item.SetChecked(!item.Checked());
  SaveOperatingAid(session, item);
}

}  // namespace

void mnuGrayLine_Click(Session& session) {
  Toggle(session, session.aids.mnuGrayLine);
  UpdateGrayLineTimer(session);
  RefreshMapWithAids(session);
}

void mnuDistanceRings_Click(Session& session) {
  Toggle(session, session.aids.mnuDistanceRings);
  if (session.AzimuthalShown()) RefreshMapWithAids(session);
}

void mnuGridSquares_Click(Session& session) {
  Toggle(session, session.aids.mnuGridSquares);
  RefreshMapWithAids(session);
}

void mnuLongPath_Click(Session& session) {
  Toggle(session, session.aids.mnuLongPath);
  const PlotLine& line = session.lneGCPlotLine;
  if (line.visible) SetPickedPaths(session, line.x2, line.y2);
}

void mnuMiles_Click(Session& session) {
  Toggle(session, session.aids.mnuMiles);
  if (session.AzimuthalShown() && session.aids.mnuDistanceRings.Checked()) RefreshMapWithAids(session);
}

}  // namespace tolvane
