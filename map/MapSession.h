#pragma once

#include <filesystem>
#include <string>

#include "map/AwardMapState.h"
#include "map/MapFrame.h"
#include "map/MapGeometryState.h"
#include "map/MapLayers.h"
#include "map/MapOptionsDialog.h"
#include "map/OperatingAidsState.h"
#include "map/PlotLine.h"
#include "map/PlotModel.h"
#include "map/PositionOption.h"
#include "map/RunningWork.h"
#include "map/ShellHooks.h"
#include "map/StatsWindowState.h"
#include "map/Style.h"
#include "map/ViewMenus.h"
#include "map/WindowFrame.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/RasterSurface.h"
#include "platform/Toolkit.h"

// The map's part of one running Tolvane: the aggregate of the pieces the map reads and changes (the view's
// check items, the map's options dialogs, geometry, surfaces, layers and plot model, the statistics window's
// lists and colours the plot pass fills, the long work running). The shell's session (shell/Session.h) adds
// what only the shell uses. The Qt windows bind their widgets to these objects, tolvane-cli and the tests use
// them as plain values.
namespace tolvane {

struct MapSession {
  // The marker layer follows the plot model; the operating aids are registered on the base map.
  MapSession(Toolkit& tk, IniFile& ini, std::filesystem::path programFolder);
  MapSession(const MapSession&) = delete;
  MapSession& operator=(const MapSession&) = delete;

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
  ViewMenus menus;  // the main window's check items: what the map shows and how (map/ViewMenus.h)
  MapOptionsDialog gcOptions{"Azimuthal Equidistant Projection Map Options"};  // frmGCMapOptions
  MapOptionsDialog mcOptions{"Miller Cylindrical Projection Map Options"};     // frmMCMapOptions
  // Positions from, shown in all three options dialogs: which fields place a QSO everywhere.
  PositionsFromOption positionsFrom;
  // What the map shows of the plotted log: its QSOs, PlotPoints and class lists.
  PlotModel plot;
  // frmMapStats's lists and colours (map/StatsWindowState.h); its class lists are the plot model's.
  StatsWindowState stats{plot.Lists().lstConfirmed, plot.Lists().lstWorked, plot.Lists().lstHeard};
  // The colours of the bands and mode classes, for markers coloured by band or mode ([MarkerColours]).
  MarkerPalette markerPalette = MarkerPalette::Default();
  ProgressWindow progress;           // frmGCMapCalculations
  Timer baseMapRefreshTimer{60000};  // ReloadBaseMap every 60 s while enabled
  PlotLine plotLine;
  OperatingAidsState aids;  // the gray line's timer and instant (the aids' switches are in `menus`)
  WindowFrame mainFrame;    // the main window's frame, where the progress window goes

  // The map shown: projection, home, region, pixels (map/MapFrame.h). Replaced whole, only through
  // map/ShownFrame.h; the facts of its projection (options, settings section, files) are in
  // map/ProjectionTable.h.
  MapFrame frame;
  // The frame's home reference, map radius and antipode limit, to read.
  const MapGeometryState& mapGeometry{frame.Geometry()};
  // The Miller coastlines' date-line memory, kept from one build to the next.
  long long CoastlinePreviousX = 0;

  // Surfaces: the base-map canvas, the visible map and the relief picture.
  RasterSurface baseCanvas{10000, 10000};
  RasterSurface visibleMap{10000, 10000};
  RasterSurface reliefPicture;
  bool reliefPictureLoaded = false;
  std::string
      reliefPictureProblem;  // why the built-in relief picture is not loaded ("the file ... is missing")
  // What the visible map is composed of above the base map (map/MapLayers.h).
  MapLayers layers;
  AwardMapState awards;  // the award layer shown and what it is drawn from (map/AwardMap.h)

  // The log of the whole run: its path, whether it is plotted, and the Abort Function of the long work.
  std::string AdifFileName;
  bool LogPlotted = false;
  bool AbortRequested = false;
  RunningWork running;  // the long work in progress (map/LongWorkScope.h marks it)

  ShellHooks hooks;  // what the engine asks of the main window; unset headless
};

}  // namespace tolvane
