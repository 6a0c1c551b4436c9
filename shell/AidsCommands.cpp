/*
 * Carries out the clicks on the operating aids of the menu. Each handler flips and saves its item
 * through one helper, then redraws only what the new tick can change on the map shown.
 */
#include "shell/AidsCommands.h"

#include "map/MapView.h"
#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {

void Toggle(Session& session, MenuItem& item) {
  item.SetChecked(!item.Checked());
  // Saved after the flip, under the section of the map shown.
  SaveOperatingAid(session.settings, session.menus, session.frame.Facts().section, item);
}

}  // namespace

void ToggleGrayLine(Session& session) {
  Toggle(session, session.menus.mnuGrayLine);
  UpdateGrayLineTimer(session.aids, session.menus);
  ComposeVisibleMap(session);
}

void ToggleDistanceRings(Session& session) {
  Toggle(session, session.menus.mnuDistanceRings);
  // Without distances from home the map is left as it is; only the tick is saved.
  if (session.frame.Facts().distancesFromHome) ComposeVisibleMap(session);
}

void ToggleGridSquares(Session& session) {
  Toggle(session, session.menus.mnuGridSquares);
  ComposeVisibleMap(session);
}

void ToggleLongPath(Session& session) {
  Toggle(session, session.menus.mnuLongPath);
  const PlotLine& line = session.plotLine;
  // The line's own end point is picked again, so the paths change without composing the map.
  if (line.visible) SetPickedPaths(session.plotLine, session.menus, session.frame, line.x2, line.y2);
}

void ToggleMiles(Session& session) {
  Toggle(session, session.menus.mnuMiles);
  // The unit shows on the map only in ticked rings, so otherwise no redraw is needed.
  if (session.frame.Facts().distancesFromHome && session.menus.mnuDistanceRings.Checked())
    ComposeVisibleMap(session);
}

}  // namespace tolvane
