#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "loginput/FilterOptions.h"
#include "loginput/QsoClass.h"
#include "map/MapLayers.h"
#include "map/OperatingAidsState.h"
#include "map/PlotModel.h"
#include "platform/Colour.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/Surface.h"
#include "platform/Toolkit.h"

// The state of one running Tolvane, shared by the engine, the shell and the windows. It is what the window
// program keeps in its menus, dialogs and pictures; the Qt windows bind their widgets to these objects,
// tolvane-cli and the tests use them as plain values.
namespace tolvane {

// The options dialog of one map (frmGCMapOptions, frmMCMapOptions).
struct MapOptionsDialog {
  // Small Marker and Thin Line until the settings file is read.
  explicit MapOptionsDialog(std::string dialogTitle) : title(std::move(dialogTitle)) {
    marker.Select(0);
    line.Select(0);
    positions.Select(0);
  }
  std::string title;
  FilterOptionSet filter;  // chkBand, chkMode, chkIOTA
  OptionGroup marker{{"Option1", "Option2", "Option3"}, {"Small Marker", "Medium Marker", "Large Marker"}};
  OptionGroup line{{"optLine1", "optLine2", "optLine3"}, {"Thin Line", "Medium Line", "Thick Line"}};
  CheckBox chkCall{"chkCall", "Callsign"};
  CheckBox chkLatLong{"chkLatLong", "Lat/Long"};
  CheckBox chkCountry{"chkCountry", "Country"};
  // Which fields place a QSO, in the order of PositionFields.
  OptionGroup positions{{"optPositions0", "optPositions1", "optPositions2"},
                        {"Logger32 fields", "Standard fields", "Standard fields and country"}};
};

// frmGoogleMapOptions: the option set of the Google Earth export. It is loaded at start-up and lives until
// the end.
struct GoogleOptionsDialog {
  GoogleOptionsDialog() {
    marker.Select(2);
    chkCall.SetValue(1);
    positions.Select(0);
  }
  std::string title = "Google Map Options";
  FilterOptionSet filter;
  OptionGroup marker{{"optSmallMarker", "optMediumMarker", "optLargeMarker"},
                     {"Small Marker", "Medium Marker", "Large Marker"}};
  CheckBox chkCall{"chkCall", "Show Callsign with Plot"};
  OptionGroup positions{{"optPositions0", "optPositions1", "optPositions2"},
                        {"Logger32 fields", "Standard fields", "Standard fields and country"}};
};

// The check items and state-carrying items of the main window's menus.
struct MainMenus {
  MenuItem mnuGreatCircle{"mnuGreatCircle", "Azimuthal Equidistant projection"};
  MenuItem mnuMiller{"mnuMiller", "Miller Cylindrical projection"};
  MenuItem mnuTopo{"mnuTopo", "Color Topogographic Overlay"};
  MenuItem mnuShowMe{"mnuShowMe", "Show Home Location"};
  MenuItem mnuMeridian{"mnuMeridian", "Show Meridian Lines"};
  MenuItem mnuCompass{"mnuCompass", "Compass"};
  MenuItem mnuShowCompass{"mnuShowCompass", "Show Compass"};
  MenuItem mnuBoldCompass{"mnuBoldCompass", "Bold characters"};
  MenuItem mnuLightCompass{"mnuLightCompass", "Normal characters"};
  MenuItem mnu15Degrees{"mnu15Degrees", "Show every 15\xB0"};
  MenuItem mnu45Degrees{"mnu45Degrees", "Show every 45\xB0"};
  MenuItem mnuLiveMap{"mnuLiveMap", "Live Map"};
  // The operating aids (map/OperatingAids.h).
  MenuItem mnuGrayLine{"mnuGrayLine", "Show Gray Line"};
  MenuItem mnuLongPath{"mnuLongPath", "Long Path"};
  MenuItem mnuDistanceRings{"mnuDistanceRings", "Distance Rings"};
  MenuItem mnuGridSquares{"mnuGridSquares", "Grid Squares"};
  MenuItem mnuMiles{"mnuMiles", "Distances in Miles"};
};

// The lists, filter texts and display colours of the statistics window (frmMapStats). They exist from
// start-up on, whether the window is shown or not. The class lists are the plot model's.
struct StatsWindowState {
  explicit StatsWindowState(ClassLists classLists)
      : lstConfirmed(classLists.lstConfirmed),
        lstWorked(classLists.lstWorked),
        lstHeard(classLists.lstHeard) {}
  StatsWindowState(const StatsWindowState&) = delete;
  StatsWindowState& operator=(const StatsWindowState&) = delete;
  ListBox lstStats{"lstStats"};
  ListBox lstPfxNotPlotted{"lstPfxNotPlotted"};
  ClassList& lstConfirmed;
  ClassList& lstWorked;
  ClassList& lstHeard;
  TextBox txtBand{"txtBand"};
  TextBox txtMode{"txtMode"};
  TextBox txtIOTA{"txtIOTA"};
  ColourButton cmdConfirmed{"cmdConfirmed", "Confirmed", "ConfirmedColor", 4259584};
  ColourButton cmdWorked{"cmdWorked", "Worked", "WorkedColor", 255};
  ColourButton cmdHeard{"cmdHeard", "Heard", "HeardColor", 16711680};
  ColourButton cmdHome{"cmdHome", "Home QTH", "QTHColor", 65535};
  ColourButton cmdPlotOutline{"cmdPlotOutline", "Plot Outline", "OutlineColor", 0};
  ColourButton cmdLine{"cmdLine", "Plot Line", "LineColor", 255};
  ColourButton cmdMeridian{"cmdMeridian", "Meridian Line", "MeridianColor", 8421504};
  int PlotLineWidth = 1;

