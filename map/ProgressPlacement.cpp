#include "map/ProgressPlacement.h"

#include <cmath>

namespace tolvane {

void ShowProgressOverMainWindow(Session& session, const std::string& caption, double barMaximum) {
  ProgressWindow& p = session.progress;
  p.SetCaption(caption);
  ProgressWindow::Geometry g = p.Frame();
  g.left = session.mainFrame.left;
  g.width = session.mainFrame.width;
  g.top = session.mainFrame.top + session.mainFrame.height - g.height;
  p.SetFrame(g);
  const int inner = static_cast<int>(std::lround(g.width * 0.95));
  p.SetLayout(inner, inner, static_cast<int>(std::lround((g.width - inner) / 2.5)));
  p.SetRange(0, barMaximum);
  p.SetValue(0);
  p.Show();
}

}  // namespace tolvane
