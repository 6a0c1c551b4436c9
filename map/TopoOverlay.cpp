#include "map/TopoOverlay.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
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

// The relief colour at a place, interpolated between the four relief pixels round it (columns wrap round
// the date line, rows stop at the poles). Pixel (i, j) stands for longitude i / P - 180, latitude 90 - j / P.
Colour ReliefColourAt(const RasterSurface::PixelReader& relief, double pixelsPerDegree, double latitude,
                      double longitude) {
  const int w = relief.Width(), h = relief.Height();
  const double fi = (longitude + 180) * pixelsPerDegree;
  const double fj = std::clamp((90 - latitude) * pixelsPerDegree, 0.0, static_cast<double>(h - 1));
  const double i0f = std::floor(fi), j0f = std::floor(fj);
  const double ti = fi - i0f, tj = fj - j0f;
  int i0 = static_cast<int>(i0f) % w;
  if (i0 < 0) i0 += w;
  const int i1 = (i0 + 1) % w;
  const int j0 = static_cast<int>(j0f), j1 = std::min(j0 + 1, h - 1);
  const Colour c00 = relief.Read(i0, j0), c10 = relief.Read(i1, j0), c01 = relief.Read(i0, j1),
               c11 = relief.Read(i1, j1);
  Colour out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const auto part = [shift](Colour c) { return static_cast<double>((c >> shift) & 0xFF); };
    const double top = part(c00) + (part(c10) - part(c00)) * ti;
    const double bottom = part(c01) + (part(c11) - part(c01)) * ti;
    const double v = std::clamp(std::nearbyint(top + (bottom - top) * tj), 0.0, 255.0);
    out |= static_cast<Colour>(v) << shift;
  }
  return out;
}

// Column by column, every pixel of the relief picture that lands on a canvas pixel of one of the two target
// colours (the land and the ice) gives it its colour. `progress` runs at every 5000th of a count that goes up
// by three a pixel (it may let the window system run).
void OverlayRelief(const ReliefPlacement& place, int width, int height, const RasterSurface& relief,
                   RasterSurface& canvas, Colour target1, Colour target2,
                   const std::function<void(long long)>& progress) {
  // Taken again after every yield, since a window event may replace either picture.
  RasterSurface::PixelWriter to = canvas.Pixels();
  RasterSurface::PixelReader from = relief.Pixels();
  long long counter = 0;
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      counter += 3;
      if (counter % 5000 == 0) {
        progress(counter);
        to = canvas.Pixels();
        from = relief.Pixels();
      }
      double px, py;
      ClearUpperVectorState();  // the window events of a yield may run library code that leaves it set
      if (!place.Position(i, j, px, py)) continue;
      const double rx = std::nearbyint(px), ry = std::nearbyint(py);
      if (!(rx >= 0 && rx < to.Width() && ry >= 0 && ry < to.Height())) continue;
      if (i >= from.Width() || j >= from.Height()) continue;
      const int x = static_cast<int>(rx), y = static_cast<int>(ry);
      const Colour target = to.Read(x, y);
      if (target == target1 || target == target2) to.Write(x, y, from.Read(i, j));
    }
  }
}

