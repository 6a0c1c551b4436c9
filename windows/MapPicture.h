#pragma once

#include <QWidget>
#include <functional>

#include "shell/Session.h"

namespace tolvane {

// The widget "Picture2": shows the visible map surface (the plot line among its layers), centred in the
// widget. The surface has the screen's pixels (its
// device scale is the screen's device pixel ratio). Pointer moves are delivered in the map units of the
// surface's scale.
class MapPicture : public QWidget {
  Q_OBJECT
 public:
  MapPicture(Session& session, QWidget* parent);
  // Receives pointer moves in map units and returns the tooltip text (empty: no tooltip).
  std::function<std::string(double x, double y)> onPointerMove;
  // Receives every pointer position in map units, and `inside` false when the pointer leaves the map.
  std::function<void(double x, double y, bool inside)> onPointerAt;
  // Where the map is drawn, in the widget's units: the visible map's size, centred in the widget.
  QRectF MapRect() const;
  // While a zoom or pan runs the last picture is shown scaled by `scale` and moved by `offset` (widget units,
  // from the map's top-left corner), until the map drawn for the new view replaces it.
  void SetPreview(double scale, QPointF offset);
  void ClearPreview();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void LeaveMap();
  Session& session_;
  QString tooltip_;
  double previewScale_ = 1;
  QPointF previewOffset_;
};

}  // namespace tolvane
