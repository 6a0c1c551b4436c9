#include "map/TopoOverlay.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/ProgressPlacement.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"
#include "platform/VectorState.h"

namespace tolvane {

namespace {

std::string GroupSeparator() {
  QLocale locale = QLocale::system();
  const QString sep = locale.groupSeparator();
  if (sep.isEmpty()) return std::string();
  if (sep.size() == 1 && sep.at(0).unicode() < 256)
    return std::string(1, static_cast<char>(sep.at(0).unicode()));
  return std::string(1, '\xA0');
}

}  // namespace

std::string FormatGroupedCount(long long value) {
  if (value == 0) return std::string();
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  const std::string sep = GroupSeparator();
  std::string out;
  const size_t n = digits.size();
  for (size_t k = 0; k < n; ++k) {
    out += digits[k];
    const size_t left = n - k - 1;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return negative ? "-" + out : out;
}

bool ApplyTopoOverlay(Session& session, bool confirm) {
  Toolkit& toolkit = session.toolkit;
  toolkit.SetBusyPointer(false);
  const int width = session.mapPix.PixelWidth();
  const int height = session.mapPix.PixelHeight();
  if (width <= 0 || height <= 0) {
    const std::string problem =
        session.mapPixProblem.empty() ? "the file 'Relief.jpg' is missing" : session.mapPixProblem;
    toolkit.ShowMessage("There is no relief picture to colour the map with (" + problem +
                            "), so the map is drawn without the topographic overlay.",
                        MessageStyle::OkExclamation);
    session.menus.mnuTopo.SetChecked(false);
    return false;
  }
  const long long total = 3LL * width * height;
  const std::string totalText = FormatGroupedCount(total);
  if (confirm) {
    const MessageAnswer answer = toolkit.ShowMessage(
        "This is very complicated.  You have requested a colored topographical map overlay.  To do this, I "
        "have "
        "to calculate " +
            totalText +
            " spatial trigonometric calculations.  It'll take a couple of minutes...\r\n\r\nIf you want to "
            "wait "
            "that long, click on OK, otherwise click CANCEL, and I wont do the calculations.",
        MessageStyle::OkCancelExclamation, "QRX ...");
    if (answer != MessageAnswer::Ok) {
      toolkit.SetBusyPointer(false);
      session.menus.mnuTopo.SetChecked(false);
      if (session.hooks.repaintMap) session.hooks.repaintMap();
      return false;
    }
  }

  ShowProgressOverMainWindow(session.progress, session.mainFrame, kTopoProgressCaption,
                             static_cast<double>(total));
  toolkit.SetBusyPointer(true);
  if (session.hooks.repaintMap) session.hooks.repaintMap();

  Surface& canvas = session.picture1;
  const Surface& relief = session.mapPix;
  const auto placement =
      MakeShownProjection(session.menus, session.mapGeometry)->PlaceRelief(width, height, canvas);

  placement->Overlay(relief, canvas, kDefaultLandColour, kIceColour, [&](long long counter) {
    session.progress.SetLabelText(FormatGroupedCount(counter) + " of " + totalText + " complete.");
    session.progress.SetValue(static_cast<double>(counter));
    toolkit.ProcessEventsIfDue();
  });
  session.progress.Close();
  return true;
}

void SampleTopoOverlay(Session& session) {
  const Surface& relief = session.mapPix;
  const int rw = relief.PixelWidth(), rh = relief.PixelHeight();
  Surface& canvas = session.picture1;
  if (rw <= 0 || rh <= 0 || canvas.PixelWidth() <= 0) return;
  const auto projection = MakeShownProjection(session.menus, session.mapGeometry);
  const double perDegree = rw / 360.0;
  const Surface::PixelReader from = relief.Pixels();
  Surface::PixelWriter to = canvas.Pixels();
  ClearUpperVectorState();
  for (int py = 0; py < to.Height(); ++py) {
    const double y = canvas.FromPixelY(py);
    for (int px = 0; px < to.Width(); ++px) {
      const Colour under = to.Read(px, py);
      if (under != kDefaultLandColour && under != kIceColour) continue;
      const auto where = projection->Inverse({canvas.FromPixelX(px), y});
      if (!where) continue;
      // Pixel column i and row j stand for longitude i / P - 180 and latitude 90 - j / P.
      int i = static_cast<int>(std::nearbyint((where->longitude + 180) * perDegree));
      const int j = static_cast<int>(std::nearbyint((90 - where->latitude) * perDegree));
      i = ((i % rw) + rw) % rw;
      to.Write(px, py, from.Read(i, std::clamp(j, 0, rh - 1)));
    }
  }
}

}  // namespace tolvane
