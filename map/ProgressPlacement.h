#pragma once

#include <string>

#include "map/Session.h"

namespace tolvane {

// Shows the shared progress window (frmGCMapCalculations) over the bottom edge of the main window: same left
// edge and width, its bottom on the main window's bottom; label and bar 95% of its width, the bar at (width -
// bar) / 2.5.
void ShowProgressOverMainWindow(Session& session, const std::string& caption, double barMaximum);

}  // namespace tolvane
