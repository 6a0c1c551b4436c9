/*
 * Changes what the map shows by deriving a new frame from the current one and assigning it to
 * session.frame. The geometry setters edit a local geometry first, so the frame takes the finished
 * values in one step.
 */
#include "map/ShownFrame.h"

#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/ViewMath.h"

namespace tolvane {

void ShowProjection(MapSession& session, const ProjectionFacts& facts) {
  TickProjection(session.menus, facts);
  // Projections are told apart by address, so callers must pass the same facts object each time,
  // not a copy. The menu is ticked even when nothing else changes.
  if (&session.frame.Facts() == &facts) return;
  ProjectionRegions& regions = session.layers.regions;
  // The old projection's region has to be kept before the frame is replaced, or switching back
  // could not restore it.
  regions.Keep(&session.frame.Facts(), session.frame.Region());
  session.frame = session.frame.WithProjection(facts).WithRegion(regions.Of(&facts));
}

void SetRegion(MapSession& session, MapRegion region) {
  const MapRegion clamped = ClampRegion(region);
  // Comparing after the clamp means a region that clamps to the one already shown leaves the frame
  // alone.
  if (!(session.frame.Region() == clamped)) session.frame = session.frame.WithRegion(clamped);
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
