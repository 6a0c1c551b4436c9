#pragma once

#include <string>

#include "map/MapSession.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

namespace tolvane {
struct Session;
}

namespace tolvane::testing {

// A program folder of its own, its Tolvane.ini read and written as the program does, a toolkit and the
// session on them. The shell's tests take the shell's session (shell/Session.h, which such a test includes),
// the map's and the statistics window's its map part.
template <typename ToolkitType = HeadlessToolkit, typename SessionType = Session>
struct SessionFolder {
  std::string Ini() const { return ReadFileBytes(dir.File("Tolvane.ini")); }
  TempDir dir;
  ToolkitType toolkit;
  IniFile ini{dir.File("Tolvane.ini")};
  SessionType session{toolkit, ini, dir.Path()};
};

}  // namespace tolvane::testing
