#pragma once

#include <string>
#include <vector>

#include "shell/Session.h"

namespace tolvane {

// Every item of the main window's menus. Commands are registered, run and looked up by these ids; the names
// ("mnuLoadADIF") are the items' object names only.
enum class MenuId {
  None,  // separators
  File,
  Info,
  OpenADIFFile,
  RecentLogs,
  SaveMap,
  SaveMapAs,
  Exit,
  LoadADIF,
  Map,
  ClearMap,
  HidePlotLine,
  Appearance,
  ShowMe,
  Meridian,
  Topo,
  GrayLine,
  LongPath,
  DistanceRings,
  GridSquares,
  Miles,
  Compass,
  ShowCompass,
  BoldCompass,
  LightCompass,
  Degrees15,
  Degrees45,
  ChangeBaseMap,
  LoadCustomMap,
  ChangeBaseColors,
  ChangeLandColor,
  ChangeWaterColor,
  ResetBaseColors,
  Projection,
  GreatCircle,
  Miller,
  Awards,
  AwardNone,
  AwardSquares,
  AwardFields,
  AwardCq,
  AwardItu,
  AwardDxcc,
  AwardStates,
  AwardContinents,
  AwardOutlines,
  Google,
  GoogleMapOptions,
  RecreateMap,
  LiveMap,
  Replay,
  SaveReplayAs,
  FullScreen,
  Zoom,
  ZoomIn,
  ZoomOut,
  WholeWorld,
  ViewStats,
  PlotOptions,
  Abort,
  HelpFile,
  Help,
  About,
};

// One item of the main window's menu tree. Captions are Latin-1 ("\xB0" is the degree sign) and are the
// items' own texts: the mnemonic is a letter of the caption that the window underlines, never part of it.
struct MenuEntry {
  enum class Kind { Submenu, Command, CheckItem, Separator };
  int level;  // 1 = on the menu bar
  MenuId id;
  const char* name;
  const char* caption;
  Kind kind;
  char mnemonic = 0;  // its first occurrence in the caption is the one underlined
  // Commands that start long work (they read logs, build maps or replot) run one at a time: while one of them
  // runs and lets window events through, the others are refused and their menu items are disabled. The rest
  // (Abort Function above all, but also the windows that only show state) stay available.
  bool exclusive = false;
  const char* shortcut = nullptr;  // key sequence in the portable text form ("Ctrl+S")
  // The engine's state of the item (check mark, enabled), for check items and the Compass submenu.
  MenuItem ViewMenus::*state = nullptr;
};

// The tree in display order.
const std::vector<MenuEntry>& MainMenuTree();
// The entry of an id; every id but None has one.
const MenuEntry& MenuEntryOf(MenuId id);
bool IsExclusiveCommand(MenuId id);

// The caption with "&" before its mnemonic and every "&" of the caption itself doubled, as menu toolkits
// mark a mnemonic.
std::string CaptionWithMnemonic(const MenuEntry& entry);

}  // namespace tolvane
