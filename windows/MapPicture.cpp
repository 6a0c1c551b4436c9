#include "windows/MapPicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include "platform/qt/QtToolkit.h"

namespace tolvane {

MapPicture::MapPicture(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("Picture2"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  session_.lneGCPlotLine.AddObserver([this] { update(); });
}

void MapPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Surface& s = session_.picture2;
  painter.fillRect(rect(), QColor(224, 224, 224));
  painter.drawImage(0, 0, s.Image());
  const PlotLine& line = session_.lneGCPlotLine;
  if (line.visible) {
    QPen pen(QColor(RedOf(line.colour), GreenOf(line.colour), BlueOf(line.colour)));
    pen.setWidth(line.width);
    const auto drawRuns = [&](const std::vector<MapRun>& runs) {
      for (const MapRun& run : runs) {
        QPolygonF polyline;
        for (const MapPoint& p : run) polyline << QPointF(s.ToPixelX(p.x), s.ToPixelY(p.y));
        painter.drawPolyline(polyline);
      }
    };
    painter.setPen(pen);
    if (line.shortPath.empty())
      painter.drawLine(QPointF(s.ToPixelX(line.x1), s.ToPixelY(line.y1)),
                       QPointF(s.ToPixelX(line.x2), s.ToPixelY(line.y2)));
    else
      drawRuns(line.shortPath);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    drawRuns(line.longPath);
  }
}

void MapPicture::mouseMoveEvent(QMouseEvent* event) {
  const Surface& s = session_.picture2;
  const QPointF p = event->position();
  if (onPointerAt) onPointerAt(s.FromPixelX(p.x()), s.FromPixelY(p.y()), true);
  if (!onPointerMove) return;
  tooltip_ = ToQString(onPointerMove(s.FromPixelX(p.x()), s.FromPixelY(p.y())));
  if (tooltip_.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(event->globalPosition().toPoint(), tooltip_, this);
}

void MapPicture::leaveEvent(QEvent* event) {
  if (onPointerAt) onPointerAt(0, 0, false);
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
