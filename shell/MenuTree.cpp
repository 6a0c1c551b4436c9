#include "shell/MenuTree.h"

#include <set>

namespace tolvane {

const std::vector<MenuEntry>& MainMenuTree() {
  using K = MenuEntry::Kind;
  static const std::vector<MenuEntry> tree{
      {1, "mnuFile", "File", K::Submenu},
      {2, "mnuInfo", "Your Information", K::Command},
      {2, "mnuOpenADIFFile", "Open ADIF File", K::Command},
      {2, "mnuSaveMap", "Save Map", K::Command},
      {1, "mnuLoadADIF", "Load ADIF", K::Command},
      {1, "mnuMap", "Map", K::Submenu},
      {2, "mnuClearMap", "Clear Map", K::Command},
      {2, "mnuHidePlotLine", "Hide Plot Line", K::Command},
      {2, "mnuNothing11", "-", K::Separator},
      {2, "mnuAppearance", "Appearance", K::Submenu},
      {3, "mnuShowMe", "Show Home Location", K::CheckItem},
      {3, "mnuMeridian", "Show Meridian Lines", K::CheckItem},
      {3, "mnuTopo", "Color Topogographic Overlay", K::CheckItem},
      {3, "mnuNothing12", "-", K::Separator},
      {3, "mnuGrayLine", "Show Gray Line", K::CheckItem},
      {3, "mnuLongPath", "Long Path", K::CheckItem},
      {3, "mnuDistanceRings", "Distance Rings", K::CheckItem},
      {3, "mnuGridSquares", "Grid Squares", K::CheckItem},
      {3, "mnuMiles", "Distances in Miles", K::CheckItem},
      {3, "mnuNothing4", "-", K::Separator},
      {3, "mnuCompass", "Compass", K::Submenu},
      {4, "mnuShowCompass", "Show Compass", K::CheckItem},
      {4, "mnuNothing7", "-", K::Separator},
      {4, "mnuBoldCompass", "Bold characters", K::CheckItem},
      {4, "mnuLightCompass", "Normal characters", K::CheckItem},
      {4, "mnuNothing8", "-", K::Separator},
      {4, "mnu15Degrees", "Show every 15\xB0", K::CheckItem},
      {4, "mnu45Degrees", "Show every 45\xB0", K::CheckItem},
      {2, "mnuChangeBaseMap", "Change Base Map", K::Submenu},
      {3, "mnuLoadCustomMap", "Load Custom Map", K::Command},
      {3, "mnuChangeBaseColors", "Change Base Colors", K::Submenu},
      {4, "mnuChangeLandColor", "Land Color", K::Command},
      {4, "mnuChangeWaterColor", "Water Color", K::Command},
      {4, "mnuResetBaseColors", "Reset to Default", K::Command},
      {2, "mnuNothing2", "-", K::Separator},
      {2, "mnuProjection", "Projection", K::Submenu},
      {3, "mnuGreatCircle", "Azimuthal Equidistant projection", K::CheckItem},
      {3, "mnuMiller", "Miller Cylindrical projection", K::CheckItem},
      {2, "mnuNothing9", "-", K::Separator},
      {2, "mnuGoogle", "Create Google File", K::Command},
      {2, "mnuGoogleMapOptions", "Google Map Options", K::Command},
      {2, "mnuNothing10", "-", K::Separator},
      {2, "mnuRecreateMap", "Recreate map", K::Command},
      {1, "mnuView_Stats", "View Statistics", K::Command},
      {1, "mnuPlotOptions", "Plot Options", K::Command},
      {1, "mnuAbort", "Abort Function", K::Command},
      {1, "mnuHelpFile", "Help", K::Submenu},
      {2, "mnuHelp", "Help", K::Command},
      {2, "mnuAbout", "About", K::Command},
  };
  return tree;
}

bool IsExclusiveCommand(const std::string& name) {
  static const std::set<std::string> exclusive{
      "mnuOpenADIFFile",    "mnuSaveMap",     "mnuLoadADIF",      "mnuClearMap",        "mnuShowMe",
      "mnuMeridian",        "mnuTopo",        "mnuShowCompass",   "mnuBoldCompass",     "mnuLightCompass",
      "mnu15Degrees",       "mnu45Degrees",   "mnuLoadCustomMap", "mnuChangeLandColor", "mnuChangeWaterColor",
      "mnuResetBaseColors", "mnuGreatCircle", "mnuMiller",        "mnuGoogle",          "mnuRecreateMap",
  };
  return exclusive.count(name) != 0;
}

}  // namespace tolvane
