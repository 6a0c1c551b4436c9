#pragma once

#include <vector>

#include "map/OperatingAidsState.h"
#include "platform/Colour.h"
#include "platform/Controls.h"

namespace tolvane {

// plotLine: the line from home to a picked QSO, drawn over the visible map in map units. When
// `shortPath` holds runs, they are drawn instead of the straight line (the great circle on the world map);
// `longPath` runs are drawn dashed.
struct PlotLine : Observable {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int width = 1;
  Colour colour = 255;
  bool visible = false;
  std::vector<MapRun> shortPath, longPath;
  void Show(double fromX, double fromY, double toX, double toY, int w, Colour c) {
    x1 = fromX, y1 = fromY, x2 = toX, y2 = toY, width = w, colour = c, visible = true;
    shortPath.clear();
    longPath.clear();
    Notify();
  }
  void SetPaths(std::vector<MapRun> shortRuns, std::vector<MapRun> longRuns) {
    shortPath = std::move(shortRuns);
    longPath = std::move(longRuns);
    Notify();
  }
  void Hide() {
    if (!visible) return;
    visible = false;
    Notify();
  }
};

}  // namespace tolvane
