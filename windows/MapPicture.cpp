#include "windows/MapPicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "platform/qt/QtToolkit.h"

namespace tolvane {

MapPicture::MapPicture(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("Picture2"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  session_.plotLine.AddObserver([this] { update(); });
}

QRectF MapPicture::MapRect() const {
  const RasterSurface& s = session_.visibleMap;
  const double ratio = s.DeviceScale();
  const QSizeF size(s.Image().width() / ratio, s.Image().height() / ratio);
  // Whole widget units, so the picture's pixels land on the screen's.
  return QRectF(QPointF(std::floor((width() - size.width()) / 2), std::floor((height() - size.height()) / 2)),
                size);
}

void MapPicture::SetPreview(double scale, QPointF offset) {
  previewScale_ = scale;
  previewOffset_ = offset;
  update();
}

void MapPicture::ClearPreview() {
  if (previewScale_ == 1 && previewOffset_.isNull()) return;
  previewScale_ = 1;
  previewOffset_ = QPointF();
  update();
}

void MapPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const RasterSurface& s = session_.visibleMap;
  painter.fillRect(rect(), QColor(224, 224, 224));
  // The picture has the screen's pixels: drawn one to one into its size in the widget's units, centred. The
  // plot line is one of its layers.
  const QImage& image = s.Image();
  const QRectF map = MapRect();
  painter.setClipRect(map);
  painter.translate(map.topLeft() + previewOffset_);
  painter.scale(previewScale_, previewScale_);
  if (previewScale_ != 1) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(0, 0), map.size()), image, QRectF(0, 0, image.width(), image.height()));
}

void MapPicture::mouseMoveEvent(QMouseEvent* event) {
  const RasterSurface& s = session_.visibleMap;
  const QRectF map = MapRect();
  // Beside the map (the margins of a window of another shape) is off the map.
  if (!map.contains(event->position())) {
    LeaveMap();
    return;
  }
  // The widget's units to the picture's pixels, and those to map units.
  const QPointF p = (event->position() - map.topLeft()) * s.DeviceScale();
  const double x = s.FromPixelX(p.x()), y = s.FromPixelY(p.y());
  if (onPointerAt) onPointerAt(x, y, true);
  if (!onPointerMove) return;
  tooltip_ = ToQString(onPointerMove(x, y));
  if (tooltip_.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(event->globalPosition().toPoint(), tooltip_, this);
}

void MapPicture::LeaveMap() {
  if (onPointerAt) onPointerAt(0, 0, false);
  if (!tooltip_.isEmpty()) {
    tooltip_.clear();
    QToolTip::hideText();
  }
}

void MapPicture::leaveEvent(QEvent* event) {
  LeaveMap();
  QWidget::leaveEvent(event);
}

bool MapPicture::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (tooltip_.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tooltip_, this);
    // Handled here, so QWidget's default tooltip handling does not run as well.
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tolvane
