#include "shell/AidsCommands.h"

#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {

void Toggle(Session& session, MenuItem& item) {
  item.SetChecked(!item.Checked());
  SaveOperatingAid(session.settings, session.menus, item);
}

}  // namespace

void ToggleGrayLine(Session& session) {
  Toggle(session, session.menus.mnuGrayLine);
  UpdateGrayLineTimer(session.aids, session.menus);
  RefreshMapWithAids(session);
}

void ToggleDistanceRings(Session& session) {
  Toggle(session, session.menus.mnuDistanceRings);
  if (ShownProjection(session.menus).disc) RefreshMapWithAids(session);
}

void ToggleGridSquares(Session& session) {
  Toggle(session, session.menus.mnuGridSquares);
  RefreshMapWithAids(session);
}

void ToggleLongPath(Session& session) {
  Toggle(session, session.menus.mnuLongPath);
  const PlotLine& line = session.plotLine;
  if (line.visible) SetPickedPaths(session.plotLine, session.menus, session.mapGeometry, line.x2, line.y2);
}

void ToggleMiles(Session& session) {
  Toggle(session, session.menus.mnuMiles);
  if (ShownProjection(session.menus).disc && session.menus.mnuDistanceRings.Checked())
    RefreshMapWithAids(session);
}

}  // namespace tolvane
