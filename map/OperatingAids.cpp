/*
 * Ties the operating aids' menu ticks to the settings file, the map's layer stack and the gray
 * line's timer. Loading sets the ticks, and from them the timer. The registered layers read ticks
 * and time again at each draw, so a changed tick or a timer tick needs only a new compose, not a
 * new registration.
 */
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
  // True keeps the key in the projection's own section, false in Globals: Rings can differ between
  // the two maps, while Miles is one choice for both.
  bool perMap;
};
constexpr AidKey kAidKeys[] = {
    {&ViewMenus::mnuGrayLine, "GrayLine", true}, {&ViewMenus::mnuDistanceRings, "Rings", true},
    {&ViewMenus::mnuGridSquares, "Grid", true},  {&ViewMenus::mnuLongPath, "LongPath", false},
    {&ViewMenus::mnuMiles, "Miles", false},
};

// Seconds since the start of 1970 UTC, with their fraction.
double Now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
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

// The row is found by the item's address, so item must be a member of this same menus object; a
// copy matches no row and nothing is written.
void SaveOperatingAid(IniFile& settings, const ViewMenus& menus, const char* section, const MenuItem& item) {
  for (const AidKey& k : kAidKeys)
    if (&(menus.*(k.item)) == &item)
      settings.WriteIniString(k.perMap ? section : "Globals", k.key, FlagText(item.Checked()));
}

void RegisterOperatingAids(MapSession& session) {
  LayerStack& stack = session.layers.stack;
  // The layers keep this reference, so the session must outlive them; it can be neither copied nor
  // moved.
  const MapSession& s = session;
  // Each works on the base map's pixels (the gray line's shade is pixel work).
  stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kGrayLine, 20,
      [&s](const MapFrame& frame, DrawingSurface& target, const Style&) {
        // An instant set in grayLineTime holds the shade still; unset, the clock is read at each
        // draw. A target without pixels gets no shade.
        if (RasterSurface* raster = target.Raster())
          DrawGrayLine(*raster, frame.Projection(), SunPositionAt(s.aids.grayLineTime.value_or(Now())));
      },
      true));
  stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kGridSquares, 21,
      [](const MapFrame& frame, DrawingSurface& target, const Style&) { DrawGridSquares(target, frame); },
      true));
  stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kDistanceRings, 22,
      [&s](const MapFrame& frame, DrawingSurface& target, const Style&) {
        // The ring labels keep clear of the grid's.
        std::vector<LabelBox> grid;
        if (s.menus.mnuGridSquares.Checked())
          for (const auto& label : GridLabels(target, frame)) grid.push_back(label.second);
        DrawDistanceRings(target, frame.Geometry(), s.menus.mnuMiles.Checked(), grid);
      },
      true));
}

// A tick during long work composes nothing, and the next one catches up because the time is read
// when drawing.
void GrayLineTimer_Tick(MapSession& session) {
  if (session.menus.mnuGrayLine.Checked()) ComposeVisibleMap(session);
}

void UpdateGrayLineTimer(OperatingAidsState& aids, const ViewMenus& menus) {
  aids.grayLineTimer.SetEnabled(menus.mnuGrayLine.Checked());
}

void SetPickedPaths(PlotLine& plotLine, const ViewMenus& menus, const MapFrame& frame, double x, double y) {
  auto runs =
      frame.Facts().pickedPaths(frame.Projection(), frame.Geometry(), {x, y}, menus.mnuLongPath.Checked());
  // Without runs the plot line keeps the paths it had.
  if (runs) plotLine.SetPaths(std::move(runs->shortPath), std::move(runs->longPath));
}

}  // namespace tolvane
