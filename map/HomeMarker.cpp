#include "map/HomeMarker.h"

#include "map/MapGeometry.h"
#include "map/QsoPlotting.h"

namespace tolvane {

void DrawHomeMarker(Session& session) {
  MapGeometryState& geo = session.geo;
  double x = 0, y = 0;
  if (session.AzimuthalShown()) {
    SetHomeReference(geo, geo.HomeLatitude, geo.HomeLongitude);
  } else {
    LoadHomeReference(session);
    MillerPosition(geo, geo.HomeLatitude, geo.HomeLongitude);
    x = geo.MapX;
    y = geo.MapY;
  }
  DrawMarker(session, x, y, session.stats.cmdHome.BackColour());
}

}  // namespace tolvane