// The overlay on a canvas of another size than the classic one: every canvas pixel of a target colour takes
// the relief colour of the place it shows, so no pixel is missed however large the canvas is (sampling
// forward, as the classic canvas does, leaves gaps once the canvas has more pixels than the picture). Rows
// are shared among threads in bands; `progress` runs between bands with the share of the count done.
void SampleReliefBackward(const MapSession& session, const RasterSurface& reliefPicture,
                          RasterSurface& canvas, Colour target1, Colour target2, long long total,
                          const std::function<void(long long)>& progress) {
  const auto placeOf = session.frame.Projection().PictureInverse();
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  const int band = static_cast<int>(workers) * 32;
  for (int top = 0; top < canvas.PixelHeight(); top += band) {
    // Taken again for every band, since a window event of the progress may replace either picture.
    const RasterSurface::PixelReader relief = reliefPicture.Pixels();
    RasterSurface::PixelWriter to = canvas.Pixels();
    if (relief.Width() <= 0 || relief.Height() <= 0) return;
    const double pixelsPerDegree = relief.Width() / 360.0;
    const int w = to.Width(), h = to.Height();
    const auto rows = [&](int from, int end) {
      ClearUpperVectorState();
      for (int y = from; y < end; ++y) {
        const double my = canvas.FromPixelY(y);
        for (int x = 0; x < w; ++x) {
          const Colour c = to.Read(x, y);
          if (c != target1 && c != target2) continue;
          const auto where = placeOf->At({canvas.FromPixelX(x), my});
          if (!where) continue;
          to.Write(x, y, ReliefColourAt(relief, pixelsPerDegree, where->latitude, where->longitude));
        }
      }
    };
    const int bottom = std::min(h, top + band);
    const int share = (bottom - top + static_cast<int>(workers) - 1) / static_cast<int>(workers);
    std::vector<std::thread> threads;
    for (int from = top + share; from < bottom; from += share)
      threads.emplace_back(rows, from, std::min(bottom, from + share));
    rows(top, std::min(bottom, top + share));
    for (std::thread& t : threads) t.join();
    progress(total * bottom / std::max(1, h));
  }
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

namespace {

// Without a relief picture there is nothing to colour the land with: says so and unticks the relief.
bool ReliefPictureMissing(MapSession& session) {
  if (session.reliefPicture.PixelWidth() > 0 && session.reliefPicture.PixelHeight() > 0) return false;
  const std::string problem = session.reliefPictureProblem.empty() ? "the file 'Relief.jpg' is missing"
                                                                   : session.reliefPictureProblem;
  session.toolkit.ShowMessage("There is no relief picture to colour the map with (" + problem +
                                  "), so the map is drawn without the topographic overlay.",
                              MessageStyle::OkExclamation);
  session.menus.mnuTopo.SetChecked(false);
  return true;
}

}  // namespace

bool AskForTopoOverlay(MapSession& session) {
  Toolkit& toolkit = session.toolkit;
  toolkit.SetBusyPointer(false);
  if (ReliefPictureMissing(session)) return false;
  const int width = session.reliefPicture.PixelWidth();
  const int height = session.reliefPicture.PixelHeight();
  const std::string totalText = FormatGroupedCount(3LL * width * height);
  const MessageAnswer answer = toolkit.ShowMessage(
      "This is very complicated.  You have requested a colored topographical map overlay.  To do this, I "
      "have "
      "to calculate " +
          totalText +
          " spatial trigonometric calculations.  It takes a few seconds...\r\n\r\nIf you want to wait that "
          "long, click on OK, otherwise click CANCEL, and I won't do the calculations.",
      MessageStyle::OkCancelExclamation, "QRX ...");
  if (answer == MessageAnswer::Ok) return true;
  session.menus.mnuTopo.SetChecked(false);
  if (session.hooks.repaintMap) session.hooks.repaintMap();
  return false;
}

bool ApplyTopoOverlay(MapSession& session, bool confirm) {
  Toolkit& toolkit = session.toolkit;
  if (confirm && !AskForTopoOverlay(session)) return false;
  toolkit.SetBusyPointer(false);
  if (ReliefPictureMissing(session)) return false;
  const int width = session.reliefPicture.PixelWidth();
  const int height = session.reliefPicture.PixelHeight();
  const long long total = 3LL * width * height;
  const std::string totalText = FormatGroupedCount(total);

  ShowProgressOverMainWindow(session.progress, session.mainFrame, kTopoProgressCaption,
                             static_cast<double>(total));
  toolkit.SetBusyPointer(true);
  if (session.hooks.repaintMap) session.hooks.repaintMap();

  RasterSurface& canvas = session.baseCanvas;
  const RasterSurface& relief = session.reliefPicture;
  const auto showProgress = [&](long long counter) {
    session.progress.SetLabelText(FormatGroupedCount(counter) + " of " + totalText + " complete.");
    session.progress.SetValue(static_cast<double>(counter));
    toolkit.ProcessEventsIfDue();
  };
  if (canvas.PixelWidth() == kClassicCanvasPixels && canvas.PixelHeight() == kClassicCanvasPixels) {
    const auto placement = session.frame.Projection().PlaceRelief(
        width, height,
        {static_cast<double>(canvas.WidthTwips()), static_cast<double>(canvas.HeightTwips()),
         canvas.ScaleWidth(), canvas.ScaleHeight()});
    OverlayRelief(*placement, width, height, relief, canvas, kDefaultLandColour, kIceColour, showProgress);
  } else {
    // The pictures stay as they are meanwhile: the bands do not yield, and the progress between them runs
    // only once every thread of a band has finished.
    SampleReliefBackward(session, relief, canvas, kDefaultLandColour, kIceColour, total, showProgress);
  }
  session.progress.Close();
  return true;
}

void SampleTopoOverlay(const MapSession& session, RasterSurface& canvas) {
  if (session.reliefPicture.PixelWidth() <= 0 || session.reliefPicture.PixelHeight() <= 0) return;
  SampleReliefBackward(session, session.reliefPicture, canvas, kDefaultLandColour, kIceColour, 0,
                       [](long long) {});
}

}  // namespace tolvane
