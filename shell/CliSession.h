#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/GoogleMapOptions.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/CliSupport.h"
#include "shell/Session.h"

namespace tolvane {

// A headless Tolvane for tolvane-cli: the session as start-up would leave it, without a window. The settings
// file is read but never written or created; messages go to `err` (CR LF as LF, then LF).
struct CliSession {
  CliSession(const std::filesystem::path& programDir, const std::string& settingsPath)
      : settings(settingsPath, IniFile::Mode::MemoryOnly), session(toolkit, settings, programDir) {}
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
  GoogleOptionsDialog googleOptions;  // for kmz, read at start-up like the window program's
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
bool RefuseUnusableHome(const IniFile& settings, const char* command, std::ostream& err);

// --home of plot and live: LAT,LON in decimal degrees, or a Maidenhead locator of 4 to 10 characters, taken
// at the centre of its square.
std::optional<LatLon> ParseHomeOption(const std::string& text);
// The usage problem for a --home that is neither.
std::string HomeOptionProblem(const std::string& text);
// Whether the settings name a home station: Latitude and Longitude of [Globals] are not both missing or 0,
// as a first start leaves them.
bool SettingsHaveHome(const IniFile& settings);
// The notice of a command whose map is centred at 0, 0 because neither the settings nor --home give a home.
extern const char* const kNoHomeNotice;
// The home of a command whose map is centred on it: `home` when given (for this run only; the settings file
// is never written), else the settings'. Runs before the map is prepared, so that the base map is drawn
// around that home. False when neither gives a home: the command then prints kNoHomeNotice once it runs.
bool ApplyCliHome(Session& session, const std::optional<LatLon>& home);

// The reason a named settings file cannot be read, or nothing when it can (also when it does not exist: it
// then reads as a first start's).
std::optional<std::string> UnreadableSettingsReason(const std::string& path);

// Load ADIF's map refresh for a command that plots: the saved base map of the program folder (else one built
// in memory and not saved), the compass when ticked, the visible map, the lists of the statistics window
// emptied. A visible map of another width than the canvas's classic 667 pixels gets a base map built in
// memory at its own size instead. The saved base maps were drawn for the program folder's own settings:
// with another settings file or --home (`ownSettingsAndHome` false) the map is built in memory whatever
// its size, since their home or colours may be others.
void PrepareCliMap(Session& session, bool ownSettingsAndHome);

// Writes confirmed.txt, worked.txt, heard.txt and notplotted.txt of the statistics lists into `dir` (created
// when missing): one list entry a line, LF line ends. False with a line on `err` (the file and the reason)
// when one cannot be written. The files of `more` (name, text) go into `dir` with them; all are replaced
// together, or none.
bool WriteCliLists(const StatsWindowState& window, const std::string& dir, std::ostream& err,
                   const char* command, std::vector<std::pair<std::string, std::string>> more = {});
// The operating aids as the switches of plot and basemap set them: drawn exactly when given, whatever the
// settings say (the gray line at its fixed instant, never the clock's).
void ApplyCliAids(Session& session, const CliAidSwitches& switches, std::optional<double> grayLineTime);

// Message text as tolvane-cli prints it: CR LF turned into LF, followed by one LF.
std::string CliMessageText(const std::string& text);

}  // namespace tolvane
