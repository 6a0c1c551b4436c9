#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "map/Session.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/CliSupport.h"

namespace tolvane {

// A headless Tolvane for tolvane-cli: the session as start-up would leave it, without a window. The settings
// file is read but never written or created; messages go to `err` (CR LF as LF, then LF).
struct CliSession {
  CliSession(const std::filesystem::path& programDir, const std::string& settingsPath)
      : settings(settingsPath, IniFile::Mode::MemoryOnly), session(toolkit, settings, programDir) {}
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
};

// Sets up the session with the window program's start-up, without its window: settings (the named file, else
// Tolvane.ini of the program folder), the field list, the home position, the projection from Display (or
// `projection`: "azimuthal" / "miller"), the view options of that projection, the relief picture, the map
// surfaces and the colours. Messages are printed to `err`.
std::unique_ptr<CliSession> MakeCliSession(const std::filesystem::path& programDir,
                                           const std::optional<std::string>& settingsPath,
                                           const std::optional<std::string>& projection, std::ostream& err);

// When the home position of the settings is no place on the earth (HomeInSettingsIsUsable), prints so for
// `command` and returns true: the command then ends with the usage status 2.
bool RefuseUnusableHome(const Session& session, const char* command, std::ostream& err);

// The operating aids as the switches of plot and basemap set them: drawn exactly when given, whatever the
// settings say (the gray line at its fixed instant, never the clock's).
void ApplyCliAids(Session& session, const CliAidSwitches& switches, std::optional<double> grayLineTime);

// Message text as tolvane-cli prints it: CR LF turned into LF, followed by one LF.
std::string CliMessageText(const std::string& text);

}  // namespace tolvane
