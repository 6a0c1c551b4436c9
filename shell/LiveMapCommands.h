#pragma once

#include "shell/LiveMapRunner.h"

namespace tolvane {

// Live Map (Map menu): ticks the item and listens with the [LiveMap] settings, or stops listening and clears
// the tick. The choice is saved as Enabled of [LiveMap]. When nothing can be listened on, the item stays
// clear (the reason was shown).
void ToggleLiveMap(Session& session, LiveMapRunner& runner);

// At start-up: listens when the saved choice is on.
void StartSavedLiveMap(Session& session, LiveMapRunner& runner);

// After the settings changed: a live map that listens starts again with the new ones.
void RestartLiveMap(Session& session, LiveMapRunner& runner);

}  // namespace tolvane
