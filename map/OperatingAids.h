#pragma once

#include "map/MapSession.h"

// The operating aids over the map: gray line, distance rings, grid squares and the short and long paths of
// a picked QSO. They are drawn over the base map and under the markers, never into the saved base map.
namespace tolvane {

// The switches from the settings: GrayLine, Rings and Grid of the map's `section` (the view options being
// loaded), LongPath and Miles of [Globals]; a missing key is off.
void LoadOperatingAids(ViewMenus& menus, OperatingAidsState& aids, const IniFile& settings,
                       const char* section);
// Writes the one key of `item` (only when the user changes it, so a settings file without the aids keeps
// its bytes).
void SaveOperatingAid(IniFile& settings, const ViewMenus& menus, const char* section, const MenuItem& item);

// The gray line, the grid squares and the distance rings as layers of the session on the base map's pixels
// (ids "gray-line", "grid-squares", "distance-rings", map/MapLayers.h): the gray line for aids.grayLineTime
// or the clock's time. Which are shown is ShowTickedLayers's.
void RegisterOperatingAids(MapSession& session);

// The gray line's minute: the visible map composed again (map/MapView.h) while the gray line is shown.
void GrayLineTimer_Tick(MapSession& session);
// Runs the gray line's timer exactly while the gray line is shown.
void UpdateGrayLineTimer(OperatingAidsState& aids, const ViewMenus& menus);

// The paths to a picked QSO at map position (x, y), set on plotLine after its straight line is shown:
// on the world map the great circle's short path (and with Long Path its other arc), cut at the map's edge;
// on the azimuthal map, with Long Path, the line from home out through the opposite side to the rim and in
// again from the rim to the QSO.
void SetPickedPaths(PlotLine& plotLine, const ViewMenus& menus, const MapFrame& frame, double x, double y);

}  // namespace tolvane
