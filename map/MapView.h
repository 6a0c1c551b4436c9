#pragma once

#include "map/MapSession.h"

// Keeps the map on screen in step with the user's choices: the view options of each projection (menus and
// options dialog <-> settings), the projection switch, the saved base maps, the map refresh, rebuilds, the
// base colours and the relief picture.
//
// While a base map is being built (its coastlines and relief yield to the window system), the commands here
// that would rebuild, reload or switch the map are refused and change nothing: they would wipe or replace the
// pictures the build is drawing on.
namespace tolvane {

inline constexpr const char* kReliefPictureFileName = "Relief.jpg";

// Canvas and visible map in the square map units: the base canvas 10000 x 10000 twips, both from -22000
// (left) to 22000 (right) and from 22000 (top) to -22000 (bottom); antipode limit and map radius.
void SetUpMapSurfaces(MapSession& session);

// Settings to the menus, the home reference and the options dialog of the projection ([GCMapOptions] or
// [MCMapOptions]); ticks the projection's menu when neither is ticked.
void LoadGCViewOptions(MapSession& session);
void LoadMCViewOptions(MapSession& session);
// The options dialog's filter boxes, marker, line and label choices from a settings section; a filter group
// whose first box is not stored gets OFF ticked.
void ReadMapOptionsDialog(const IniFile& settings, const char* section, MapOptionsDialog& dialog);
// The menus and the options dialog to the settings; the line choice also becomes the plot line width.
void SaveGCViewOptions(MapSession& session);
void SaveMCViewOptions(MapSession& session);
void SaveShownViewOptions(MapSession& session);

// The Projection menu.
void ShowAzimuthalMap(MapSession& session);
void ShowMillerMap(MapSession& session);

// Shows the saved base map of the projection shown, or builds it (meridians and relief switched off) when
// there is none.
void ShowSavedBaseMap(MapSession& session);
// Loads the saved base map of the projection shown into the base canvas, keeping the canvas geometry. False
// when it is missing or cannot be read.
bool LoadSavedBaseMap(MapSession& session);

// The map refresh: hides the plot line, reloads the saved base map (builds it again when the file has gone),
// draws the compass when it is ticked on the azimuthal map and lays the window out.
void ReloadBaseMap(MapSession& session);
// The engine half of the main window's layout, once the visible map has its size: the canvas stretched into
// it, the canvas scale, the compass on the canvas, meridians and home marker when ticked, the plot line
// hidden.
void RefreshVisibleMap(MapSession& session);

// The visible map composed again from what its layers keep, after a view item changed: no base map
// reloaded, no log read, the plot line kept. Nothing while long work runs.
void ComposeVisibleMap(MapSession& session);

// "Recreate map": the home reloaded and the base map built again from the data files, the base-map refresh
// timer enabled.
void RecreateBaseMap(MapSession& session);
// Rebuild after an option baked into the base map changed.
void RebuildMap(MapSession& session);
void ToggleRelief(MapSession& session);

void ChooseLandColour(MapSession& session);
void ChooseWaterColour(MapSession& session);
void ResetBaseColours(MapSession& session);
void ChooseCustomReliefPicture(MapSession& session);

// The relief picture: Relief.jpg of the program folder, and the custom picture stored under BaseMap of the
// projection shown (start-up loads it after the built-in one). False when nothing was loaded; reliefPicture
// is then unchanged.
bool LoadBuiltInReliefPicture(MapSession& session);
bool LoadStoredReliefPicture(MapSession& session);

}  // namespace tolvane
