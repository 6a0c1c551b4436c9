#include "windows/MapPicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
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
  // The picture has the screen's pixels: drawn one to one into its size in the widget's units, centred.
  const double ratio = s.DeviceScale();
  const QImage& image = s.Image();
  const QRectF map = MapRect();
  painter.setClipRect(map);
  painter.translate(map.topLeft() + previewOffset_);
  painter.scale(previewScale_, previewScale_);
  if (previewScale_ != 1) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(QPointF(0, 0), map.size()), image, QRectF(0, 0, image.width(), image.height()));
  const PlotLine& line = session_.plotLine;
  if (line.visible) {
    // The pen's width is in the widget's units, which the painter draws at the screen's density.
    QPen pen(QColor(RedOf(line.colour), GreenOf(line.colour), BlueOf(line.colour)));
    pen.setWidth(line.width);
    const auto at = [&](double x, double y) { return QPointF(s.ToPixelX(x) / ratio, s.ToPixelY(y) / ratio); };
    const auto drawRuns = [&](const std::vector<MapRun>& runs) {
      for (const MapRun& run : runs) {
        QPolygonF polyline;
        for (const MapPoint& p : run) polyline << at(p.x, p.y);
        painter.drawPolyline(polyline);
      }
    };
    // A white casing under the line keeps it apart from markers of its own colour (the default line and
    // Worked markers are both red).
    QPen casing(Qt::white);
    casing.setWidth(line.width + 2);
    const auto drawShort = [&] {
      if (line.shortPath.empty())
        painter.drawLine(at(line.x1, line.y1), at(line.x2, line.y2));
      else
        drawRuns(line.shortPath);
    };
    painter.setPen(casing);
    drawShort();
    painter.setPen(pen);
    drawShort();
    casing.setStyle(Qt::DashLine);
    painter.setPen(casing);
    drawRuns(line.longPath);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    drawRuns(line.longPath);
  }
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
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tolvane
