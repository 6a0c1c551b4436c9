#pragma once

#include <string>
#include <vector>

namespace tolvane {

// The main window's menu tree in display order: names, captions and kinds. Captions are Latin-1 ("\xB0" is
// the degree sign).
struct MenuEntry {
  enum class Kind { Submenu, Command, CheckItem, Separator };
  int level;  // 1 = on the menu bar
  const char* name;
  const char* caption;
  Kind kind;
};

const std::vector<MenuEntry>& MainMenuTree();

// Commands that start long work (they read logs, build maps or replot) run one at a time: while one of them
// runs and lets window events through, the others are refused and their menu items are disabled. The rest
// (Abort Function above all, but also the windows that only show state) stay available.
bool IsExclusiveCommand(const std::string& name);

}  // namespace tolvane
