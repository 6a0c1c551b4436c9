#include "windows/PointerWiring.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <functional>

#include "map/MapLayers.h"
#include "map/PointerPosition.h"
#include "map/PointerReadout.h"
#include "map/ProjectionTable.h"
#include "map/QsoPick.h"
#include "windows/Application.h"
#include "windows/QsoDetailsPanel.h"

namespace tolvane {

namespace {

// Farther than this between press and release (widget units) is a drag, not a click.
constexpr double kClickSlack = 4;

class PointerPicking : public QObject {
 public:
  explicit PointerPicking(Application& app) : QObject(&app), app_(app), session_(app.GetSession()) {}

  // The picture pixel under a position of the map widget.
  PixelPoint PixelAt(QPointF widgetPosition) const {
    const QRectF map = app_.Main().Picture()->MapRect();
    const QPointF p = (widgetPosition - map.topLeft()) * session_.visibleMap.DeviceScale();
    return {p.x(), p.y()};
  }

  std::vector<MarkerHit> Hits(PixelPoint pixel, double screenRadius) {
    return MarkersAtPixel(session_, index_, pixel, screenRadius * session_.visibleMap.DeviceScale());
  }

  std::string StatusLine(double x, double y) {
    statusFrame_ = session_.frame;
    const std::vector<MarkerHit> hits = Hits(session_.frame.ToPixels({x, y}), kStatusLineHitRadius);
    if (!hits.empty())
      return NearestQsoText(session_.plot.Qsos(), hits, session_.frame.Geometry(),
                            session_.menus.mnuMiles.Checked());
    return PointerPositionText(session_.menus, session_.frame, x, y);
  }

  // The tooltip: on the whole map by the cells of map units it always had; on a zoomed one by pixel, as
  // the status line finds markers.
  std::string Tooltip(double x, double y, const std::function<std::string(double, double)>& wholeMap) {
    if (session_.frame.Region() == MapRegion{}) return wholeMap ? wholeMap(x, y) : std::string();
    return PointerReadoutOfHits(session_.plot.PlotPoints(),
                                Hits(session_.frame.ToPixels({x, y}), kStatusLineHitRadius),
                                TooltipContentsOf(ShownOptions(session_)));
  }

  void ShowDetails(const std::vector<std::uint32_t>& qsos) {
    if (!panel_) {
      panel_ = new QsoDetailsPanel(session_, &app_.Main());
      app_.Main().addDockWidget(Qt::RightDockWidgetArea, panel_);
    }
    panel_->ShowQsos(qsos);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // A zoom or a pan settled under a pointer that did not move: the status line speaks of the new view.
      MapPicture* picture = app_.Main().Picture();
      if (picture->underMouse() && !(session_.frame == statusFrame_)) {
        const QPointF at = picture->mapFromGlobal(QCursor::pos());
        if (picture->MapRect().contains(at)) {
          const MapPoint p = session_.frame.FromPixels(PixelAt(at));
          app_.Main().ShowPointerPosition(StatusLine(p.x, p.y));
        }
      }
    } else if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) pressedAt_ = mouse->position();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPointF moved = mouse->position() - pressedAt_;
      if (mouse->button() == Qt::LeftButton && std::abs(moved.x()) + std::abs(moved.y()) <= kClickSlack &&
          session_.running == LongWork::None) {
        std::vector<std::uint32_t> qsos;
        for (const MarkerHit& hit : Hits(PixelAt(mouse->position()), kClickHitRadius))
          qsos.push_back(hit.qso);
        PickQsos(session_, qsos);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Application& app_;
  Session& session_;
  HitIndex index_;
  MapFrame statusFrame_;  // the frame the status line last spoke of
  QPointer<QsoDetailsPanel> panel_;
  QPointF pressedAt_{-1e9, -1e9};
};

}  // namespace

void RegisterPointerPicking(Application& app) {
  auto* picking = new PointerPicking(app);
  MainWindow& main = app.Main();
  Session& s = app.GetSession();
  main.Picture()->installEventFilter(picking);
  main.Picture()->onPointerAt = [&main, picking](double x, double y, bool inside) {
    main.ShowPointerPosition(inside ? picking->StatusLine(x, y) : std::string());
  };
  main.Picture()->onPointerMove = [picking, wholeMap = main.Picture()->onPointerMove](double x, double y) {
    return picking->Tooltip(x, y, wholeMap);
  };
  s.hooks.showQsoDetails = [picking](const std::vector<std::uint32_t>& qsos) { picking->ShowDetails(qsos); };
}

}  // namespace tolvane
