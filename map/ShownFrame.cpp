#include "map/ShownFrame.h"

#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"

namespace tolvane {

void ShowProjection(MapSession& session, const ProjectionFacts& facts) {
  TickProjection(session.menus, facts);
  if (&session.frame.Facts() != &facts) session.frame = session.frame.WithProjection(facts);
}

void SetHome(MapSession& session, float latitude, float longitude) {
  MapGeometryState geometry = session.frame.Geometry();
  SetHomeReference(geometry, latitude, longitude);
  session.frame = session.frame.WithGeometry(geometry);
}

void LoadHome(MapSession& session) {
  MapGeometryState geometry = session.frame.Geometry();
  LoadHomeReference(session.settings, geometry);
  session.frame = session.frame.WithGeometry(geometry);
}

void SetMapShape(MapSession& session, float antipodeLimit, int mapRadius) {
  MapGeometryState geometry = session.frame.Geometry();
  geometry.AntipodeLimit = antipodeLimit;
  geometry.MapRadius = mapRadius;
  session.frame = session.frame.WithGeometry(geometry);
}

void FitFrameToPicture(MapSession& session, const DrawingSurface& visible) {
  const MapFrame& f = session.frame;
  if (f.PixelWidth() == visible.PixelWidth() && f.PixelHeight() == visible.PixelHeight() &&
      f.DeviceScale() == visible.DeviceScale())
    return;
  session.frame = f.WithPixels(visible.PixelWidth(), visible.PixelHeight(), visible.DeviceScale());
}

}  // namespace tolvane
