#include "shell/AidsCommands.h"

#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {

void Toggle(Session& session, MenuItem& item) {
  item.SetChecked(!item.Checked());
  SaveOperatingAid(session.settings, session.menus, session.frame.Facts().section, item);
}

}  // namespace

void mnuGrayLine_Click(Session& session) {
  Toggle(session, session.menus.mnuGrayLine);
  UpdateGrayLineTimer(session.aids, session.menus);
  RefreshMapWithAids(session);
}

void mnuDistanceRings_Click(Session& session) {
  Toggle(session, session.menus.mnuDistanceRings);
  if (session.frame.Facts().disc) RefreshMapWithAids(session);
}

void mnuGridSquares_Click(Session& session) {
  Toggle(session, session.menus.mnuGridSquares);
  RefreshMapWithAids(session);
}

void mnuLongPath_Click(Session& session) {
  Toggle(session, session.menus.mnuLongPath);
  const PlotLine& line = session.lneGCPlotLine;
  if (line.visible) SetPickedPaths(session.lneGCPlotLine, session.menus, session.frame, line.x2, line.y2);
}

void mnuMiles_Click(Session& session) {
  Toggle(session, session.menus.mnuMiles);
  if (session.frame.Facts().disc && session.menus.mnuDistanceRings.Checked()) RefreshMapWithAids(session);
}

}  // namespace tolvane
