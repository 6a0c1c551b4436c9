#include "map/MapLayers.h"

#include <algorithm>

#include "loginput/QsoClass.h"
#include "map/Decorations.h"
#include "map/HomeMarker.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

void SetOverlay(Session& session, const std::string& id, OverlayDrawing draw) {
  auto& overlays = session.layers.overlays;
  const auto it = std::find_if(overlays.begin(), overlays.end(), [&](const auto& o) { return o.id == id; });
  if (it != overlays.end())
    it->draw = std::move(draw);
  else
    overlays.push_back({id, std::move(draw)});
}

void RemoveOverlay(Session& session, const std::string& id) {
  std::erase_if(session.layers.overlays, [&](const auto& o) { return o.id == id; });
}

bool QsoMarkersShown(const Session& session) {
  const QsoMarkerLayer& layer = session.layers.markers;
  return layer.projection == &ShownProjection(session) && !layer.positions.empty() &&
         layer.positions.size() == session.CollectedQSOs.size() &&
         layer.homeLatitude == session.geo.HomeLatitude && layer.homeLongitude == session.geo.HomeLongitude;
}

void DrawQsoMarkers(const Session& session, DrawingSurface& target) {
  if (!QsoMarkersShown(session)) return;
  const std::vector<CollectedQso>& qsos = session.CollectedQSOs;
  const std::vector<MarkerPosition>& positions = session.layers.markers.positions;
  const StatsWindowState& stats = session.stats;
  const std::pair<QsoClass, const ColourButton*> runs[] = {{QsoClass::Heard, &stats.cmdHeard},
                                                           {QsoClass::Worked, &stats.cmdWorked},
                                                           {QsoClass::Confirmed, &stats.cmdConfirmed}};
  for (const auto& [cls, colour] : runs)
    for (std::size_t i = 0; i < qsos.size(); ++i)
      if (qsos[i].Class == cls && positions[i].placed)
        DrawMarker(session, target, positions[i].x, positions[i].y, colour->BackColour());
}

void DrawLayersAboveBaseMap(Session& session) {
  if (session.menus.mnuMeridian.Checked()) DrawGraticule(session);
  for (const auto& overlay : session.layers.overlays) overlay.draw(session, session.picture2);
  if (session.menus.mnuShowMe.Checked()) DrawHomeMarker(session);
  if (QsoMarkersShown(session)) {
    DrawQsoMarkers(session, session.picture2);
    if (session.menus.mnuShowMe.Checked()) DrawHomeMarker(session);
  }
}

void DrawLayersAboveBaseMap(const Session& session, DrawingSurface& target) {
  if (session.menus.mnuMeridian.Checked()) DrawGraticule(session, target);
  for (const auto& overlay : session.layers.overlays) overlay.draw(session, target);
  const bool home = session.menus.mnuShowMe.Checked();
  const MapPoint homePoint = MakeShownProjection(session)->Home();
  if (home) DrawMarker(session, target, homePoint.x, homePoint.y, session.stats.cmdHome.BackColour());
  if (QsoMarkersShown(session)) {
    DrawQsoMarkers(session, target);
    if (home) DrawMarker(session, target, homePoint.x, homePoint.y, session.stats.cmdHome.BackColour());
  }
}

}  // namespace tolvane
