/*
 * Holds the main menu as one flat table and answers questions about its entries. The first number
 * of a row is its depth, and the deeper rows that follow a submenu belong to it, so the order of
 * the rows gives both the display order and the nesting. MenuEntryOf finds a row by id through an
 * index built from the table on first use, and IsExclusiveCommand relies on that lookup.
 * CaptionWithMnemonic needs neither: it works on the entry it is given.
 */
#include "shell/MenuTree.h"

#include <stdexcept>

namespace tolvane {

// Builds the table on the first call and returns the same one afterwards. MenuEntryOf keeps
// pointers to its rows, so they must stay where they are for the rest of the program.
const std::vector<MenuEntry>& MainMenuTree() {
  using K = MenuEntry::Kind;
  using M = MenuId;
  using S = ViewMenus;
  // Load ADIF and Clear Map carry this mark, and both refuse to run during a long operation. Abort
  // Function does not, since it is meant for use during one.
  constexpr bool X = true;  // exclusive
  // Fields go by position, and those left off at the end take their defaults. Exit therefore
  // writes false to reach its shortcut, and Show Home Location writes nullptr to reach its
  // ViewMenus member. A row may be one deeper than the row before it only when that row is a
  // submenu. Recent Logs is a submenu without rows here. Within one submenu the mnemonics all
  // differ, and a new row should keep it so. Separators have the id None.
  static const std::vector<MenuEntry> tree{
      {1, M::File, "mnuFile", "File", K::Submenu, 'F'},
      {2, M::Info, "mnuInfo", "Your Information", K::Command, 'Y'},
      {2, M::OpenADIFFile, "mnuOpenADIFFile", "Open ADIF File", K::Command, 'O', X, "Ctrl+O"},
      {2, M::RecentLogs, "mnuRecentLogs", "Recent Logs", K::Submenu, 'R'},
      {2, M::SaveMap, "mnuSaveMap", "Save Map", K::Command, 'S', X, "Ctrl+S"},
      {2, M::SaveMapAs, "mnuSaveMapAs", "Save Map As...", K::Command, 'A', X},
      {2, M::SaveReplayAs, "mnuSaveReplayAs", "Save Replay As...", K::Command, 'p', X},
      {2, M::None, "mnuNothing14", "-", K::Separator},
      {2, M::Exit, "mnuExit", "Exit", K::Command, 'x', false, "Ctrl+Q"},
      {1, M::LoadADIF, "mnuLoadADIF", "Load ADIF", K::Command, 'L', X, "F5"},
      {1, M::Map, "mnuMap", "Map", K::Submenu, 'M'},
      {2, M::ClearMap, "mnuClearMap", "Clear Map", K::Command, 'C', X},
      {2, M::HidePlotLine, "mnuHidePlotLine", "Hide Plot Line", K::Command, 'H'},
      {2, M::None, "mnuNothing11", "-", K::Separator},
      {2, M::Appearance, "mnuAppearance", "Appearance", K::Submenu, 'A'},
      {3, M::ShowMe, "mnuShowMe", "Show Home Location", K::CheckItem, 'H', X, nullptr, &S::mnuShowMe},
      {3, M::Meridian, "mnuMeridian", "Show Meridian Lines", K::CheckItem, 'M', X, nullptr, &S::mnuMeridian},
      {3, M::Topo, "mnuTopo", "Color Topographic Overlay", K::CheckItem, 'T', X, nullptr, &S::mnuTopo},
      {3, M::None, "mnuNothing12", "-", K::Separator},
      {3, M::GrayLine, "mnuGrayLine", "Show Gray Line", K::CheckItem, 'G', X, nullptr, &S::mnuGrayLine},
      {3, M::LongPath, "mnuLongPath", "Long Path", K::CheckItem, 'L', false, nullptr, &S::mnuLongPath},
      {3, M::DistanceRings, "mnuDistanceRings", "Distance Rings", K::CheckItem, 'D', X, nullptr,
       &S::mnuDistanceRings},
      {3, M::GridSquares, "mnuGridSquares", "Grid Squares", K::CheckItem, 'S', X, nullptr,
       &S::mnuGridSquares},
      {3, M::Miles, "mnuMiles", "Distances in Miles", K::CheckItem, 'i', X, nullptr, &S::mnuMiles},
      {3, M::None, "mnuNothing4", "-", K::Separator},
      {3, M::Compass, "mnuCompass", "Compass", K::Submenu, 'C', false, nullptr, &S::mnuCompass},
      {4, M::ShowCompass, "mnuShowCompass", "Show Compass", K::CheckItem, 'S', X, nullptr,
       &S::mnuShowCompass},
      {4, M::None, "mnuNothing7", "-", K::Separator},
      {4, M::BoldCompass, "mnuBoldCompass", "Bold characters", K::CheckItem, 'B', X, nullptr,
       &S::mnuBoldCompass},
      {4, M::LightCompass, "mnuLightCompass", "Normal characters", K::CheckItem, 'N', X, nullptr,
       &S::mnuLightCompass},
      {4, M::None, "mnuNothing8", "-", K::Separator},
      {4, M::Degrees15, "mnu15Degrees", "Show every 15\xB0", K::CheckItem, '1', X, nullptr, &S::mnu15Degrees},
      {4, M::Degrees45, "mnu45Degrees", "Show every 45\xB0", K::CheckItem, '4', X, nullptr, &S::mnu45Degrees},
      {2, M::ChangeBaseMap, "mnuChangeBaseMap", "Change Base Map", K::Submenu, 'B'},
      {3, M::LoadCustomMap, "mnuLoadCustomMap", "Load Custom Map", K::Command, 'L', X},
      {3, M::ChangeBaseColors, "mnuChangeBaseColors", "Change Base Colors", K::Submenu, 'C'},
      {4, M::ChangeLandColor, "mnuChangeLandColor", "Land Color", K::Command, 'L', X},
      {4, M::ChangeWaterColor, "mnuChangeWaterColor", "Water Color", K::Command, 'W', X},
      {4, M::ResetBaseColors, "mnuResetBaseColors", "Reset to Default", K::Command, 'R', X},
      {2, M::None, "mnuNothing2", "-", K::Separator},
      {2, M::Projection, "mnuProjection", "Projection", K::Submenu, 'P'},
      {3, M::GreatCircle, "mnuGreatCircle", "Azimuthal Equidistant projection", K::CheckItem, 'A', X, nullptr,
       &S::mnuGreatCircle},
      {3, M::Miller, "mnuMiller", "Miller Cylindrical projection", K::CheckItem, 'M', X, nullptr,
       &S::mnuMiller},
      {2, M::None, "mnuNothing9", "-", K::Separator},
      {2, M::Google, "mnuGoogle", "Create Google File", K::Command, 'G', X},
      {2, M::GoogleMapOptions, "mnuGoogleMapOptions", "Google Map Options", K::Command, 'O'},
      {2, M::None, "mnuNothing10", "-", K::Separator},
      {2, M::RecreateMap, "mnuRecreateMap", "Recreate map", K::Command, 'R', X},
      {2, M::None, "mnuNothing13", "-", K::Separator},
      {2, M::LiveMap, "mnuLiveMap", "Live Map", K::CheckItem, 'L', false, nullptr, &S::mnuLiveMap},
      // The window's own state, not the map's: a command that turns it on and off.
      {2, M::FullScreen, "mnuFullScreen", "Full Screen", K::Command, 'F', false, "F11"},
      // The part of the map shown; the wheel, a pinch, a drag and a double-click on the map do the same.
      {1, M::Zoom, "mnuZoom", "View", K::Submenu, 'w'},
      {2, M::ZoomIn, "mnuZoomIn", "Zoom In", K::Command, 'I', X, "+"},
      {2, M::ZoomOut, "mnuZoomOut", "Zoom Out", K::Command, 'O', X, "-"},
      {2, M::WholeWorld, "mnuWholeWorld", "Whole World", K::Command, 'W', X, "Home"},
      {2, M::None, "mnuNothing16", "-", K::Separator},
      {2, M::Awards, "mnuAwards", "Awards", K::Submenu, 'A'},
      {3, M::AwardNone, "mnuAwardNone", "None", K::CheckItem, 'N', X, nullptr, &S::mnuAwardNone},
      {3, M::AwardSquares, "mnuAwardSquares", "Grid Squares", K::CheckItem, 'S', X, nullptr,
       &S::mnuAwardSquares},
      {3, M::AwardFields, "mnuAwardFields", "Grid Fields", K::CheckItem, 'F', X, nullptr, &S::mnuAwardFields},
      {3, M::AwardCq, "mnuAwardCq", "CQ Zones", K::CheckItem, 'C', X, nullptr, &S::mnuAwardCq},
      {3, M::AwardItu, "mnuAwardItu", "ITU Zones", K::CheckItem, 'I', X, nullptr, &S::mnuAwardItu},
      {3, M::AwardDxcc, "mnuAwardDxcc", "DXCC Entities", K::CheckItem, 'D', X, nullptr, &S::mnuAwardDxcc},
      {3, M::AwardStates, "mnuAwardStates", "States and Provinces", K::CheckItem, 'P', X, nullptr,
       &S::mnuAwardStates},
      {3, M::AwardContinents, "mnuAwardContinents", "Continents", K::CheckItem, 'o', X, nullptr,
       &S::mnuAwardContinents},
      {3, M::None, "mnuNothing15", "-", K::Separator},
      {3, M::AwardOutlines, "mnuAwardOutlines", "Outlines of the Other Awards", K::CheckItem, 'u', X, nullptr,
       &S::mnuAwardOutlines},
      {2, M::None, "mnuNothing17", "-", K::Separator},
      // The log replayed in the order of its time, with a time bar under the map.
      {2, M::Replay, "mnuReplay", "Replay", K::Command, 'R', X},
      {1, M::ViewStats, "mnuView_Stats", "View Statistics", K::Command, 'V', false, "F9"},
      {1, M::PlotOptions, "mnuPlotOptions", "Plot Options", K::Command, 'P'},
      {1, M::Abort, "mnuAbort", "Abort Function", K::Command, 'A', false, "Esc"},
      {1, M::HelpFile, "mnuHelpFile", "Help", K::Submenu, 'H'},
      {2, M::Help, "mnuHelp", "Help", K::Command, 'H', false, "F1"},
      {2, M::About, "mnuAbout", "About", K::Command, 'A'},
  };
  return tree;
}

// Throws std::out_of_range for an id without a row, None included. The reference it returns stays
// valid, as it points into the static table.
const MenuEntry& MenuEntryOf(MenuId id) {
  // The lambda runs once, on the first call; later calls index the vector instead of searching the
  // table.
  static const std::vector<const MenuEntry*> byId = [] {
    // The slots run from 0 to the value of About, and the loop below writes without a bounds test.
    // An id used in the table must therefore not have a higher value than About.
    std::vector<const MenuEntry*> index(static_cast<size_t>(MenuId::About) + 1, nullptr);
    // Separators share the id None and are left out, so they cannot be looked up. Should two rows
    // have the same id, the later one would be found.
    for (const MenuEntry& e : MainMenuTree())
      if (e.id != MenuId::None) index[static_cast<size_t>(e.id)] = &e;
    return index;
  }();
  const auto at = static_cast<size_t>(id);
  // The size is tested first, so an id beyond the index is never used to read it. A null slot is
  // an id that no row has.
  if (at >= byId.size() || !byId[at]) throw std::out_of_range("no menu entry for this id");
  return *byId[at];
}

bool IsExclusiveCommand(MenuId id) {
  // None is answered before the lookup, which would throw for it. Another id without a row still
  // throws.
  return id != MenuId::None && MenuEntryOf(id).exclusive;
}

// Puts "&" before the mnemonic letter, the usual mark for it in menu captions: "Exit" with 'x'
// gives "E&xit", and "View" with 'w' gives "Vie&w".
std::string CaptionWithMnemonic(const MenuEntry& entry) {
  std::string out;
  // An entry with a zero mnemonic counts as marked from the start, so no mark is added.
  bool marked = entry.mnemonic == 0;
  // Goes byte by byte, which suits these captions: the degree sign in "Show every 15\xB0" is a
  // single Latin-1 byte.
  for (const char* c = entry.caption; *c; ++c) {
    // Marks the first match only, and letter case counts: 'H' in "Show Home Location" passes over
    // the "h" of "Show" and gives "Show &Home Location". A letter the caption lacks leaves it
    // unmarked.
    if (!marked && *c == entry.mnemonic) {
      out += '&';
      marked = true;
    }
    // An "&" of the caption itself is doubled, or it would be read as a mark: "A & B" becomes "A
    // && B".
    if (*c == '&') out += '&';
    out += *c;
  }
  return out;
}

}  // namespace tolvane
