#include "map/HomeMarker.h"

#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

void DrawHomeMarker(Session& session) {
  RefreshHomeReference(session);
  const MapPoint home = MakeShownProjection(session)->Home();
  DrawMarker(session, home.x, home.y, session.stats.cmdHome.BackColour());
}

void DrawHomeMarker(Session& session, DrawingSurface& target) {
  RefreshHomeReference(session);
  const MapPoint home = MakeShownProjection(session)->Home();
  DrawMarker(session, target, home.x, home.y, session.stats.cmdHome.BackColour());
}

}  // namespace tolvane
