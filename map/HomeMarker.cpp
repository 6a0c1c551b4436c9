/*
 * Refreshes the home reference first, then draws a marker at the projection's home in cmdHome's
 * background colour.
 */
#include "map/HomeMarker.h"

#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

void DrawHomeMarker(MapSession& session) {
  RefreshHomeReference(session);
  const MapPoint home = session.frame.Projection().Home();
  DrawMarker(session, home.x, home.y, session.stats.cmdHome.BackColour());
}

}  // namespace tolvane
