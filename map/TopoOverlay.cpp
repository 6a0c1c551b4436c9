#include "map/TopoOverlay.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/ProgressPlacement.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;

std::string GroupSeparator() {
  QLocale locale = QLocale::system();
  const QString sep = locale.groupSeparator();
  if (sep.isEmpty()) return std::string();
  if (sep.size() == 1 && sep.at(0).unicode() < 256)
    return std::string(1, static_cast<char>(sep.at(0).unicode()));
  return std::string(1, '\xA0');
}

// AzimuthalPosition for a whole grid of points, with the sines and cosines of each row's latitude and each
// column's longitude difference worked out once. Every operation is the one AzimuthalPosition performs, in
// the same order and with the same 32-bit roundings (the bearing of a home in the polar band included), so
// the positions are bit for bit the same.
class GridAzimuthal {
 public:
  GridAzimuthal(const MapGeometryState& geo, int width, int height, double pixelsPerDegree)
      : geo_(geo),
        sinPhi0_(std::sin(static_cast<double>(geo.HomeLatRad))),
        cosPhi0_(std::cos(static_cast<double>(geo.HomeLatRad))),
        limit_(static_cast<double>(geo.AntipodeLimit)),
        polar_(HomeInPolarBand(geo)),
        sinPhi_(static_cast<size_t>(height)),
        cosPhi_(static_cast<size_t>(height)),
        cosDl_(static_cast<size_t>(width)),
        sinDl_(static_cast<size_t>(width)) {
    const double p0 = static_cast<double>(geo.HomeLatitude) * kDegToRad;
    sinP0_ = std::sin(p0);
    cosP0_ = std::cos(p0);
    if (polar_) {
      sinP_.resize(static_cast<size_t>(height));
      cosP_.resize(static_cast<size_t>(height));
      sinDlDeg_.resize(static_cast<size_t>(width));
      cosDlDeg_.resize(static_cast<size_t>(width));
    }
    for (int j = 0; j < height; ++j) {
      const float latitude = static_cast<float>(90 - j / pixelsPerDegree);
      const double phi = static_cast<float>(latitude * kDegToRad);
      sinPhi_[j] = std::sin(phi);
      cosPhi_[j] = std::cos(phi);
      if (polar_) {
        const double p = static_cast<double>(latitude) * kDegToRad;
        sinP_[j] = std::sin(p);
        cosP_[j] = std::cos(p);
      }
    }
    for (int i = 0; i < width; ++i) {
      const float longitude = static_cast<float>(i / pixelsPerDegree - 180);
      const double lambda = static_cast<float>(longitude * kDegToRad);
      const double dl = lambda - static_cast<double>(geo.HomeLonRad);
      cosDl_[i] = std::cos(dl);
      sinDl_[i] = std::sin(dl);
      if (polar_) {
        const double dlDeg =
            (static_cast<double>(longitude) - static_cast<double>(geo.HomeLongitude)) * kDegToRad;
        sinDlDeg_[i] = std::sin(dlDeg);
        cosDlDeg_[i] = std::cos(dlDeg);
      }
    }
  }

  // The position of relief pixel (i, j); false when it is not placed.
  bool Position(int i, int j, double& x, double& y) const {
    const float cosC = static_cast<float>(sinPhi0_ * sinPhi_[j] + cosPhi0_ * cosPhi_[j] * cosDl_[i]);
    if (!(cosC <= 1.0f)) return false;
    if (cosC <= limit_) return false;
    const double c = std::acos(static_cast<double>(cosC));
    const double d = static_cast<float>(c * kEarthRadiusKm);
    if (c == 0) {
      x = 0;
      y = 0;
      return true;
    }
    double a;
    if (polar_) {
      a = std::atan2(cosP_[j] * sinDlDeg_[i], cosP0_ * sinP_[j] - sinP0_ * cosP_[j] * cosDlDeg_[i]);
      if (a < 0) a += 2 * kPi;
    } else {
      const float cosA = static_cast<float>((sinPhi_[j] - sinPhi0_ * cosC) / (cosPhi0_ * std::sin(c)));
      if (cosA > 0.999999f)
        a = 0;
      else if (cosA < -0.999999f)
        a = kPi;
      else
        a = std::acos(static_cast<double>(cosA));
      if (sinDl_[i] < 0) a = 2 * kPi - a;
    }
    x = std::sin(a) * d;
    y = std::cos(a) * d;
    return true;
  }

  // Compares the grid with AzimuthalPosition itself on a spread of pixels. Should the conversion ever take
  // another road for some homes, the overlay then uses the conversion directly.
  bool MatchesConversion(int width, int height, double pixelsPerDegree) const {
    const long long pixels = static_cast<long long>(width) * height;
    const long long step = pixels > 4096 ? pixels / 4096 : 1;
    for (long long k = 0; k < pixels; k += step) {
      // A prime stride over the columns, so the samples do not line up in a few rows.
      const int i = static_cast<int>((k * 7919) % width);
      const int j = static_cast<int>(k % height);
      MapGeometryState probe = geo_;
      int selector = 0;
      const bool placed = AzimuthalPosition(probe, static_cast<float>(90 - j / pixelsPerDegree),
                                            static_cast<float>(i / pixelsPerDegree - 180), selector);
      double x = 0, y = 0;
      const bool fastPlaced = Position(i, j, x, y);
      if (placed != fastPlaced) return false;
      if (placed && (x != probe.MapX || y != probe.MapY)) return false;
    }
    return true;
  }

