/*
 * Decides what the command-line argument means, then brings a session from its settings to a map
 * ready to show, and stores the window size at the end. ParseCommandLine looks only at names, file
 * kinds and the first part of a file's text, and answers with a settings name, a log to open or a
 * refusal. RunStartUp depends on its order: settings come before the home station, the home before
 * the projection, and the window is fitted before its resizes count as the user's.
 */
#include "shell/StartUp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "export/GoogleExport.h"
#include "loginput/CountryTable.h"
#include "map/BaseMap.h"

#include "loginput/FieldTable.h"
#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/SettingsValues.h"
#include "shell/Settings.h"
#include "shell/Version.h"

namespace tolvane {

// Only the last part of a path is kept: "conf/My.ini" gives "My.ini". A path ending in a slash has
// no last part and falls back to the default, as "." and ".." do, so the name cannot lead out of a
// folder it is joined to.
std::string SettingsFileName(const std::string& argumentString) {
  if (argumentString.empty()) return "Tolvane.ini";
  const std::string name = std::filesystem::path(argumentString).filename().string();
  if (name.empty() || name == "." || name == "..") return "Tolvane.ini";
  return name;
}

// Goes by the name alone, so a file that does not exist can pass. "LOG.ADI" is accepted, but a
// file named just ".adi" is not, because a leading dot starts no extension.
bool IsAdifLogName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".adi" || extension == ".adif";
}

namespace {

// Reads at most 64 KiB. The text is cut to the bytes really read, so a short file carries no
// padding of zero bytes, and a file that cannot be opened gives an empty text.
std::string HeadOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(64 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return head;
}

// Finds a log under any name by its end-of-header tag, in upper or lower case. A log without a
// header, or with the tag beyond the part read, is not recognised here.
bool BeginsAsAdifLog(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string head = HeadOf(path);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.find("<eoh>") != std::string::npos;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes the length from a alone and would read
  // past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The files the program folder holds besides its settings files.
bool IsProgramDataName(std::string_view name) {
  // Names match without regard to case, so "TOLVANE.PNG" is taken as well. Base map names come
  // from the projection table, which covers a projection added later.
  std::vector<std::string_view> names{kCoastlineFileName, kWaterSeedFileName, kReliefPictureFileName,
                                      kFieldListFileName, kCountryFileName,   "tolvane",
                                      "tolvane-cli",      "tolvane.png",      "Tolvane-Help.pdf"};
  for (const char* icon : kExportIconNames) names.push_back(icon);
  for (const ProjectionFacts* p : AllProjections()) names.push_back(p->baseMapFile);
  return std::any_of(names.begin(), names.end(),
                     [name](std::string_view n) { return SameNameNoCase(n, name); });
}

// What stands at `path` when it is no regular file; nothing when it is one or nothing is there.
std::optional<std::string> NotAFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a log counts as a file. A failed stat counts as
  // nothing there, which leaves the name free for a new settings file.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISFIFO(st.st_mode)) return "it is a named pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
  return "it is not a file";
}

CommandLine Refused(const std::string& argument, const std::string& reason) {
  std::string shown = argument;
  // Keeps the quoted argument on one line of the message: a name with a line break in it is shown
  // with "?" in its place.
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
  return CommandLine{"", "",
                     "\"" + shown + "\" is neither an ADIF log nor a settings file: " + reason +
                         ". Give a log (.adi or .adif) to open, or the name of a settings file."};
}

}  // namespace

// The first character that is not blank must open a section or a comment. Empty or blank text
// passes, so an empty file can serve as settings; a zero byte anywhere in the head rules the text
// out.
bool LooksLikeSettingsText(std::string_view head) {
  if (head.find('\0') != std::string_view::npos) return false;
  // A UTF-8 byte-order mark, as some editors put it in front.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos || head[first] == '[' || head[first] == ';';
}

CommandLine ParseCommandLine(const std::string& argumentString, const std::filesystem::path& programDir) {
  if (argumentString.empty()) return CommandLine{SettingsFileName(""), "", ""};
  // Comes before the name test, which would take a folder called "old.adi" for a log, and before
  // any reading, since opening a named pipe could wait for a writer.
  if (const auto what = NotAFile(argumentString)) return Refused(argumentString, *what);
  if (IsAdifLogName(argumentString) || BeginsAsAdifLog(argumentString))
    return CommandLine{SettingsFileName(""), argumentString, ""};
  std::error_code ec;
  // A path where nothing exists passes this test, so a new settings file can be named on the
  // command line.
  if (std::filesystem::is_regular_file(argumentString, ec) && !LooksLikeSettingsText(HeadOf(argumentString)))
    return Refused(argumentString, "its text is not that of a settings file");
  const std::string name = SettingsFileName(argumentString);
  if (IsProgramDataName(name))
    return Refused(argumentString, "that is the name of a data file of the program");
  // The argument has been cut to its last part, so the file of that name in the program folder may
  // be another one than the file tested above: for "/tmp/a.ini" it is "a.ini" in programDir that
  // is checked here.
  if (!programDir.empty()) {
    const std::string inFolder = (programDir / name).string();
    if (const auto what = NotAFile(inFolder))
      return Refused(argumentString, "in the program folder, " + *what);
    if (std::filesystem::is_regular_file(inFolder, ec) && !LooksLikeSettingsText(HeadOf(inFolder)))
      return Refused(argumentString, "the file of that name in the program folder is not a settings file");
  }
  return CommandLine{name, "", ""};
}

