/*
 * Turns wheel, touchpad, pinch, drag and double-click input on the map picture, and the zoom and
 * pan commands and keys, into a new map region. Gestures go through Ask, which only stores the
 * region and shifts and scales the last picture as a preview; once they pause, the timer calls
 * Settle, which hands the region to ShowNow. Commands and keys call ShowNow directly. Relative
 * steps start from Pending, so they build on a view that is not drawn yet. While long work runs,
 * no new view is taken.
 */
#include "windows/ZoomGestures.h"

#include <QApplication>
#include <QGestureEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QShortcut>
#include <QWheelEvent>
#include <cmath>

#include "map/MapView.h"
#include "map/ShownFrame.h"
#include "map/ViewMath.h"
#include "map/ViewRegionSettings.h"
#include "windows/Application.h"
#include "windows/MapPicture.h"

namespace tolvane {

ZoomGestures::ZoomGestures(Session& session, MapPicture& picture, QWidget& window)
    : QObject(&window), session_(session), picture_(picture) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { Settle(); });
  picture_.installEventFilter(this);
  // Without this grab Qt sends the picture no QEvent::Gesture, and the pinch case below would not
  // run.
  picture_.grabGesture(Qt::PinchGesture);
}

bool ZoomGestures::Busy() const {
  return session_.running != LongWork::None;
}

MapFrame ZoomGestures::Pending() const {
  // Steps add up on the waiting region: two requests for factor 2 before the timer fires ask for
  // four times the drawn zoom, not twice.
  return pending_ ? session_.frame.WithRegion(*pending_) : session_.frame;
}

PixelPoint ZoomGestures::PixelOf(QPointF widgetPosition) const {
  // Mouse positions are in widget units, the frame in device pixels from the map's corner: at
  // scale 2, a point 10 units right of the corner gives x = 20.
  const QPointF p = (widgetPosition - picture_.MapRect().topLeft()) * session_.visibleMap.DeviceScale();
  return {p.x(), p.y()};
}

void ZoomGestures::Ask(MapRegion region) {
  if (Busy()) return;
  pending_ = region;
  // The last picture is the session's frame: where its top-left corner and its scale land in the new view.
  const MapFrame& shown = session_.frame;
  const MapFrame next = Pending();
  // For a doubling about the centre of an 800 x 600 frame the old corner lands at (-400, -300); at
  // device scale 2 the preview gets (-200, -150).
  const PixelPoint origin = next.ToPixels(shown.FromPixels({0, 0}));
  const double ratio = session_.visibleMap.DeviceScale();
  picture_.SetPreview(next.Region().zoom / shown.Region().zoom, QPointF(origin.x / ratio, origin.y / ratio));
  // Starting a running timer restarts it, so a stream of steps is composed once, after kSettleMs
  // without another.
  settle_.start();
}

void ZoomGestures::Settle() {
  if (!pending_) return;
  // Long work draws on the picture (a pass's markers): the view waits for its end.
  if (Busy()) {
    // The timer is single-shot and has just fired; unless started again, the waiting region would
    // stay a preview.
    settle_.start();
    return;
  }
  const MapRegion region = *pending_;
  pending_.reset();
  ShowNow(region);
}

void ZoomGestures::ShowNow(MapRegion region) {
  if (Busy()) return;
  settle_.stop();
  // The region passed in replaces the waiting one: the zoom and pan commands have already built on
  // it, WholeWorld drops it.
  pending_.reset();
  SetRegion(session_, region);
  ComposeVisibleMap(session_);
  picture_.ClearPreview();
  SaveViewRegion(session_);
}

void ZoomGestures::ZoomIn() {
  ShowNow(ZoomCentred(Pending(), 2));
}

void ZoomGestures::ZoomOut() {
  ShowNow(ZoomCentred(Pending(), 0.5));
}

void ZoomGestures::WholeWorld() {
  ShowNow({});
}

void ZoomGestures::PanByView(double fractionX, double fractionY) {
  const MapFrame frame = Pending();
  ShowNow(PanByPixels(frame, fractionX * frame.PixelWidth(), fractionY * frame.PixelHeight()));
}

