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
  MarkerWidths w;
  if (!MarkerWidthsFor(session.ShownOptions().marker.Selected(), w)) return;
  Surface& picture = session.picture2;
  picture.SetPenWidth(w.outline);
  picture.Point(x, y, session.stats.cmdPlotOutline.BackColour());
  picture.SetPenWidth(w.inner);
  picture.Point(x, y, session.stats.cmdHome.BackColour());
  picture.SetPenWidth(1);
}

}  // namespace tolvane
