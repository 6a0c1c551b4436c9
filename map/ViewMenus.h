/*
 * Gathers the menu items whose state the map code reads and changes through the session. Each item
 * is built from its own member name as text and a caption. The struct has no logic, so a rule
 * between items, such as a single award layer at a time, must be kept by the code that sets the
 * ticks.
 */
#pragma once

#include "platform/Controls.h"

namespace tolvane {

// The check items and state-carrying items of the main window's menus.
struct ViewMenus {
  MenuItem mnuGreatCircle{"mnuGreatCircle", "Azimuthal Equidistant projection"};
  MenuItem mnuMiller{"mnuMiller", "Miller Cylindrical projection"};
  // The overlay code unticks this itself when its question is not answered with OK or there is no
  // relief picture.
  MenuItem mnuTopo{"mnuTopo", "Color Topographic Overlay"};
  MenuItem mnuShowMe{"mnuShowMe", "Show Home Location"};
  MenuItem mnuMeridian{"mnuMeridian", "Show Meridian Lines"};
  MenuItem mnuCompass{"mnuCompass", "Compass"};
  MenuItem mnuShowCompass{"mnuShowCompass", "Show Compass"};
  MenuItem mnuBoldCompass{"mnuBoldCompass", "Bold characters"};
  MenuItem mnuLightCompass{"mnuLightCompass", "Normal characters"};
  // The degree sign is a single Latin-1 byte here, not UTF-8.
  MenuItem mnu15Degrees{"mnu15Degrees", "Show every 15\xB0"};
  MenuItem mnu45Degrees{"mnu45Degrees", "Show every 45\xB0"};
  MenuItem mnuLiveMap{"mnuLiveMap", "Live Map"};
  // The operating aids (map/OperatingAids.h).
  MenuItem mnuGrayLine{"mnuGrayLine", "Show Gray Line"};
  MenuItem mnuLongPath{"mnuLongPath", "Long Path"};
  MenuItem mnuDistanceRings{"mnuDistanceRings", "Distance Rings"};
  MenuItem mnuGridSquares{"mnuGridSquares", "Grid Squares"};
  MenuItem mnuMiles{"mnuMiles", "Distances in Miles"};
  // The Awards submenu (map/AwardMap.h): the award layer shown, one at a time, and the others' outlines.
  MenuItem mnuAwardNone{"mnuAwardNone", "None"};
  // Shares its caption with mnuGridSquares, so only the name tells the two apart.
  MenuItem mnuAwardSquares{"mnuAwardSquares", "Grid Squares"};
  MenuItem mnuAwardFields{"mnuAwardFields", "Grid Fields"};
  MenuItem mnuAwardCq{"mnuAwardCq", "CQ Zones"};
  MenuItem mnuAwardItu{"mnuAwardItu", "ITU Zones"};
  MenuItem mnuAwardDxcc{"mnuAwardDxcc", "DXCC Entities"};
  MenuItem mnuAwardStates{"mnuAwardStates", "States and Provinces"};
  MenuItem mnuAwardContinents{"mnuAwardContinents", "Continents"};
  MenuItem mnuAwardOutlines{"mnuAwardOutlines", "Outlines of the Other Awards"};
};

}  // namespace tolvane