bool ZoomGestures::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &picture_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Qt reports 120 for one notch of a common wheel; a finer device sending 30 gives 0.25, so
      // four such events multiply up to one kWheelStep.
      const double notches = wheel->angleDelta().y() / 120.0;
      if (notches == 0) return false;
      Ask(ZoomAbout(Pending(), PixelOf(wheel->position()), std::pow(kWheelStep, notches)));
      return true;
    }
    case QEvent::NativeGesture: {
      auto* gesture = static_cast<QNativeGestureEvent*>(event);
      if (gesture->gestureType() == Qt::ZoomNativeGesture) {
        // The value is the change since the last event: 0.1 gives the factor 1.1.
        Ask(ZoomAbout(Pending(), PixelOf(gesture->position()), 1 + gesture->value()));
        return true;
      }
      if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
        Ask(ZoomAbout(Pending(), PixelOf(gesture->position()), 2 * kWheelStep));
        return true;
      }
      return false;
    }
    case QEvent::Gesture: {
      auto* gestures = static_cast<QGestureEvent*>(event);
      auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
      if (pinch == nullptr) return false;
      // A pinch also reports moves and turns, which ask for nothing here. scaleFactor is relative
      // to the previous step, as building on Pending requires.
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
        Ask(ZoomAbout(Pending(), PixelOf(picture_.mapFromGlobal(pinch->centerPoint())),
                      pinch->scaleFactor()));
      gestures->accept(pinch);
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        pressedAt_ = mouse->position();
        lastDrag_ = mouse->position();
        dragging_ = false;
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton)) return false;
      if (!dragging_ &&
          (mouse->position() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
      dragging_ = true;
      // lastDrag_ is still the press position on the first step, so the distance held back by the
      // threshold is not lost: pressed at x = 100 and first counted at 112, the map moves 12.
      const QPointF step = (mouse->position() - lastDrag_) * session_.visibleMap.DeviceScale();
      lastDrag_ = mouse->position();
      Ask(PanByPixels(Pending(), step.x(), step.y()));
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      pressedAt_.reset();
      // The end of a drag is no click on the map.
      const bool dragged = dragging_;
      dragging_ = false;
      // True keeps the release from the picture; after a plain click it passes through.
      return dragged;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      Ask(ZoomAbout(Pending(), PixelOf(mouse->position()), 2));
      return true;
    }
    default:
      return false;
  }
}

void InstallZoomGestures(Application& app) {
  Session& session = app.GetSession();
  MainWindow& main = app.Main();
  auto* gestures = new ZoomGestures(session, *main.Picture(), main);
  LoadViewRegions(session);
  app.RegisterCommand(MenuId::ZoomIn, [gestures] { gestures->ZoomIn(); });
  app.RegisterCommand(MenuId::ZoomOut, [gestures] { gestures->ZoomOut(); });
  app.RegisterCommand(MenuId::WholeWorld, [gestures] { gestures->WholeWorld(); });
  // The keys beside the menu's: "=" is "+" without Shift, the keypad's own, and the arrows pan by an eighth.
  const auto key = [&](QKeySequence keys, std::function<void()> run) {
    auto* shortcut = new QShortcut(keys, &main);
    // With gestures as context, the connection ends when that object goes.
    QObject::connect(shortcut, &QShortcut::activated, gestures, [&app, run] {
      if (!app.LongWorkRunning()) run();
    });
  };
  key(QKeySequence(Qt::Key_Equal), [gestures] { gestures->ZoomIn(); });
  key(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), [gestures] { gestures->ZoomIn(); });
  key(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), [gestures] { gestures->ZoomOut(); });
  // A positive fraction moves the map right, as a drag to the right does, so Left uncovers what
  // lies to the left: 100 pixels in a frame 800 wide.
  key(QKeySequence(Qt::Key_Left), [gestures] { gestures->PanByView(0.125, 0); });
  key(QKeySequence(Qt::Key_Right), [gestures] { gestures->PanByView(-0.125, 0); });
  key(QKeySequence(Qt::Key_Up), [gestures] { gestures->PanByView(0, 0.125); });
  key(QKeySequence(Qt::Key_Down), [gestures] { gestures->PanByView(0, -0.125); });
}

}  // namespace tolvane
