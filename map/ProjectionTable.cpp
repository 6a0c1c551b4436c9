#include "map/ProjectionTable.h"

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/PositionOption.h"
#include "map/ShownFrame.h"

namespace tolvane {

namespace {

const ProjectionFacts kAzimuthal{
    .name = "azimuthal",
    .displayValue = "Azimuthal",
    .menu = &ViewMenus::mnuGreatCircle,
    .caption = "Tolvane - Azimuthal Equidistant Projection",
    .section = "GCMapOptions",
    .baseMapFile = "GCBaseMap.map",
    .savedMapPrefix = "TolvaneAP_",
    .customMapTitle = "Select Base Map for Azimuthal Equidistant Projection",
    .windowSizeKey = "GCHeight",
    .defaultWindowSizeTwips = 8000,
    .options = &MapSession::gcOptions,
    .loadViewOptions = &LoadGCViewOptions,
    .saveViewOptions = &SaveGCViewOptions,
    .disc = true,
    .homeFromSettings = false,
    .make = [](const MapGeometryState& geo) -> std::unique_ptr<Projection> {
      return std::make_unique<AzimuthalProjection>(geo);
    },
    .waterSeed = &AzimuthalWaterSeed,
    .iceSeed = &AzimuthalIceSeed,
};

const ProjectionFacts kMiller{
    .name = "miller",
    .displayValue = "Miller",
    .menu = &ViewMenus::mnuMiller,
    .caption = "Tolvane - Miller Cylindrical Projection",
    .section = "MCMapOptions",
    .baseMapFile = "MillerBaseMap.map",
    .savedMapPrefix = "TolvaneMP_",
    .customMapTitle = "Select Base Map for Miller Projection",
    .windowSizeKey = "MlWidth",
    .defaultWindowSizeTwips = 7000,
    .options = &MapSession::mcOptions,
    .loadViewOptions = &LoadMCViewOptions,
    .saveViewOptions = &SaveMCViewOptions,
    .disc = false,
    .homeFromSettings = true,
    .make = [](const MapGeometryState& geo) -> std::unique_ptr<Projection> {
      return std::make_unique<MillerProjection>(geo);
    },
    .waterSeed = &MillerWaterSeed,
    .iceSeed = &MillerIceSeed,
};

constexpr const ProjectionFacts* kAll[] = {&kAzimuthal, &kMiller};

}  // namespace

const ProjectionFacts& AzimuthalMap() {
  return kAzimuthal;
}
const ProjectionFacts& MillerMap() {
  return kMiller;
}

std::span<const ProjectionFacts* const> AllProjections() {
  return kAll;
}

const ProjectionFacts* ProjectionNamed(std::string_view name) {
  for (const ProjectionFacts* p : kAll)
    if (name == p->name) return p;
  return nullptr;
}

const ProjectionFacts& ProjectionForDisplay(std::string_view displayValue) {
  return displayValue.empty() || displayValue == kAzimuthal.displayValue ? kAzimuthal : kMiller;
}

void TickProjection(ViewMenus& menus, const ProjectionFacts& facts) {
  (menus.*(facts.menu)).SetChecked(true);
  for (const ProjectionFacts* p : kAll)
    if (p != &facts) (menus.*(p->menu)).SetChecked(false);
}

void RefreshHomeReference(MapSession& session) {
  if (session.frame.Facts().homeFromSettings)
    LoadHome(session);
  else
    SetHome(session, session.mapGeometry.HomeLatitude, session.mapGeometry.HomeLongitude);
}

MapOptionsDialog& ShownOptions(MapSession& session) {
  return session.*(session.frame.Facts().options);
}
const MapOptionsDialog& ShownOptions(const MapSession& session) {
  return session.*(session.frame.Facts().options);
}

PositionFields ShownPositionFields(const MapSession& session) {
  return SelectedPositionFields(session.positionsFrom);
}

PositionResolver ShownPositionResolver(const MapSession& session) {
  return MakePositionResolver(ShownPositionFields(session), session.programDir);
}

}  // namespace tolvane
