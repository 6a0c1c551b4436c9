/*
 * Looks things up in the table of projections and answers for the map shown. The lookups walk kAll
 * and compare names or addresses; the session functions start from the frame's facts and follow
 * their member pointers to the dialog that belongs to them. A projection added to kAll is
 * therefore found by name, by dialog and by menu item without further code here.
 */
#include "map/ProjectionTable.h"

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/PositionOption.h"
#include "map/ShownFrame.h"

namespace tolvane {

namespace {

const ProjectionFacts* const kAll[] = {&AzimuthalMap(), &MillerMap()};

}  // namespace

std::span<const ProjectionFacts* const> AllProjections() {
  return kAll;
}

int PictureHeightFor(const ProjectionFacts& facts, int width) {
  // Integer division drops the half: a width of 801 gives a height of 400 on the half-high map.
  return facts.shape == PictureShape::Square ? width : width / 2;
}

const ProjectionFacts* ProjectionNamed(std::string_view name) {
  for (const ProjectionFacts* p : kAll)
    if (name == p->name) return p;
  return nullptr;
}

const ProjectionFacts& ProjectionForDisplay(std::string_view displayValue) {
  return displayValue.empty() || displayValue == AzimuthalMap().displayValue ? AzimuthalMap() : MillerMap();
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

const ProjectionFacts& ProjectionOfOptions(const MapSession& session, const MapOptionsDialog& dialog) {
  // Dialogs are matched by address, not by content, so the argument must be the session's own
  // object; a copy would get the facts of the map shown.
  for (const ProjectionFacts* p : kAll)
    if (&(session.*(p->options)) == &dialog) return *p;
  return session.frame.Facts();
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
