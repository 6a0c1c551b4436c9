#pragma once

#include <string>

#include "map/WindowFrame.h"
#include "platform/Controls.h"

namespace tolvane {

// Shows the shared progress window (frmGCMapCalculations) over the bottom edge of the main window: same left
// edge and width, its bottom on the main window's bottom; label and bar 95% of its width, the bar at (width -
// bar) / 2.5.
void ShowProgressOverMainWindow(ProgressWindow& progress, const WindowFrame& mainFrame,
                                const std::string& caption, double barMaximum);

}  // namespace tolvane
