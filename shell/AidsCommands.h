#pragma once

#include "shell/Session.h"

// The Appearance menu's operating aids: each item ticks or unticks itself, saves its key and refreshes the
// map under the markers without a new pass.
namespace tolvane {

void mnuGrayLine_Click(Session& session);
void mnuDistanceRings_Click(Session& session);
void mnuGridSquares_Click(Session& session);
// Redraws the paths of the picked QSO, with or without the long path.
void mnuLongPath_Click(Session& session);
// Rings every 1,000 miles instead of 2,500 km, and pointer distances in miles.
void mnuMiles_Click(Session& session);

}  // namespace tolvane
