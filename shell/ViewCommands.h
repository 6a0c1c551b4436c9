#pragma once

#include "shell/Session.h"

// The Appearance and Compass items of the Map menu. Each changes its check marks, composes the map again from
// its layers (the base map as it is, the plotted QSOs from the plot model: nothing is reloaded or read) and
// stores the options of the map shown.
namespace tolvane {

// Show Home Location, Show Meridian Lines, Show Compass; the pairs Bold / Normal characters and every 15 / 45
// degrees.
void ToggleHomeMarker(Session& session);
void ToggleMeridians(Session& session);
void ToggleCompass(Session& session);
void UseBoldCompassLabels(Session& session);
void UseNormalCompassLabels(Session& session);
void TickCompassEvery15Degrees(Session& session);
void TickCompassEvery45Degrees(Session& session);

}  // namespace tolvane
