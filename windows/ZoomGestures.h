#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <optional>

#include "map/MapFrame.h"
#include "shell/Session.h"

class QWidget;

namespace tolvane {

class Application;
class MapPicture;

// Zoom and pan of the window's map: the wheel and a pinch zoom about the pointer, a drag pans, a double-click
// zooms in, and the View menu's Zoom In, Zoom Out and Whole World (+, -, Home) and the arrow keys. While a
// gesture runs the last picture is shown scaled (MapPicture::SetPreview); when it has rested kSettleMs the
// map is drawn anew for the view and the view kept in the settings.
class ZoomGestures : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 150;
  // A wheel notch zooms by this much; a double-click by twice that.
  static constexpr double kWheelStep = 1.4142135623730951;

  ZoomGestures(Session& session, MapPicture& picture, QWidget& window);

  // Zoomed about the picture's centre, or back to the whole map, drawn at once.
  void ZoomIn();
  void ZoomOut();
  void WholeWorld();
  // The map moved by a fraction of the view across and down (the arrow keys: Left shows more of the west).
  void PanByView(double fractionX, double fractionY);
  // Whether a gesture's view waits to be drawn.
  bool Settling() const { return pending_.has_value(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The frame the view under way would have.
  MapFrame Pending() const;
  // A position in the picture widget's units to the visible map's pixels.
  PixelPoint PixelOf(QPointF widgetPosition) const;
  // Shows the view scaled from the last picture and settles it after the rest.
  void Ask(MapRegion region);
  void Settle();
  void ShowNow(MapRegion region);
  bool Busy() const;

  Session& session_;
  MapPicture& picture_;
  QTimer settle_;
  std::optional<MapRegion> pending_;
  std::optional<QPointF> pressedAt_;  // the left button is down there
  QPointF lastDrag_;
  bool dragging_ = false;
};

// The zoom of the application's window: the gestures on its map, the View menu's commands, the arrow keys,
// and the views of both maps taken from the settings.
void InstallZoomGestures(Application& app);

}  // namespace tolvane
