/*
 * Keeps the award layer of the session, the ticks of its menu and the map in step. A choice is
 * counted first, then ticked, then composed; a count that fails falls back to None with a message.
 * Turning the outlines on or off skips the count.
 */
#include "shell/AwardCommands.h"

#include <string>

#include "map/AwardMap.h"
#include "map/MapView.h"

namespace tolvane {
namespace {

// An empty `kind` equals no layer, so None alone is ticked; otherwise exactly the matching item
// is.
void Tick(ViewMenus& menus, std::optional<AwardLayerKind> kind) {
  AwardMenuItem(menus, std::nullopt).SetChecked(!kind);
  for (const AwardLayerKind k : kAllAwardLayers) AwardMenuItem(menus, k).SetChecked(kind == k);
}

// Empty when no layer is chosen or the outlines are unticked: outlines only accompany a shown
// layer.
std::vector<AwardLayerKind> Outlined(const Session& session, std::optional<AwardLayerKind> kind) {
  if (!kind || !session.menus.mnuAwardOutlines.Checked()) return {};
  return OtherAwardLayers(*kind);
}

// Shows `kind`, or tells why it cannot be shown and shows none.
void Show(Session& session, std::optional<AwardLayerKind> kind) {
  std::string problem;
  if (!ShowAward(session, kind, Outlined(session, kind), problem)) {
    session.toolkit.ShowMessage(std::string("The awards cannot be drawn: ") + problem + ".",
                                MessageStyle::OkExclamation);
    // `kind` is a copy, so the reset touches no session state; it makes the tick below fall on
    // None.
    kind.reset();
  }
  Tick(session.menus, kind);
}

}  // namespace

MenuItem& AwardMenuItem(ViewMenus& menus, std::optional<AwardLayerKind> kind) {
  if (!kind) return menus.mnuAwardNone;
  switch (*kind) {
    case AwardLayerKind::Squares:
      return menus.mnuAwardSquares;
    case AwardLayerKind::Fields:
      return menus.mnuAwardFields;
    case AwardLayerKind::CqZones:
      return menus.mnuAwardCq;
    case AwardLayerKind::ItuZones:
      return menus.mnuAwardItu;
    case AwardLayerKind::Dxcc:
      return menus.mnuAwardDxcc;
    case AwardLayerKind::States:
      return menus.mnuAwardStates;
    case AwardLayerKind::Continents:
      return menus.mnuAwardContinents;
  }
  return menus.mnuAwardNone;
}

void ShowAwardLayer(Session& session, std::optional<AwardLayerKind> kind) {
  Show(session, kind);
  ComposeVisibleMap(session);
}

void ToggleAwardOutlines(Session& session) {
  MenuItem& item = session.menus.mnuAwardOutlines;
  item.SetChecked(!item.Checked());
  // The item must be flipped before this, since Outlined reads its tick.
  session.awards.outlined = Outlined(session, session.awards.shown);
  if (session.awards.shown) ComposeVisibleMap(session);
}

void RefreshShownAward(Session& session) {
  // Counts again without composing: the caller's plot draws the map.
  if (session.awards.shown) Show(session, session.awards.shown);
}

}  // namespace tolvane
