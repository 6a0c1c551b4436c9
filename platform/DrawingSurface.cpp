/*
 * Converts between user coordinates and pixels and holds the drawing steps that need no backend.
 * The conversions read the rectangle from SetScale together with the size in twips. LineTo draws
 * through the backend's Line, then moves the current position.
 */
#include "platform/DrawingSurface.h"

#include <QFontMetricsF>
#include <QString>
#include <cmath>

#include "platform/QtFont.h"
#include "platform/Twips.h"

namespace tolvane {

void DrawingSurface::SetScale(double left, double top, double width, double height) {
  scaleLeft_ = left;
  scaleTop_ = top;
  // A zero extent becomes 1, since ToPixelX and ToPixelY divide by it.
  scaleWidth_ = width == 0 ? 1 : width;
  scaleHeight_ = height == 0 ? 1 : height;
}

double DrawingSurface::ToPixelX(double x) const {
  return (x - scaleLeft_) * (static_cast<double>(widthTwips_) / kTwipsPerPixel) / scaleWidth_;
}
// With top 90, height -180 and a picture 180 pixels high, y = 90 gives 0 and y = -90 gives 180.
double DrawingSurface::ToPixelY(double y) const {
  return (y - scaleTop_) * (static_cast<double>(heightTwips_) / kTwipsPerPixel) / scaleHeight_;
}
double DrawingSurface::FromPixelX(double px) const {
  return scaleLeft_ + px * scaleWidth_ / (static_cast<double>(widthTwips_) / kTwipsPerPixel);
}
double DrawingSurface::FromPixelY(double py) const {
  return scaleTop_ + py * scaleHeight_ / (static_cast<double>(heightTwips_) / kTwipsPerPixel);
}

int DrawingSurface::DevicePixels(int pixels) const {
  if (deviceScale_ == 1) return pixels < 1 ? 1 : pixels;
  // Halves round away from zero: 3 pixels at scale 1.5 are 4.5 and become 5.
  const long scaled = std::lround(pixels * deviceScale_);
  return scaled < 1 ? 1 : static_cast<int>(scaled);
}

void DrawingSurface::LineTo(double x, double y, Colour c) {
  Line(currentX_, currentY_, x, y, c);
  currentX_ = x;
  currentY_ = y;
}

double DrawingSurface::TextWidthTwips(const std::string& text, const FontSpec& font) {
  const QFontMetricsF metrics(MakeQFont(font));
  return metrics.horizontalAdvance(QString::fromLatin1(text.c_str(), static_cast<int>(text.size()))) *
         kTwipsPerPixel;
}

}  // namespace tolvane
