#pragma once

#include <string>

#include "map/LayerStack.h"
#include "map/ViewMath.h"
#include "map/ZoomedBaseMap.h"
#include "platform/Controls.h"
#include "platform/DrawingSurface.h"
#include "platform/RasterSurface.h"

// The layers of the map (map/LayerStack.h), by id and level, bottom to top:
//
//   base-map            0   the base canvas (the saved base map, loaded or built) or the base map drawn at
//   the
//                           picture's own size; under a picture of paths its fills, black lines taken out
//   outline             5   on a picture of paths: the disc and the coastlines as paths
//   compass            10   the compass rose (the azimuthal map, when ticked)
//   award-fill         15   the award layer's fills, on the base map's pixels (map/AwardMap.h)
//   gray-line          20   the operating aids, on the base map's pixels (map/OperatingAids.h)
//   grid-squares       21
//   distance-rings     22
//   award-outlines     26   the award layer's outlines and names
//   graticule          30   meridians and parallels
//   home               40   the home marker
//   award-legend       45   what the award layer counts
//   qso-markers        50   the plot model's markers
//   home-over-markers  55   the home marker again, over the markers
//   plot-line          58   the path to a picked QSO (map/PlotLineLayer.h)
//   legend             60   the bands or modes of the markers, when they are coloured so (map/LegendLayer.h)
//   caption            70   a saved picture's caption (shell/SaveMap.h), added by the picture that has one
//
// Every picture is ComposeMap of these (or some of them) on its surface: the visible map, Save Map's caption,
// Save Map As and the pictures of tolvane-cli. The base canvas is never drawn on but by a build, so the saved
// base map holds none of the layers above it. Composing draws every layer again from what it keeps, so a
// view item, a resize or an aid that changes wipes none of the others and never reads the log.
namespace tolvane {

struct MapSession;
struct MapOptionsDialog;
struct ProjectionFacts;

namespace layer_ids {
inline constexpr const char* kBaseMap = "base-map";
inline constexpr const char* kOutline = "outline";
inline constexpr const char* kCompass = "compass";
inline constexpr const char* kGrayLine = "gray-line";
inline constexpr const char* kGridSquares = "grid-squares";
inline constexpr const char* kDistanceRings = "distance-rings";
inline constexpr const char* kGraticule = "graticule";
inline constexpr const char* kHome = "home";
inline constexpr const char* kQsoMarkers = "qso-markers";
inline constexpr const char* kHomeOverMarkers = "home-over-markers";
inline constexpr const char* kCaption = "caption";
}  // namespace layer_ids
inline constexpr int kCaptionLevel = 70;

// Which map and home the plot model's QSOs were placed on: their markers are drawn only while that map is
// shown around that home (a new home leaves them out until the log is plotted again; a projection switch
// places them again). It follows the model (FollowPlotModel): the first QSOs the model takes after it was
// empty stand on the map shown then, however they came (a pass, the live map, AddQso alone).
struct QsoMarkerStanding {
  const ProjectionFacts* projection = nullptr;
  float homeLatitude = 0, homeLongitude = 0;
  bool modelWasEmpty = true;  // the model held no QSOs when it last announced a change
  // The filter and position option of the map the QSOs were plotted with (PlottingOptionsKey).
  std::string plottedWith;
  void Clear() { projection = nullptr; }
};

// The base map drawn at the visible map's own pixel size, for a window whose map is larger (or denser) than
// the canvas: the window composes from it instead of stretching the base canvas. It is drawn again when its
// size or what it shows (map, home, colours, relief, a rebuilt canvas) changes; while `deferred` (a window
// being dragged to another size) a picture of another size is stretched instead.
struct ShownBaseMap {
  bool enabled =
      false;  // the window's choice; tolvane-cli and the tests of the files stretch the base canvas
  bool deferred = false;   // stretch the last picture rather than draw one now
  bool stretched = false;  // the last composition stretched a picture that should have had its own size
  double deviceScale = 1;
  RasterSurface picture;
  long long canvasBuilds = 0;  // builds of the base canvas, counted: a rebuilt canvas is drawn again here
  long long draws = 0;         // how often the picture was drawn
  struct Facts {
    const ProjectionFacts* projection = nullptr;
    float homeLatitude = 0, homeLongitude = 0;
    Colour land = 0, water = 0;
    bool relief = false;
    long long canvasBuild = -1;
    double deviceScale = 1;
    bool operator==(const Facts&) const = default;
  } facts;  // what `picture` shows
  // The picture drawn before it (the other projection's, the other relief's), taken back when the map shows
  // that again: switching there and back draws nothing.
  RasterSurface previousPicture;
  Facts previousFacts;
};

// The base map of the other relief setting, kept by ToggleRelief: switching the relief back shows it again
// instead of building it (the relief is the long part of a build). Any other build forgets it.
struct KeptReliefBaseMap {
  bool held = false;
  ShownBaseMap::Facts facts;   // what `canvas` shows (map, home, colours, relief)
  long long canvasBuild = -1;  // the build number `canvas` had
  RasterSurface canvas;
  RasterSurface shown;  // the base map at the shown size, and what it shows
  ShownBaseMap::Facts shownFacts;
  long long validWhile = -1;  // the canvas build while which it may come back
};

struct MapLayers {
  QsoMarkerStanding markers;
  ShownBaseMap shownBaseMap;
  KeptReliefBaseMap keptRelief;
  ZoomedBaseMaps zoomed;      // the base maps of a region (a zoom)
  ProjectionRegions regions;  // the region of the projection not shown
  LayerStack stack;
};

// The session's layers: the base map, outline, compass, graticule, home and markers (the operating aids are
// RegisterOperatingAids's). Each holds the session, whose pieces it draws from.
void RegisterMapLayers(MapSession& session);
// Each layer of the session shown or not as the view items ask: the compass on the azimuthal map when it is
// ticked, the meridians, the home marker (under and over the markers), the aids (the rings on the azimuthal
// map only). The one place that says so.
void ShowTickedLayers(MapSession& session);
// A picture of the map: the session's layers shown as the view items ask and `stack` composed on `target`,
// its scale set to the frame's.
void ComposeMap(MapSession& session, const LayerStack& stack, const MapFrame& frame, DrawingSurface& target);

// The marker layer's observer of the plot model: an empty model leaves no markers; the first QSOs after that
// are recorded as placed on the map shown around the current home. QSOs added to a model that already held
// some (of this map or of another) change nothing.
void FollowPlotModel(MapSession& session);
bool QsoMarkersShown(const MapSession& session);

// What of a map's options decides which QSOs of a log a pass keeps and where it puts them: the band, mode and
// IOTA boxes and the Positions from setting, as one text.
std::string PlottingOptionsKey(const MapOptionsDialog& options, const OptionGroup& positionsFrom);
// Whether the model's QSOs are those a pass would keep with the options of the map shown, so that another
// map can show them by placing them again instead of reading the log.
bool ModelPlottedWithShownOptions(const MapSession& session);
// The model's QSOs placed on the map shown around the current home, and recorded as standing there.
void PlaceModelOnShownMap(MapSession& session);

// The canvas with its coastline pixels (and anything else drawn in black) given the colour of a neighbour, so
// that the fills can be scaled without the coastlines of the canvas's own size showing through.
RasterSurface FillsOnly(const RasterSurface& canvas);

}  // namespace tolvane
