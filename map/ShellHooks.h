#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvane {

class FilterOptionSet;

// What the engine asks of the main window and the shell above it. The window program sets these; where one is
// not set (tolvane-cli, engine tests) the caller does the headless equivalent or nothing, as each comment
// says.
struct ShellHooks {
  // Main window resize handling in the normal state: size the visible map and then run RefreshVisibleMap
  // (map/MapView.h). Unset: RefreshVisibleMap alone.
  std::function<void()> layoutMainWindow;
  // Gives the main window the proportions of the projection shown. Unset: nothing.
  std::function<void()> fitWindowToProjection;
  std::function<void()> centreMainWindow;
  std::function<void(bool visible)> setMainWindowVisible;
  std::function<void(const std::string& title)> setMainWindowTitle;
  std::function<void(int twips)> setMainWindowHeight;
  std::function<void(int twips)> setMainWindowWidth;
  // The statistics window: is it visible, hide it, close it (unload), and the View Statistics command.
  std::function<bool()> statsWindowVisible;
  std::function<void()> hideStatsWindow;
  std::function<void()> closeStatsWindow;
  std::function<void()> viewStatistics;
  // A map options dialog applied its filter boxes, stored under `section`: the statistics window, when one
  // is open, shows them in its filter summary. Unset: nothing.
  std::function<void(const char* section, const FilterOptionSet& boxes)> showAppliedFilters;
  // The Load ADIF command (used by view toggles and the projection switch to replot a plotted log).
  std::function<void()> loadAdif;
  // Repaint of the visible map (after drawing on the visible map outside a layout).
  std::function<void()> repaintMap;
  // The Live Map settings were changed in an options dialog: a live map that listens starts again with them.
  // Unset: nothing.
  std::function<void()> liveMapSettingsChanged;
  // QSOs were picked (a marker clicked, a list or table entry chosen): the details panel shows them, by
  // index into the plot model's QSOs. Unset: nothing.
  std::function<void(const std::vector<std::uint32_t>& qsos)> showQsoDetails;
};

}  // namespace tolvane
