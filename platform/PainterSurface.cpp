#include "platform/PainterSurface.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>
#include <QString>
#include <cmath>
#include <new>

#include "platform/QtFont.h"
#include "platform/RasterSurface.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {
QColor ToQColor(Colour c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
}  // namespace

PainterSurface::PainterSurface(QPaintDevice& device)
    : PainterSurface(device, device.width(), device.height()) {}

PainterSurface::PainterSurface(QPaintDevice& device, int width, int height) : width_(width), height_(height) {
  widthTwips_ = PixelsToTwips(width_);
  heightTwips_ = PixelsToTwips(height_);
  // The starting scale is one user unit per twip from the top left corner.
  SetScale(0, 0, widthTwips_ > 0 ? widthTwips_ : 1, heightTwips_ > 0 ? heightTwips_ : 1);
  if (painter_.begin(&device)) painter_.setRenderHint(QPainter::Antialiasing, true);
}

PainterSurface::~PainterSurface() {
  if (!painter_.isActive()) return;
  // Nothing is thrown from here: lines that find no memory to be drawn are dropped, as the picture they
  // belong to is being given up then.
  try {
    FlushLines();
  } catch (const std::bad_alloc&) {
    pending_.clear();
  }
  painter_.end();
}

void PainterSurface::DrawPicture(const RasterSurface& picture) {
  if (!painter_.isActive()) return;
  FlushLines();
  painter_.drawImage(QRectF(0, 0, width_, height_), picture.Image().convertToFormat(QImage::Format_ARGB32));
}

void PainterSurface::Clear() {
  // Waiting lines are dropped, or the next flush would draw them over the fresh background.
  pending_.clear();
  if (painter_.isActive()) painter_.fillRect(QRectF(0, 0, width_, height_), ToQColor(backColour_));
  SetCurrentPosition(0, 0);
}

void PainterSurface::Point(double x, double y, Colour c) {
  if (painter_.isActive()) {
    FlushLines();
    // A dot as wide as the pen: a round dot, or a pixel square for the thinnest pen.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(c));
    const QPointF centre(ToPixelX(x), ToPixelY(y));
    const int width = DevicePenWidth();
    if (width <= 1)
      painter_.drawRect(QRectF(centre.x() - 0.5, centre.y() - 0.5, 1, 1));
    else
      painter_.drawEllipse(centre, width / 2.0, width / 2.0);
  }
  // The position moves even without an active painter, as it does in LineTo.
  SetCurrentPosition(x, y);
}

void PainterSurface::Line(double x1, double y1, double x2, double y2, Colour c) {
  if (!painter_.isActive()) return;
  const QPointF from(ToPixelX(x1), ToPixelY(y1)), to(ToPixelX(x2), ToPixelY(y2));
  // A line that goes on from the last one in the same pen joins its polyline: a coastline becomes one path
  // instead of thousands of two-point lines.
  if (!pending_.isEmpty() && pending_.last() == from && pendingColour_ == c &&
      pendingWidth_ == DevicePenWidth()) {
    pending_ << to;
    return;
  }
  FlushLines();
  pending_ << from << to;
  pendingColour_ = c;
  // Colour and width are stored with the points, since the pen may have changed by the time they
  // are drawn.
  pendingWidth_ = DevicePenWidth();
}

void PainterSurface::FlushLines() {
  if (pending_.isEmpty()) return;
  QPen pen(ToQColor(pendingColour_));
  pen.setWidthF(pendingWidth_);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(pending_);
  pending_.clear();
}

// Later calls set their own pen and brush, but a transform left on the painter applies to them
// too.
QPainter& PainterSurface::Painter() {
  FlushLines();
  return painter_;
}

void PainterSurface::Circle(double cx, double cy, double radius) {
  if (!painter_.isActive()) return;
  FlushLines();
  QPen pen(ToQColor(foreColour_));
  pen.setWidthF(DevicePixels(1));
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  // Only the x scale counts, so the circle stays round when the axes differ; abs allows for a
  // negative scale width. With 100 pixels across 50 units, radius 5 gives 10 pixels.
  const double r = std::abs(radius * (static_cast<double>(widthTwips_) / kTwipsPerPixel) / scaleWidth_);
  painter_.drawEllipse(QPointF(ToPixelX(cx), ToPixelY(cy)), r, r);
}

void PainterSurface::PrintText(const std::string& text, const FontSpec& font) {
  if (!painter_.isActive()) return;
  FlushLines();
  // Keeps the shift and the turn below from reaching later calls.
  painter_.save();
  const QFont qfont = MakeQFont(font);
  painter_.setFont(qfont);
  painter_.setPen(ToQColor(foreColour_));
  painter_.translate(ToPixelX(currentX_), ToPixelY(currentY_));
  // QPainter turns clockwise for positive angles, hence the minus: escapement 900 becomes -90
  // degrees and the text runs upwards.
  painter_.rotate(-font.escapement / 10.0);
  const QFontMetricsF metrics(qfont);
  // drawText places the baseline, so the ascent moves the text down until its top is at the
  // current position.
  painter_.drawText(QPointF(0, metrics.ascent()),
                    QString::fromLatin1(text.c_str(), static_cast<int>(text.size())));
  painter_.restore();
}

}  // namespace tolvane