  void ClearAllLists() {
    for (ListControl* l : std::initializer_list<ListControl*>{&lstStats, &lstPfxNotPlotted, &lstConfirmed,
                                                              &lstWorked, &lstHeard})
      l->Clear();
  }
  std::vector<ColourButton*> Buttons() {
    return {&cmdConfirmed, &cmdWorked, &cmdHeard, &cmdHome, &cmdPlotOutline, &cmdLine, &cmdMeridian};
  }
};

// lneGCPlotLine: the line from home to a picked QSO, drawn over the visible map in map units. When
// `shortPath` holds runs, they are drawn instead of the straight line (the great circle on the world map);
// `longPath` runs are drawn dashed.
struct PlotLine : Observable {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int width = 1;
  Colour colour = 255;
  bool visible = false;
  std::vector<MapRun> shortPath, longPath;
  void Show(double fromX, double fromY, double toX, double toY, int w, Colour c) {
    x1 = fromX, y1 = fromY, x2 = toX, y2 = toY, width = w, colour = c, visible = true;
    shortPath.clear();
    longPath.clear();
    Notify();
  }
  void SetPaths(std::vector<MapRun> shortRuns, std::vector<MapRun> longRuns) {
    shortPath = std::move(shortRuns);
    longPath = std::move(longRuns);
    Notify();
  }
  void Hide() {
    if (!visible) return;
    visible = false;
    Notify();
  }
};

// The home reference and the shape of the map around it (map/Projection.h draws from these).
struct MapGeometryState {
  float HomeLatitude = 0, HomeLongitude = 0;  // degrees
  float HomeLatRad = 0, HomeLonRad = 0;       // radians, recomputed whenever the degrees are reloaded
  float AntipodeLimit = -0.999f;
  int MapRadius = 20000;
  long long MillerPreviousX = 0;  // the coastline drawer's date-line memory, kept from one build to the next
};

// Window frame in twips, kept up to date by the window program (tolvane-cli keeps a fixed one).
struct WindowFrame {
  int left = 0, top = 0, width = 10110, height = 8000;
};

// What long operation is running, so that commands arriving in its middle can be refused or queued.
enum class LongWork { None, PlotPass, Export, BaseMapBuild, Graticule };

// The long work running, announcing every change: the window greys its menus while long work runs.
class RunningWork : public Observable {
 public:
  RunningWork& operator=(LongWork work) {
    if (work != work_) {
      work_ = work;
      Notify();
    }
    return *this;
  }
  operator LongWork() const { return work_; }

