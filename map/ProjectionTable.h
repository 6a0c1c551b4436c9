#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "loginput/PositionResolver.h"
#include "loginput/PositionSources.h"
#include "map/MapSession.h"
#include "map/PlotLine.h"
#include "map/Projection.h"
#include "map/ShownFrame.h"
#include "platform/DrawingSurface.h"

// The facts of each projection, in one table: what the rest of the program needs to know of the projection
// shown. Nothing outside this table asks which projection is shown; it asks the table for the fact.
namespace tolvane {

// Where one line of the water seed file floods the base map.
enum class SeedVerdict { Skip, Fill, Stop };
struct SeedPlacement {
  SeedVerdict verdict = SeedVerdict::Skip;
  double pixelX = 0, pixelY = 0;  // canvas pixels, for Fill
};

// The shape of a map's picture and window: as high as wide (the window sized by its height), or half as high
// as wide (sized by its width).
enum class PictureShape { Square, HalfAsHigh };

// The line to a picked QSO on its map: the short path's runs and the long path's (map/PlotLine.h); nothing
// where the map shows no place at the QSO's position.
struct PickedPathRuns {
  std::vector<MapRun> shortPath, longPath;
};

// How the Maidenhead grid (map/GridOverlay.h) is drawn on a map.
struct GridRules {
  // Degrees between the samples of a meridian and of a parallel: the lines are curves on one map, straight
  // on another.
  double meridianStep, parallelStep;
  // Two samples farther apart than this (map units) are not joined (around the antipodal cap one step of the
  // sphere crosses the disc); 0 joins every two.
  double breakingJump;
  // The map units a square (2 degrees of longitude) spans near home.
  double (*squareUnits)(const MapGeometryState& geo);
  // Field labels farther from home than this are left out (where the fields crowd towards the rim); 0 for
  // none. And whether a row's labels are left out where they would run into each other.
  double labelReachKm;
  bool labelsCrowdTowardsPoles;
};

struct ProjectionFacts {
  const char* name;            // tolvane-cli --projection
  const char* displayValue;    // Display of [Globals]
  MenuItem ViewMenus::*menu;   // the Projection menu's check item
  const char* caption;         // the main window's title
  const char* section;         // settings section of the view options, colours and custom map
  const char* baseMapFile;     // the saved base map in the program folder
  const char* savedMapPrefix;  // Save Map's file name before the time stamp
  const char* customMapTitle;  // Load Custom Map's file dialog
  const char* windowSizeKey;   // [Globals] key of the window's height (a square map) or width
  int defaultWindowSizeTwips;
  MapOptionsDialog MapSession::*options;
  const char* optionsWindowName;  // the options dialog's object name
  void (*loadViewOptions)(MapSession&);
  void (*saveViewOptions)(MapSession&);
  PictureShape shape;
  // The compass round the rim: its menu, its settings and its drawing.
  bool compass;
  // Distances and bearings from home are true on the map: the distance rings, locate's distance and bearing.
  bool distancesFromHome;
  // Save Map's credit on two lines (under the disc) rather than one.
  bool creditOnTwoLines;
  // The outline of the map drawn before the land is filled (the disc's two circles; the ring between them
  // carries the compass ticks); whether a map position lies inside it by `margin` map units; and the colour
  // flooded outside it at the end of a build (none where the map fills its picture).
  void (*drawOutline)(DrawingSurface& canvas, const MapGeometryState& geo);
  bool (*insideOutline)(MapPoint point, double margin, const MapGeometryState& geo);
  std::optional<Colour> outsideColour;
  // Some longitudes are shown twice (the strips beyond the date line), their coasts drawn on one side only.
  bool repeatsLongitudes;
  // The home is read again from the settings before a plot and before the home marker is drawn.
  bool homeFromSettings;
  std::unique_ptr<Projection> (*make)(const MapGeometryState& geo);
  // The base map's seeds (map/BaseMap.h): a line of the water seed file (latitude and longitude texts), and
  // the pixel the ice of Antarctica is flooded from.
  SeedPlacement (*waterSeed)(const std::string& latText, const std::string& lonText,
                             const Projection& projection, const RasterSurface& canvas);
  std::optional<MapPoint> (*iceSeed)(const Projection& projection, const RasterSurface& canvas);
  // The line from home to a picked QSO at map position `to`.
  std::optional<PickedPathRuns> (*pickedPaths)(const Projection& projection, const MapGeometryState& geo,
                                               MapPoint to, bool longPath);
  GridRules grid;
};

// The picture's height at a width, by the map's shape.
int PictureHeightFor(const ProjectionFacts& facts, int width);

const ProjectionFacts& AzimuthalMap();
const ProjectionFacts& MillerMap();
// Both, the azimuthal map first.
std::span<const ProjectionFacts* const> AllProjections();
// The projection of a tolvane-cli name or a Display value; nothing when neither names one.
const ProjectionFacts* ProjectionNamed(std::string_view name);
// The map a Display value of [Globals] shows: the azimuthal map when it is empty, the Miller map for any
// value that is not the azimuthal map's.
const ProjectionFacts& ProjectionForDisplay(std::string_view displayValue);

// Ticks the projection's menu item and unticks the other's (the check marks of the frame's projection,
// map/ShownFrame.h).
void TickProjection(ViewMenus& menus, const ProjectionFacts& facts);
// The home reference before a plot or the home marker: read again from the settings where the projection
// says so, else the radians recomputed from the degrees in memory.
void RefreshHomeReference(MapSession& session);
// The projection whose options dialog `dialog` is.
const ProjectionFacts& ProjectionOfOptions(const MapSession& session, const MapOptionsDialog& dialog);
MapOptionsDialog& ShownOptions(MapSession& session);
const MapOptionsDialog& ShownOptions(const MapSession& session);
// The position-fields option of the map shown, and the resolver the plot pass uses for it.
PositionFields ShownPositionFields(const MapSession& session);
PositionResolver ShownPositionResolver(const MapSession& session);

}  // namespace tolvane
