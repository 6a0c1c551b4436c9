#pragma once

#include <string>

#include "map/Session.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

namespace tolvane::testing {

// A program folder of its own, its Tolvane.ini read and written as the program does, a toolkit and the
// session on them.
template <typename ToolkitType = HeadlessToolkit>
struct SessionFolder {
  std::string Ini() const { return ReadFileBytes(dir.File("Tolvane.ini")); }
  TempDir dir;
  ToolkitType toolkit;
  IniFile ini{dir.File("Tolvane.ini")};
  Session session{toolkit, ini, dir.Path()};
};

}  // namespace tolvane::testing
