#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/DrawingSurface.h"
#include "platform/RasterSurface.h"

// The visible map is composed from layers, bottom to top: the base map (the base canvas, loaded from its file
// or built, with the compass drawn on it), the overlays on the base map (the operating aids), the meridians,
// the overlays, the home marker, the QSO markers and, drawn by the window above the picture, the plot line.
// Composing draws every layer again from what it keeps, so redrawing one (a resize, the refresh, an overlay
// that changes) wipes none of the others and never reads the log.
namespace tolvane {

struct MapSession;
struct ProjectionFacts;

// The QSO markers are those of the plot model (MapSession::plot), drawn again from its positions. The layer
// keeps which map and home the model's QSOs were placed on: the markers are drawn only while that map is
// shown around that home (a projection switch or a new home leaves them out until the log is plotted again).
// It follows the model (FollowPlotModel): the first QSOs the model takes after it was empty stand on the map
// shown then, however they came (a pass, the live map, AddQso alone).
struct QsoMarkerLayer {
  const ProjectionFacts* projection = nullptr;
  float homeLatitude = 0, homeLongitude = 0;
  bool modelWasEmpty = true;  // the model held no QSOs when it last announced a change
  // The filter and position option of the map the QSOs were plotted with (PlottingOptionsKey).
  std::string plottedWith;
  void Clear() { projection = nullptr; }
};

// An overlay draws itself in map units on the surface it is given.
using OverlayDrawing = std::function<void(const MapSession& session, DrawingSurface& target)>;
// An overlay on the base map draws on its pixels, under the meridians: a raster of the base map (the visible
// map, a copy of the canvas, a picture's fills), never the canvas itself, so the saved base map never holds
// it.
using BaseMapOverlayDrawing = std::function<void(const MapSession& session, RasterSurface& target)>;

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
};

// The overlays of one level, by id, in the order they were first set.
template <typename Drawing>
struct OverlayList {
  struct Overlay {
    std::string id;
    Drawing draw;
  };
  std::vector<Overlay> items;
  void Set(const std::string& id, Drawing draw) {
    for (Overlay& o : items)
      if (o.id == id) {
        o.draw = std::move(draw);
        return;
      }
    items.push_back({id, std::move(draw)});
  }
  void Remove(const std::string& id) {
    std::erase_if(items, [&](const Overlay& o) { return o.id == id; });
  }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  std::size_t size() const { return items.size(); }
};

struct MapLayers {
  QsoMarkerLayer markers;
  ShownBaseMap shownBaseMap;
  OverlayList<OverlayDrawing> overlays;
  OverlayList<BaseMapOverlayDrawing> baseMapOverlays;
};

// Sets (or replaces) the overlay of an id and removes one; the caller composes the map again.
void SetOverlay(MapLayers& layers, const std::string& id, OverlayDrawing draw);
void RemoveOverlay(MapLayers& layers, const std::string& id);
// The same for the overlays on the base map; they are drawn by DrawOverlaysOnBaseMap.
void SetBaseMapOverlay(MapLayers& layers, const std::string& id, BaseMapOverlayDrawing draw);
void RemoveBaseMapOverlay(MapLayers& layers, const std::string& id);
void DrawOverlaysOnBaseMap(const MapSession& session, RasterSurface& target);

// Draws the layers above the base map on the visible map (or another surface in map units): meridians when
// ticked, the overlays, the home marker when ticked, and the QSO markers of the last plot with the home
// marker over them again.
void DrawLayersAboveBaseMap(MapSession& session);
void DrawLayersAboveBaseMap(MapSession& session, DrawingSurface& target);

// The marker layer's observer of the plot model: an empty model leaves no markers; the first QSOs after that
// are recorded as placed on the map shown around the current home. QSOs added to a model that already held
// some (of this map or of another) change nothing.
void FollowPlotModel(MapSession& session);
// The plot model's markers, class by class (Heard, Worked, Confirmed on top); nothing when the map shown or
// its home is not the one they were placed on.
void DrawQsoMarkers(MapSession& session, DrawingSurface& target);
bool QsoMarkersShown(const MapSession& session);

struct MapOptionsDialog;
// What of a map's options decides which QSOs of a log a pass keeps and where it puts them: the band, mode and
// IOTA boxes and the position option, as one text.
std::string PlottingOptionsKey(const MapOptionsDialog& options, const OptionGroup& positionsFrom);
// Whether the model's QSOs are those a pass would keep with the options of the map shown, so that another
// map can show them by placing them again instead of reading the log.
bool ModelPlottedWithShownOptions(const MapSession& session);
// The model's QSOs placed on the map shown around the current home, and recorded as standing there.
void PlaceModelOnShownMap(MapSession& session);

}  // namespace tolvane
