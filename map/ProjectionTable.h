#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "loginput/PositionResolver.h"
#include "loginput/PositionSources.h"
#include "map/MapSession.h"
#include "map/Projection.h"
#include "map/ShownFrame.h"

// The facts of each projection, in one table: what the rest of the program needs to know of the projection
// shown. Nothing outside this table asks which projection is shown; it asks the table for the fact.
namespace tolvane {

// Where one line of the water seed file floods the base map.
enum class SeedVerdict { Skip, Fill, Stop };
struct SeedPlacement {
  SeedVerdict verdict = SeedVerdict::Skip;
  double pixelX = 0, pixelY = 0;  // canvas pixels, for Fill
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
  const char* windowSizeKey;   // [Globals] key of the window's height (disc map) or width
  int defaultWindowSizeTwips;
  MapOptionsDialog MapSession::*options;
  void (*loadViewOptions)(MapSession&);
  void (*saveViewOptions)(MapSession&);
  // The map is a disc: square picture and window, the two rings at the rim, grey around the disc, the
  // compass, and Save Map's credit on two lines.
  bool disc;
  // The home is read again from the settings before a plot and before the home marker is drawn.
  bool homeFromSettings;
  std::unique_ptr<Projection> (*make)(const MapGeometryState& geo);
  // The base map's seeds (map/BaseMap.h): a line of the water seed file (latitude and longitude texts), and
  // the pixel the ice of Antarctica is flooded from.
  SeedPlacement (*waterSeed)(const std::string& latText, const std::string& lonText,
                             const Projection& projection, const RasterSurface& canvas);
  std::optional<MapPoint> (*iceSeed)(const Projection& projection, const RasterSurface& canvas);
};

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
MapOptionsDialog& ShownOptions(MapSession& session);
const MapOptionsDialog& ShownOptions(const MapSession& session);
// The position-fields option of the map shown, and the resolver the plot pass uses for it.
PositionFields ShownPositionFields(const MapSession& session);
PositionResolver ShownPositionResolver(const MapSession& session);

}  // namespace tolvane
