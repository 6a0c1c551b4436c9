#pragma once

#include "shell/Session.h"

namespace tolvane {

// Creates the settings file with every default on the first run, or writes the default of every expected key
// that is missing on later runs, and loads the Google options dialog (and the filter groups of the two map
// dialogs) from it.
void LoadSettings(Session& session);

// Sets the filter check groups of a dialog from a section: when the group key (Band0, Mode0, IOTA0) is
// present, the boxes 1..n take the stored check states (the OFF box follows the group rule); otherwise
// nothing changes.
void LoadFilterGroupsFromSection(Session& session, const char* section, FilterOptionSet& filter);

}  // namespace tolvane
