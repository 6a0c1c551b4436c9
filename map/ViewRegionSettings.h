#pragma once

#include "map/MapSession.h"

// The zoom and centre of each map kept in the settings, in the map's own section: Zoom, ZoomCentreX and
// ZoomCentreY (map units). Files without them show the whole maps; only the window reads and writes them,
// so that tolvane-cli draws the whole map unless told otherwise.
namespace tolvane {

// Both maps' regions from the settings: the shown map's into the frame, the other's kept for its switch.
void LoadViewRegions(MapSession& session);
// The shown map's region into the settings.
void SaveViewRegion(MapSession& session);

}  // namespace tolvane
