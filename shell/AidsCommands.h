#pragma once

#include "shell/Session.h"

// The Appearance menu's operating aids: each item ticks or unticks itself, saves its key and refreshes the
// map under the markers without a new pass.
namespace tolvane {

void ToggleGrayLine(Session& session);
void ToggleDistanceRings(Session& session);
void ToggleGridSquares(Session& session);
// Redraws the paths of the picked QSO, with or without the long path.
void ToggleLongPath(Session& session);
// Rings every 1,000 miles instead of 2,500 km, and pointer distances in miles.
void ToggleMiles(Session& session);

}  // namespace tolvane