void LoadButtonColours(StatsWindowState& window, const IniFile& settings, const char* section,
                       bool includeMeridian) {
  for (ColourButton* b : window.Buttons()) {
    if (b == &window.cmdMeridian && !includeMeridian) continue;
    // A missing or unreadable colour leaves the button as it is.
    if (const auto c = ParseColour(settings.ReadIniString(section, b->SettingsKey(), "")))
      b->SetBackColour(*c);
  }
}

StartUpResult RunStartUp(Session& s, const StartUpWindows& windows, const StartUpOptions& options) {
  // Read before LoadSettings, which creates the file and would make each start look like a later
  // one.
  const bool firstRun = !s.settings.Exists();
  if (options.googleOptions)
    LoadSettings(s, *options.googleOptions);
  else
    LoadSettings(s);
  // A home that is no place on the earth is asked for as at a first start.
  if ((firstRun || !HomeInSettingsIsUsable(s.settings)) && windows.showHomeStationDialogModal &&
      windows.showHomeStationDialogModal() == HomeDialogEnd::ExitChosen) {
    // Removes the file that LoadSettings has just created, so that the next start is a first run
    // again. On a later run the user's file stays.
    if (firstRun) {
      std::error_code ec;
      std::filesystem::remove(s.settings.Path(), ec);
    }
    return StartUpResult{firstRun, true};
  }
  WriteDefaultFieldList(s.programDir);
  if (options.withWindow) {
    s.WriteIniString("Globals", "Version", VersionString());
    if (windows.setAboutVersion) windows.setAboutVersion("Version: " + VersionString());

    s.AdifFileName = s.ReadIniString("Log", "adifile", "");
    std::error_code ec;
    // A log that is gone is forgotten for this session only; its key in the settings file is not
    // changed.
    if (!s.AdifFileName.empty() && !std::filesystem::is_regular_file(s.AdifFileName, ec))
      s.AdifFileName.clear();

    s.plot.Clear();
    s.LogPlotted = false;
  }
  LoadHome(s);

  // A projection given in the options wins over the one stored under Display.
  const ProjectionFacts& shown = options.projection
                                     ? *options.projection
                                     : ProjectionForDisplay(s.ReadIniString("Globals", "Display", ""));
  ShowProjection(s, shown);

  LoadBuiltInReliefPicture(s);
  if (s.hooks.setMainWindowTitle) s.hooks.setMainWindowTitle(shown.caption);
  // The size has a key in the projection's own facts, the one RunShutdown writes; text that is no
  // whole number gives the projection's default.
  const int windowSize = static_cast<int>(ParseWholeNumber(s.ReadIniString("Globals", shown.windowSizeKey))
                                              .value_or(shown.defaultWindowSizeTwips));
  // One side is enough: a square picture is sized by its height, any other by its width.
  const bool byHeight = shown.shape == PictureShape::Square;
  if (byHeight && s.hooks.setMainWindowHeight) s.hooks.setMainWindowHeight(windowSize);
  if (!byHeight && s.hooks.setMainWindowWidth) s.hooks.setMainWindowWidth(windowSize);
  s.menus.mnuCompass.SetEnabled(shown.compass);
  shown.loadViewOptions(s);
  LoadStoredReliefPicture(s);

  SetUpMapSurfaces(s);

  if (options.withWindow) {
    ShowSavedBaseMap(s);
    if (s.hooks.fitWindowToProjection) s.hooks.fitWindowToProjection();
    s.toolkit.SetBusyPointer(false);
    ReloadBaseMap(s);
    // Set only after the window has been fitted and the base map reloaded, so that resizes made by
    // the start itself are not taken for the user's.
    s.MapReady = true;
  }
  LoadButtonColours(s.stats, s.settings, "GCMapOptions", false);
  s.markerPalette = ReadMarkerPalette(s.settings);
  if (windows.showMainWindow) windows.showMainWindow();
  return StartUpResult{firstRun, false};
}

// Stores the same side that RunStartUp reads back, under the key of the projection on show, then
// clears MapReady so that resizes during closing no longer count as the user's.
void RunShutdown(Session& s, int windowWidthTwips, int windowHeightTwips) {
  const ProjectionFacts& shown = s.frame.Facts();
  s.WriteIniString(
      "Globals", shown.windowSizeKey,
      std::to_string(shown.shape == PictureShape::Square ? windowHeightTwips : windowWidthTwips));
  s.MapReady = false;
}

}  // namespace tolvane
