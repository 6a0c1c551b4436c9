#pragma once

#include "map/MapSession.h"
#include "platform/DrawingSurface.h"

// The session's frame (MapSession::frame) replaced whole: every change of the projection shown, the home
// reference, the map's shape and the visible map's pixels goes through here, so the frame is the one answer
// to what the map shows.
namespace tolvane {

struct ProjectionFacts;

// Shows the projection: its menu item ticked, the other's unticked, the frame on it at the region it was
// last shown at (the whole map the first time).
void ShowProjection(MapSession& session, const ProjectionFacts& facts);
// The home reference of the frame, its radians recomputed from the degrees.
void SetHome(MapSession& session, float latitude, float longitude);
// The home reference from [Globals] Latitude / Longitude (map/MapGeometry.h, LoadHomeReference).
void LoadHome(MapSession& session);
// The antipode limit and the radius of the azimuthal disc.
void SetMapShape(MapSession& session, float antipodeLimit, int mapRadius);
// The part of the map shown (a zoom and pan, map/ViewMath.h), clamped to the map.
void SetRegion(MapSession& session, MapRegion region);
// The frame at the pixel size and device scale of the visible map.
void FitFrameToPicture(MapSession& session, const DrawingSurface& visible);

}  // namespace tolvane
