#include "shell/StartUp.h"

#include <filesystem>

#include "loginput/FieldTable.h"
#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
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

void LoadButtonColours(Session& session, const char* section, bool includeMeridian) {
  for (ColourButton* b : session.stats.Buttons()) {
    if (b == &session.stats.cmdMeridian && !includeMeridian) continue;
    if (const auto c = ParseColour(session.ReadIniString(section, b->SettingsKey(), "")))
      b->SetBackColour(*c);
  }
}

bool RunStartUp(Session& s, const StartUpWindows& windows) {
  const bool firstRun = !s.settings.Exists();
  LoadSettings(s);
  // A home that is no place on the earth is asked for as at a first start.
  if ((firstRun || !HomeInSettingsIsUsable(s)) && windows.showHomeStationDialogModal)
    windows.showHomeStationDialogModal();
  WriteDefaultFieldList(s.programDir);
  s.WriteIniString("Globals", "Version", VersionString());
  if (windows.setAboutVersion) windows.setAboutVersion("Version: " + VersionString());

  s.AdifFileName = s.ReadIniString("Log", "adifile", "");
  std::error_code ec;
  if (!s.AdifFileName.empty() && !std::filesystem::is_regular_file(s.AdifFileName, ec))
    s.AdifFileName.clear();

  s.PlotPoints.clear();
  if (s.onPlotPointsChanged) s.onPlotPointsChanged();
  s.LogPlotted = false;
  LoadHomeReference(s);

  const std::string display = s.ReadIniString("Globals", "Display", "");
  const bool azimuthal = display.empty() || display == "Azimuthal";
  s.menus.mnuGreatCircle.SetChecked(azimuthal);
  s.menus.mnuMiller.SetChecked(!azimuthal);

  LoadBuiltInReliefPicture(s);
  if (azimuthal) {
    if (s.hooks.setMainWindowTitle) s.hooks.setMainWindowTitle("Tolvane - Azimuthal Equidistant Projection");
    if (s.hooks.setMainWindowHeight)
      s.hooks.setMainWindowHeight(
          static_cast<int>(ParseWholeNumber(s.ReadIniString("Globals", "GCHeight")).value_or(8000)));
    s.menus.mnuCompass.SetEnabled(true);
    LoadGCViewOptions(s);
  } else {
    if (s.hooks.setMainWindowTitle) s.hooks.setMainWindowTitle("Tolvane - Miller Cylindrical Projection");
    if (s.hooks.setMainWindowWidth)
      s.hooks.setMainWindowWidth(
          static_cast<int>(ParseWholeNumber(s.ReadIniString("Globals", "MlWidth")).value_or(7000)));
    s.menus.mnuCompass.SetEnabled(false);
    LoadMCViewOptions(s);
  }
  LoadStoredReliefPicture(s);

  s.geo.AntipodeLimit = -0.999f;
  s.geo.MapRadius = 20000;
  SetUpMapSurfaces(s);

  ShowSavedBaseMap(s);
  if (s.menus.mnuGreatCircle.Checked() && s.menus.mnuShowCompass.Checked()) DrawCompass(s);
  if (s.hooks.fitWindowToProjection) s.hooks.fitWindowToProjection();
  s.toolkit.SetBusyPointer(false);
  Timer1_Timer(s);
  s.MapReady = true;
  LoadButtonColours(s, "GCMapOptions", false);
  if (windows.showMainWindow) windows.showMainWindow();
  return firstRun;
}

void RunShutdown(Session& s, int windowWidthTwips, int windowHeightTwips) {
  if (s.menus.mnuGreatCircle.Checked())
    s.WriteIniString("Globals", "GCHeight", std::to_string(windowHeightTwips));
  else
    s.WriteIniString("Globals", "MlWidth", std::to_string(windowWidthTwips));
  s.MapReady = false;
}

}  // namespace tolvane
