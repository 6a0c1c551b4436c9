#include "map/MapLayers.h"

#include "loginput/QsoClass.h"
#include "map/Decorations.h"
#include "map/HomeMarker.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

void SetOverlay(MapLayers& layers, const std::string& id, OverlayDrawing draw) {
  layers.overlays.Set(id, std::move(draw));
}

void RemoveOverlay(MapLayers& layers, const std::string& id) {
  layers.overlays.Remove(id);
}

void SetBaseMapOverlay(MapLayers& layers, const std::string& id, BaseMapOverlayDrawing draw) {
  layers.baseMapOverlays.Set(id, std::move(draw));
}

void RemoveBaseMapOverlay(MapLayers& layers, const std::string& id) {
  layers.baseMapOverlays.Remove(id);
}

void DrawOverlaysOnBaseMap(const MapSession& session, RasterSurface& target) {
  for (const auto& overlay : session.layers.baseMapOverlays) overlay.draw(session, target);
}

namespace {

// The model's QSOs are recorded as standing on the map shown around the current home.
void StandOnShownMap(const MapSession& session, QsoMarkerLayer& layer) {
  layer.projection = &session.frame.Facts();
  layer.homeLatitude = session.mapGeometry.HomeLatitude;
  layer.homeLongitude = session.mapGeometry.HomeLongitude;
}

}  // namespace

void FollowPlotModel(MapSession& session) {
  QsoMarkerLayer& layer = session.layers.markers;
  if (session.plot.Qsos().empty()) {
    layer.Clear();
    layer.modelWasEmpty = true;
    return;
  }
  if (!layer.modelWasEmpty) return;
  layer.modelWasEmpty = false;
  layer.plottedWith = PlottingOptionsKey(ShownOptions(session), session.positionsFrom);
  StandOnShownMap(session, layer);
}

std::string PlottingOptionsKey(const MapOptionsDialog& options, const OptionGroup& positionsFrom) {
  std::string key;
  for (const CheckGroup* group :
       {&options.filter.chkBand, &options.filter.chkMode, &options.filter.chkIOTA}) {
    for (int i = 0; i < group->Count(); ++i) key += group->IsSet(i) ? '1' : '0';
    key += '|';
  }
  key += std::to_string(positionsFrom.Selected());
  return key;
}

bool ModelPlottedWithShownOptions(const MapSession& session) {
  return !session.plot.Qsos().empty() && session.layers.markers.plottedWith ==
                                             PlottingOptionsKey(ShownOptions(session), session.positionsFrom);
}

void PlaceModelOnShownMap(MapSession& session) {
  ShownMapCanvas canvas(session);
  session.plot.PlaceAgain(canvas);
  StandOnShownMap(session, session.layers.markers);
}

bool QsoMarkersShown(const MapSession& session) {
  const QsoMarkerLayer& layer = session.layers.markers;
  return layer.projection == &session.frame.Facts() && !session.plot.Qsos().empty() &&
         layer.homeLatitude == session.mapGeometry.HomeLatitude &&
         layer.homeLongitude == session.mapGeometry.HomeLongitude;
}

void DrawQsoMarkers(MapSession& session, DrawingSurface& target) {
  if (!QsoMarkersShown(session)) return;
  ShownMapCanvas canvas(session, target);
  session.plot.DrawMarkers(canvas);
}

void DrawLayersAboveBaseMap(MapSession& session) {
  if (session.menus.mnuMeridian.Checked()) DrawGraticule(session);
  for (const auto& overlay : session.layers.overlays) overlay.draw(session, session.visibleMap);
  if (session.menus.mnuShowMe.Checked()) DrawHomeMarker(session);
  if (QsoMarkersShown(session)) {
    DrawQsoMarkers(session, session.visibleMap);
    if (session.menus.mnuShowMe.Checked()) DrawHomeMarker(session);
  }
}

void DrawLayersAboveBaseMap(MapSession& session, DrawingSurface& target) {
  if (session.menus.mnuMeridian.Checked())
    DrawGraticule(session.frame.Projection(), session.stats.cmdMeridian.BackColour(), target);
  for (const auto& overlay : session.layers.overlays) overlay.draw(session, target);
  const bool home = session.menus.mnuShowMe.Checked();
  const MapPoint homePoint = session.frame.Projection().Home();
  if (home)
    DrawMarker(ShownMarkerStyle(session), target, homePoint.x, homePoint.y,
               session.stats.cmdHome.BackColour());
  if (QsoMarkersShown(session)) {
    DrawQsoMarkers(session, target);
    if (home)
      DrawMarker(ShownMarkerStyle(session), target, homePoint.x, homePoint.y,
                 session.stats.cmdHome.BackColour());
  }
}

}  // namespace tolvane
