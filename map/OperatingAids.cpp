#include "map/OperatingAids.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "map/GrayLineOverlay.h"
#include "map/GreatCircle.h"
#include "map/GridOverlay.h"
#include "map/HomeMarker.h"
#include "map/MapFrame.h"
#include "map/MapLayers.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"
#include "map/SolarPosition.h"
#include "platform/SettingsValues.h"

namespace tolvane {

namespace {

struct AidKey {
  MenuItem ViewMenus::*item;
  const char* key;
  bool perMap;
};
constexpr AidKey kAidKeys[] = {
    {&ViewMenus::mnuGrayLine, "GrayLine", true}, {&ViewMenus::mnuDistanceRings, "Rings", true},
    {&ViewMenus::mnuGridSquares, "Grid", true},  {&ViewMenus::mnuLongPath, "LongPath", false},
    {&ViewMenus::mnuMiles, "Miles", false},
};

double Now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<MapRun> MillerRuns(const std::vector<GeoPoint>& points) {
  std::vector<MapRun> runs;
  for (const auto& run : SplitAtDateLine(points)) {
    MapRun r;
    r.reserve(run.size());
    for (const GeoPoint& p : run) r.push_back({p.longitude * 122.0, p.latitude * 240.0});
    runs.push_back(std::move(r));
  }
  return runs;
}

}  // namespace

void LoadOperatingAids(ViewMenus& menus, OperatingAidsState& aids, const IniFile& settings,
                       const char* section) {
  for (const AidKey& k : kAidKeys) {
    const auto flag = ParseFlag(settings.ReadIniString(k.perMap ? section : "Globals", k.key, ""));
    (menus.*(k.item)).SetChecked(flag.value_or(false));
  }
  UpdateGrayLineTimer(aids, menus);
}

void SaveOperatingAid(IniFile& settings, const ViewMenus& menus, const char* section, const MenuItem& item) {
  for (const AidKey& k : kAidKeys)
    if (&(menus.*(k.item)) == &item)
      settings.WriteIniString(k.perMap ? section : "Globals", k.key, FlagText(item.Checked()));
}

void RegisterOperatingAids(MapSession& session) {
  LayerStack& stack = session.layers.stack;
  const MapSession& s = session;
  // Each works on the base map's pixels (the gray line's shade is pixel work).
  stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kGrayLine, 20,
      [&s](const MapFrame& frame, DrawingSurface& target) {
        if (RasterSurface* raster = target.Raster())
          DrawGrayLine(*raster, frame.Geometry(), frame.Facts().disc,
                       SunPositionAt(s.aids.grayLineTime.value_or(Now())));
      },
      true));
  stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kGridSquares, 21,
      [](const MapFrame& frame, DrawingSurface& target) {
        DrawGridSquares(target, frame.Geometry(), frame.Facts().disc);
      },
      true));
  stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kDistanceRings, 22,
      [&s](const MapFrame& frame, DrawingSurface& target) {
        // The ring labels keep clear of the grid's.
        std::vector<LabelBox> grid;
        if (s.menus.mnuGridSquares.Checked())
          for (const auto& label : GridLabels(target, frame.Geometry(), true)) grid.push_back(label.second);
        DrawDistanceRings(target, frame.Geometry(), s.menus.mnuMiles.Checked(), grid);
      },
      true));
}

void GrayLineTimer_Tick(MapSession& session) {
  if (session.menus.mnuGrayLine.Checked()) ComposeVisibleMap(session);
}

void UpdateGrayLineTimer(OperatingAidsState& aids, const ViewMenus& menus) {
  aids.grayLineTimer.SetEnabled(menus.mnuGrayLine.Checked());
}

void SetPickedPaths(PlotLine& plotLine, const ViewMenus& menus, const MapFrame& frame, double x, double y) {
  const MapGeometryState& geo = frame.Geometry();
  const bool longPath = menus.mnuLongPath.Checked();
  if (frame.Facts().disc) {
    if (!longPath) {
      plotLine.SetPaths({}, {});
      return;
    }
    // The long path leaves home the opposite way and comes back in along the short path's bearing.
    const double r = std::hypot(x, y), rim = geo.MapRadius;
    const double ux = r > 0 ? x / r : 0, uy = r > 0 ? y / r : 1;
    std::vector<MapRun> longRuns{{{0, 0}, {-ux * rim, -uy * rim}}, {{ux * rim, uy * rim}, {x, y}}};
    plotLine.SetPaths({}, std::move(longRuns));
    return;
  }
  const auto to = frame.Projection().Inverse({x, y});
  if (!to) return;
  const GeoPoint home{geo.HomeLatitude, geo.HomeLongitude};
  std::vector<MapRun> longRuns;
  if (longPath) longRuns = MillerRuns(GreatCirclePoints(home, *to, true));
  plotLine.SetPaths(MillerRuns(GreatCirclePoints(home, *to, false)), std::move(longRuns));
}

}  // namespace tolvane
