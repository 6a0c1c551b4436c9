/*
 * Positions, labels and resets the progress window before showing it, keeping the height it
 * already has.
 */
#include "map/ProgressPlacement.h"

#include <cmath>

namespace tolvane {

void ShowProgressOverMainWindow(ProgressWindow& p, const WindowFrame& mainFrame, const std::string& caption,
                                double barMaximum) {
  p.SetCaption(caption);
  ProgressWindow::Geometry g = p.Frame();
  g.left = mainFrame.left;
  g.width = mainFrame.width;
  g.top = mainFrame.top + mainFrame.height - g.height;
  p.SetFrame(g);
  const int inner = static_cast<int>(std::lround(g.width * 0.95));
  // A width of 1000 gives 950 for both, and 50 / 2.5 = 20 as the offset.
  p.SetLayout(inner, inner, static_cast<int>(std::lround((g.width - inner) / 2.5)));
  p.SetRange(0, barMaximum);
  p.SetValue(0);
  p.Show();
}

}  // namespace tolvane
