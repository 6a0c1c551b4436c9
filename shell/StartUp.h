#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "export/GoogleMapOptions.h"
#include "map/ProjectionTable.h"
#include "shell/Session.h"

namespace tolvane {

// The settings file named by the command line: the whole argument string when it is not empty, else
// Tolvane.ini, in the program folder. Only a plain file name is taken from the argument (its folders are
// dropped), so the argument can never make the program read or write settings outside its folder.
std::string SettingsFileName(const std::string& argumentString);

// The window program's command line, taken whole as before: when it names a log (IsAdifLogName, or a file
// whose first 64 KiB hold the header end "<EOH>"), that log is loaded once the main window shows and the
// settings are Tolvane.ini; otherwise it names the settings file, but only when it plainly is one. Refused
// (`refused` says why, and nothing is to be read or written): an argument that is a folder, a named pipe or
// a device; an existing file that is neither a log nor settings text; a name that is a data file of the
// program folder (`programDir`, when given) or any file there that is not settings text.
struct CommandLine {
  std::string settingsFile;
  std::string log;      // empty: none
  std::string refused;  // empty: the command line is taken
};
CommandLine ParseCommandLine(const std::string& argumentString, const std::filesystem::path& programDir = {});
// Settings text: empty, or (no NUL byte in it) its first line with more than blanks opens a section "[" or
// is a comment ";".
bool LooksLikeSettingsText(std::string_view head);
// A name ending in ".adi" or ".adif", in any letter case.
bool IsAdifLogName(const std::string& path);

// How the home station dialog of a start was left: closed (by Apply, or by its window's close button), or
// by Exit, which ends the program.
enum class HomeDialogEnd { Closed, ExitChosen };

struct StartUpWindows {
  // The home station dialog, shown modally on the first run; start-up continues when it closes.
  std::function<HomeDialogEnd()> showHomeStationDialogModal;
  // The version label of the About box ("Version: 1.0.0").
  std::function<void(const std::string&)> setAboutVersion;
  // Lets pending window events run and shows the main window.
  std::function<void()> showMainWindow;
};

// How start-up runs: for the main window, or for tolvane-cli, which has no window.
struct StartUpOptions {
  // Without a window the settings file is only read (no version stored, no current log taken), and no map is
  // shown: the saved base map is neither loaded nor built, and the base-map refresh timer does not tick.
  bool withWindow = true;
  // The projection to show; without it, the one of the settings' Display.
  const ProjectionFacts* projection = nullptr;
  // The Google Map Options, read from the settings when given.
  GoogleOptionsDialog* googleOptions = nullptr;
};

struct StartUpResult {
  bool firstRun = false;
  // The home station dialog's Exit was chosen: start-up stopped there and the program ends. A settings file
  // this start created is removed again, so that the next start asks for the home station once more.
  bool programEnds = false;
};

// The main window's load event, and the start of every tolvane-cli command: the whole start-up sequence in
// its order.
StartUpResult RunStartUp(Session& session, const StartUpWindows& windows, const StartUpOptions& options = {});

// The unload event: stores the window size of the projection shown (twips) and clears MapReady. The caller
// closes the other windows.
void RunShutdown(Session& session, int windowWidthTwips, int windowHeightTwips);

// Copies ConfirmedColor, WorkedColor, HeardColor, QTHColor, OutlineColor and LineColor of a section into the
// colour buttons; an empty or unreadable value leaves a button's colour.
void LoadButtonColours(StatsWindowState& window, const IniFile& settings, const char* section,
                       bool includeMeridian);

}  // namespace tolvane
