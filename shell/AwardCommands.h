#pragma once

#include <optional>

#include "map/AwardLayer.h"
#include "shell/Session.h"

// The Awards submenu of the View menu: which award layer the map shows (none by default; the items are ticked
// one at a time) and whether the outlines of the other awards are drawn beside it.
namespace tolvane {

// The item of a layer, and None's.
MenuItem& AwardMenuItem(ViewMenus& menus, std::optional<AwardLayerKind> kind);

// Shows the layer, counted over the log plotted with the filter of the map shown; when it cannot be counted
// (no log, a data file missing) the user is told why and None stays ticked.
void ShowAwardLayer(Session& session, std::optional<AwardLayerKind> kind);
void ToggleAwardOutlines(Session& session);
// Before a plot: the layer shown counted again when the log or the options changed, so that the map composed
// during the pass shows the counts of what it plots. A count that fails turns the layer off, saying why.
void RefreshShownAward(Session& session);

}  // namespace tolvane
