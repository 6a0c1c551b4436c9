#pragma once

#include "shell/Session.h"

namespace tolvane {

// Creates the settings file with every default on the first run, or writes the default of every expected key
// that is missing on later runs, and loads the Google options dialog (and the filter groups of the two map
// dialogs) from it.
void LoadSettings(Session& session);

}  // namespace tolvane
