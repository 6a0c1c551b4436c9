#include "shell/StartUp.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "loginput/FieldTable.h"
#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/SettingsValues.h"
#include "shell/Settings.h"
#include "shell/Version.h"

namespace tolvane {

std::string SettingsFileName(const std::string& argumentString) {
  if (argumentString.empty()) return "Tolvane.ini";
  const std::string name = std::filesystem::path(argumentString).filename().string();
  if (name.empty() || name == "." || name == "..") return "Tolvane.ini";
  return name;
}

bool IsAdifLogName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".adi" || extension == ".adif";
}

namespace {

bool BeginsAsAdifLog(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string head(64 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head.find("<eoh>") != std::string::npos;
}

}  // namespace

CommandLine ParseCommandLine(const std::string& argumentString) {
  if (!argumentString.empty() && (IsAdifLogName(argumentString) || BeginsAsAdifLog(argumentString)))
    return CommandLine{SettingsFileName(""), argumentString};
  return CommandLine{SettingsFileName(argumentString), ""};
}

void LoadButtonColours(StatsWindowState& window, const IniFile& settings, const char* section,
                       bool includeMeridian) {
  for (ColourButton* b : window.Buttons()) {
    if (b == &window.cmdMeridian && !includeMeridian) continue;
    if (const auto c = ParseColour(settings.ReadIniString(section, b->SettingsKey(), "")))
      b->SetBackColour(*c);
  }
}

StartUpResult RunStartUp(Session& s, const StartUpWindows& windows, const StartUpOptions& options) {
  const bool firstRun = !s.settings.Exists();
  if (options.googleOptions)
    LoadSettings(s, *options.googleOptions);
  else
    LoadSettings(s);
  // A home that is no place on the earth is asked for as at a first start.
  if ((firstRun || !HomeInSettingsIsUsable(s.settings)) && windows.showHomeStationDialogModal &&
      windows.showHomeStationDialogModal() == HomeDialogEnd::ExitChosen) {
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
    if (!s.AdifFileName.empty() && !std::filesystem::is_regular_file(s.AdifFileName, ec))
      s.AdifFileName.clear();

    s.plot.Clear();
    s.LogPlotted = false;
  }
  LoadHome(s);

  const ProjectionFacts& shown = options.projection
                                     ? *options.projection
                                     : ProjectionForDisplay(s.ReadIniString("Globals", "Display", ""));
  ShowProjection(s, shown);

  LoadBuiltInReliefPicture(s);
  if (s.hooks.setMainWindowTitle) s.hooks.setMainWindowTitle(shown.caption);
  const int windowSize = static_cast<int>(ParseWholeNumber(s.ReadIniString("Globals", shown.windowSizeKey))
                                              .value_or(shown.defaultWindowSizeTwips));
  if (shown.disc && s.hooks.setMainWindowHeight) s.hooks.setMainWindowHeight(windowSize);
  if (!shown.disc && s.hooks.setMainWindowWidth) s.hooks.setMainWindowWidth(windowSize);
  s.menus.mnuCompass.SetEnabled(shown.disc);
  shown.loadViewOptions(s);
  LoadStoredReliefPicture(s);

  SetUpMapSurfaces(s);

  if (options.withWindow) {
    ShowSavedBaseMap(s);
    if (s.hooks.fitWindowToProjection) s.hooks.fitWindowToProjection();
    s.toolkit.SetBusyPointer(false);
    ReloadBaseMap(s);
    s.MapReady = true;
  }
  LoadButtonColours(s.stats, s.settings, "GCMapOptions", false);
  if (windows.showMainWindow) windows.showMainWindow();
  return StartUpResult{firstRun, false};
}

void RunShutdown(Session& s, int windowWidthTwips, int windowHeightTwips) {
  const ProjectionFacts& shown = s.frame.Facts();
  s.WriteIniString("Globals", shown.windowSizeKey,
                   std::to_string(shown.disc ? windowHeightTwips : windowWidthTwips));
  s.MapReady = false;
}

}  // namespace tolvane