 private:
  LongWork work_ = LongWork::None;
};

// What the engine asks of the main window and the shell above it. The window program sets these; where one is
// not set (tolvane-cli, engine tests) the caller does the headless equivalent or nothing, as each comment
// says.
struct ShellHooks {
  // Main window resize handling in the normal state: size Picture2 and then run RefreshVisibleMap
  // (map/MapView.h). Unset: RefreshVisibleMap alone.
  std::function<void()> layoutMainWindow;
  // Gives the main window the proportions of the projection shown. Unset: nothing.
  std::function<void()> fitWindowToProjection;
  std::function<void()> centreMainWindow;
  std::function<void(bool visible)> setMainWindowVisible;
  std::function<void(const std::string& title)> setMainWindowTitle;
  std::function<void(int twips)> setMainWindowHeight;
  std::function<void(int twips)> setMainWindowWidth;
  // The statistics window: is it visible, hide it, close it (unload), and the View Statistics command.
  std::function<bool()> statsWindowVisible;
  std::function<void()> hideStatsWindow;
  std::function<void()> closeStatsWindow;
  std::function<void()> viewStatistics;
  // The Load ADIF command (used by view toggles and the projection switch to replot a plotted log).
  std::function<void()> loadAdif;
  // Repaint of the visible map (after drawing on Picture2 outside a layout).
  std::function<void()> repaintMap;
  // The Live Map settings were changed in an options dialog: a live map that listens starts again with them.
  // Unset: nothing.
  std::function<void()> liveMapSettingsChanged;
};

struct Session {
  Session(Toolkit& tk, IniFile& ini, std::filesystem::path programFolder)
      : toolkit(tk), settings(ini), programDir(std::move(programFolder)) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Toolkit& toolkit;
  IniFile& settings;
  std::filesystem::path programDir;  // the folder of the executable and its data files

  std::string ReadIniString(const std::string& section, const std::string& key,
                            const std::string& def = "") const {
    return settings.ReadIniString(section, key, def);
  }
  bool WriteIniString(const std::string& section, const std::string& key, const std::string& value) {
    return settings.WriteIniString(section, key, value);
  }
  std::string ProgramFile(const std::string& name) const { return (programDir / name).string(); }

  // Controls.
  MainMenus menus;
  MapOptionsDialog gcOptions{"Azimuthal Equidistant Projection Map Options"};
  MapOptionsDialog mcOptions{"Miller Cylindrical Projection Map Options"};
  GoogleOptionsDialog googleOptions;
  // What the map shows of the plotted log: its QSOs, PlotPoints and class lists.
  PlotModel plot;
  StatsWindowState stats{plot.Lists()};
  ProgressWindow progress;  // frmGCMapCalculations
  Timer timer1{60000};      // Timer1
  PlotLine lneGCPlotLine;
  OperatingAidsState aids;
  WindowFrame mainFrame;

  // The projection shown, its options and settings section: map/ProjectionTable.h.

  // Surfaces: the base-map canvas, the visible map and the relief picture.
  Surface picture1{10000, 10000};
  Surface picture2{10000, 10000};
  Surface mapPix;
  bool mapPixLoaded = false;
  std::string mapPixProblem;  // why the built-in relief picture is not loaded ("the file ... is missing")
  // What the visible map is composed of above the base map (map/MapLayers.h).
  MapLayers layers;

  MapGeometryState geo;

  // Shell values of the whole run.
  std::string AdifFileName;
  bool MapReady = false;
  bool LogPlotted = false;
  // The log the window last offered to plot from its standard fields, and whether it has named the lines
  // the field list lacks for a position option: each is asked or said once.
  std::string PositionHintShownFor;
  bool MissingPositionFieldsShown = false;
  bool CountryTableMissingShown = false;
  bool AbortRequested = false;
  RunningWork running;

  ShellHooks hooks;
};

}  // namespace tolvane