 private:
  const MapGeometryState& geo_;
  double sinPhi0_, cosPhi0_, limit_;
  bool polar_;
  double sinP0_ = 0, cosP0_ = 0;
  std::vector<double> sinPhi_, cosPhi_, cosDl_, sinDl_;
  // The polar band's bearing works from the degrees rather than the 32-bit radians.
  std::vector<double> sinP_, cosP_, sinDlDeg_, cosDlDeg_;
};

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

  ShowProgressOverMainWindow(session, kTopoProgressCaption, static_cast<double>(total));
  toolkit.SetBusyPointer(true);
  if (session.hooks.repaintMap) session.hooks.repaintMap();

  const bool azimuthal = session.AzimuthalShown();
  const double pixelsPerDegree = width / 360.0;
  Surface& canvas = session.picture1;
  // Twips, scale and twips per pixel of the canvas, as the forward sampling formulas use them.
  const double wt = canvas.WidthTwips(), ht = canvas.HeightTwips();
  const double ws = canvas.ScaleWidth(), hs = canvas.ScaleHeight();
  const double tx = kTwipsPerPixel, ty = kTwipsPerPixel;
  const std::uint32_t landArgb = ToArgb(kDefaultLandColour);
  const std::uint32_t iceArgb = ToArgb(colours::kWhite);

  std::optional<GridAzimuthal> grid;
  bool exact = false;
  if (azimuthal) {
    grid.emplace(session.geo, width, height, pixelsPerDegree);
    exact = !grid->MatchesConversion(width, height, pixelsPerDegree);
  }

  // Raw pixel access; fetched again after every yield, since a window event may replace either picture.
  std::uint32_t* canvasBits = nullptr;
  qsizetype canvasStride = 0;
  int canvasWidth = 0, canvasHeight = 0;
  const std::uint32_t* reliefBits = nullptr;
  qsizetype reliefStride = 0;
  int reliefWidth = 0, reliefHeight = 0;
  const auto fetch = [&] {
    QImage& c = canvas.MutableImage();
    canvasBits = reinterpret_cast<std::uint32_t*>(c.bits());
    canvasStride = c.bytesPerLine() / 4;
    canvasWidth = c.width();
    canvasHeight = c.height();
    const QImage& r = session.mapPix.Image();
    reliefBits = reinterpret_cast<const std::uint32_t*>(r.constBits());
    reliefStride = r.bytesPerLine() / 4;
    reliefWidth = r.width();
    reliefHeight = r.height();
  };
  fetch();

  MapGeometryState& geo = session.geo;
  bool anyRejected = false;
  double lastX = geo.MapX, lastY = geo.MapY;
  long long counter = 0;
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      counter += 3;
      if (counter % 5000 == 0) {
        session.progress.SetLabelText(FormatGroupedCount(counter) + " of " + totalText + " complete.");
        session.progress.SetValue(static_cast<double>(counter));
        toolkit.ProcessEventsIfDue();
        fetch();
      }
      double px, py;
      if (azimuthal) {
        double x, y;
        if (exact) {
          int selector = 0;
          if (!AzimuthalPosition(geo, static_cast<float>(90 - j / pixelsPerDegree),
                                 static_cast<float>(i / pixelsPerDegree - 180), selector))
            continue;
          x = geo.MapX;
          y = geo.MapY;
        } else if (!grid->Position(i, j, x, y)) {
          anyRejected = true;
          continue;
        }
        lastX = x;
        lastY = y;
        px = (x * wt / ws + wt / 2) / tx;
        py = (y * ht / hs + ht / 2) / ty;
      } else {
        px = static_cast<double>(i) / width * (wt / tx);
        py = static_cast<double>(j) / height * (ht / ty);
      }
      const double rx = std::nearbyint(px), ry = std::nearbyint(py);
      if (!(rx >= 0 && rx < canvasWidth && ry >= 0 && ry < canvasHeight)) continue;
      if (i >= reliefWidth || j >= reliefHeight) continue;
      std::uint32_t& target =
          canvasBits[static_cast<qsizetype>(ry) * canvasStride + static_cast<qsizetype>(rx)];
      if (target == landArgb || target == iceArgb) target = reliefBits[j * reliefStride + i] | 0xFF000000u;
    }
  }
  if (azimuthal && !exact) {
    // What the conversion would have left behind.
    geo.MapX = lastX;
    geo.MapY = lastY;
    if (anyRejected) geo.PenUp = true;
  }
  session.progress.Close();
  return true;
}

}  // namespace tolvane
