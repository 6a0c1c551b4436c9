#pragma once

#include "export/GoogleMapOptions.h"
#include "shell/Session.h"

namespace tolvane {

// Creates the settings file with every default on the first run, or writes the default of every expected key
// that is missing on later runs, and loads the filter groups of the two map dialogs and the Google options
// dialog from it. Without a Google dialog its keys are completed all the same.
void LoadSettings(Session& session, GoogleOptionsDialog& googleOptions);
void LoadSettings(Session& session);

}  // namespace tolvane
