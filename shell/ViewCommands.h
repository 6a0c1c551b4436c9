#pragma once

#include "shell/Session.h"

// The Appearance and Compass items of the Map menu. Each toggles its check marks, redraws what it changes and
// stores the options of the map shown.
namespace tolvane {

// Show Home Location / Show Meridian Lines: switching one off refreshes the map (which removes the plotted
// QSOs, so a plotted log is plotted again) and draws the other when it is ticked; switching one on draws it
// over the map as it stands.
void ToggleHomeMarker(Session& session);
void ToggleMeridians(Session& session);
// Show Compass, and the two pairs: Bold / Normal characters, every 15 / 45 degrees. A map refresh each;
// plotted QSOs are not drawn again.
void ToggleCompass(Session& session);
void UseBoldCompassLabels(Session& session);
void UseNormalCompassLabels(Session& session);
void TickCompassEvery15Degrees(Session& session);
void TickCompassEvery45Degrees(Session& session);

}  // namespace tolvane
