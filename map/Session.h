#pragma once

#include <filesystem>
#include <string>

#include "export/GoogleMapOptions.h"
#include "map/MapGeometryState.h"
#include "map/MapLayers.h"
#include "map/MapOptionsDialog.h"
#include "map/OperatingAidsState.h"
#include "map/PlotLine.h"
#include "map/PlotModel.h"
#include "map/RunningWork.h"
#include "map/ShellHooks.h"
#include "map/WindowFrame.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/Surface.h"
#include "platform/Toolkit.h"
#include "shell/MainMenus.h"
#include "stats/StatsWindowState.h"

// The state of one running Tolvane: the aggregate of the pieces each folder owns (the map's options dialogs,
// geometry, layers and plot model; the statistics window's controls; the export's options; the shell's
// menus). The Qt windows bind their widgets to these objects, tolvane-cli and the tests use them as plain
// values.
namespace tolvane {

struct Session {
  Session(Toolkit& tk, IniFile& ini, std::filesystem::path programFolder)
      : toolkit(tk), settings(ini), programDir(std::move(programFolder)) {
    plot.AddObserver([this] { FollowPlotModel(*this); });
  }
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
  MainMenus menus;  // the main window's check items (shell/MainMenus.h)
  MapOptionsDialog gcOptions{"Azimuthal Equidistant Projection Map Options"};  // frmGCMapOptions
  MapOptionsDialog mcOptions{"Miller Cylindrical Projection Map Options"};     // frmMCMapOptions
  GoogleOptionsDialog googleOptions;  // frmGoogleMapOptions (export/GoogleMapOptions.h)
  // What the map shows of the plotted log: its QSOs, PlotPoints and class lists.
  PlotModel plot;
  // frmMapStats's lists and colours (stats/StatsWindowState.h); its class lists are the plot model's.
  StatsWindowState stats{plot.Lists().lstConfirmed, plot.Lists().lstWorked, plot.Lists().lstHeard};
  ProgressWindow progress;  // frmGCMapCalculations
  Timer timer1{60000};      // Timer1
  PlotLine lneGCPlotLine;
  OperatingAidsState aids;  // the gray line's timer and instant (the aids' switches are in `menus`)
  WindowFrame mainFrame;    // the main window's frame, where the progress window goes

  // The projection shown, its options and settings section: map/ProjectionTable.h.

  // Surfaces: the base-map canvas, the visible map and the relief picture.
  Surface picture1{10000, 10000};
  Surface picture2{10000, 10000};
  Surface mapPix;
  bool mapPixLoaded = false;
  std::string mapPixProblem;  // why the built-in relief picture is not loaded ("the file ... is missing")
  // What the visible map is composed of above the base map (map/MapLayers.h).
  MapLayers layers;

  // The home reference and the map's radius and antipode limit.
  MapGeometryState mapGeometry;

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
  RunningWork running;  // the long work in progress (map/LongWorkScope.h marks it)

  ShellHooks hooks;  // what the engine asks of the main window; unset headless
};

}  // namespace tolvane
