/*
 * Drives a ReplayPlayer from a toolbar with a timer, a slider and a speed choice. While playing,
 * the timer calls Tick, which advances the player by the time really elapsed and calls ShowFrame
 * to paint, move the slider and repaint the map. Dragging the slider seeks and uses the same
 * ShowFrame. SetPlaying needs an active player, so StartReplay starts the player first. A change
 * of the plot model ends the replay, and RegisterReplay ties the bar to the main window and its
 * menu commands.
 */
#include "windows/ReplayBar.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

#include "map/MapSession.h"
#include "shell/ReplayCommands.h"
#include "windows/Application.h"

namespace tolvane {

namespace {
// The slider holds whole numbers, the player a fraction from 0 to 1: slider value 2500 seeks to
// 0.25.
constexpr int kSliderSteps = 10000;
// A frame every 16 ms: 60 a second where the drawing keeps up.
constexpr int kFrameMs = 16;
}  // namespace

ReplayBar::ReplayBar(MapSession& session, QWidget* parent)
    : QToolBar(QStringLiteral("Replay"), parent), session_(session), player_(session) {
  setObjectName(QStringLiteral("replayBar"));
  setMovable(false);
  setFloatable(false);
  play_ = new QToolButton(this);
  play_->setObjectName(QStringLiteral("replayPlay"));
  speed_ = new QComboBox(this);
  speed_->setObjectName(QStringLiteral("replaySpeed"));
  speed_->addItems({QStringLiteral("A day a second"), QStringLiteral("A week a second"),
                    QStringLiteral("A month a second"), QStringLiteral("Fit into")});
  // Set before the signals are connected, so nothing is passed to the player yet; StartReplay does
  // that through TakeSpeed.
  speed_->setCurrentIndex(1);
  fitSeconds_ = new QSpinBox(this);
  fitSeconds_->setObjectName(QStringLiteral("replayFitSeconds"));
  fitSeconds_->setRange(5, 600);
  fitSeconds_->setValue(30);
  fitSeconds_->setSuffix(QStringLiteral(" s"));
  fitSeconds_->setEnabled(false);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("replaySlider"));
  slider_->setRange(0, kSliderSteps);
  slider_->setMinimumWidth(160);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("replayCaption"));
  // Room for a caption of a big log, so that the bar keeps its layout as the counts grow.
  caption_->setMinimumWidth(caption_->fontMetrics().horizontalAdvance(QStringLiteral(
      "2024-06-20 20:51 UTC   DL0ABC   100000 QSOs: 40000 Confirmed, 50000 Worked, 9000 Heard")));
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("replayStop"));
  close_->setText(QStringLiteral("Stop"));
  addWidget(play_);
  addWidget(close_);
  addWidget(speed_);
  addWidget(fitSeconds_);
  addWidget(slider_);
  addWidget(caption_);
  SetPlaying(false);

  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  connect(play_, &QToolButton::clicked, this, [this] {
    // Play at the end of the span starts over from the beginning instead of stopping again at the
    // first tick.
    if (!playing_ && player_.AtEnd()) player_.Seek(0);
    SetPlaying(!playing_);
  });
  connect(close_, &QToolButton::clicked, this, [this] { StopReplay(); });
  connect(speed_, &QComboBox::currentIndexChanged, this, [this] { TakeSpeed(); });
  connect(fitSeconds_, &QSpinBox::valueChanged, this, [this] { TakeSpeed(); });
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    // ShowFrame moves the slider too. Seeking on that signal would round the player's position to
    // a slider step and paint the frame a second time.
    if (seeking_ || !player_.Active()) return;
    player_.Seek(static_cast<double>(value) / kSliderSteps);
    ShowFrame();
  });
  // A new plot, a projection switch or Clear Map changes the QSOs the replay indexes: it ends there.
  modelObserver_ = session.plot.AddObserver([this] {
    if (!player_.Active()) return;
    SetPlaying(false);
    player_.Forget();
    hide();
  });
  hide();
}

bool ReplayBar::eventFilter(QObject* watched, QEvent* event) {
  // RegisterReplay installs this filter on the main window. The extra 100 ms puts the frame after
  // the drawing that follows a settled resize.
  if (event->type() == QEvent::Resize && player_.Active())
    QTimer::singleShot(Application::kResizeSettleMs + 100, this, [this] {
      // Tested again when the delay is over, since the replay may have ended or resumed meanwhile;
      // a playing one paints its next frame anyway.
      if (player_.Active() && !playing_) ShowFrame();
    });
  return QToolBar::eventFilter(watched, event);
}

ReplayBar::~ReplayBar() {
  // The observer captures `this`, so it must go before the bar does, and the session must outlive
  // the bar.
  session_.plot.RemoveObserver(modelObserver_);
}

bool ReplayBar::StartReplay() {
  if (!player_.Start()) {
    hide();
    return false;
  }
  // Hands the chosen speed to the player before the first tick can advance it.
  TakeSpeed();
  show();
  ShowFrame();
  SetPlaying(true);
  return true;
}

void ReplayBar::StopReplay() {
  SetPlaying(false);
  player_.Stop();
  hide();
  // Hiding the bar doesn't redraw the map, so a repaint is asked for once the player has stopped.
  if (session_.hooks.repaintMap) session_.hooks.repaintMap();
}

void ReplayBar::Pause() {
  SetPlaying(false);
}

int ReplayBar::VideoSeconds() const {
  return speed_->currentIndex() == 3 ? fitSeconds_->value() : 30;
}

void ReplayBar::TakeSpeed() {
  const int choice = speed_->currentIndex();
  fitSeconds_->setEnabled(choice == 3);
  // The choice becomes a ReplaySpeed by its position, so the order of the combo box items must
  // match the enum. An empty choice of -1 is clamped to 0.
  player_.SetSpeed(static_cast<ReplaySpeed>(std::clamp(choice, 0, 3)), fitSeconds_->value());
}

void ReplayBar::SetPlaying(bool playing) {
  // A request to play without an active replay ends up as paused, with the timer stopped and the
  // button reading Play.
  playing_ = playing && player_.Active();
  play_->setText(playing_ ? QStringLiteral("Pause") : QStringLiteral("Play"));
  if (playing_) {
    // Starts measuring afresh, so the time spent paused isn't added to the first step.
    clock_.start();
    timer_.start();
  } else {
    timer_.stop();
  }
}

void ReplayBar::Tick() {
  // Long work (a pass, a build, a video being written) has the map to itself.
  if (session_.running != LongWork::None) return;
  // The step follows the clock, not the number of ticks: a frame that took 50 ms advances by 0.05
  // s, so slow drawing shows fewer frames at the same speed.
  const double seconds = static_cast<double>(clock_.restart()) / 1000.0;
  const bool more = player_.Advance(seconds);
  ShowFrame();
  // Stops only after ShowFrame, so the last frame of the span is on the map.
  if (!more) SetPlaying(false);
}

void ReplayBar::ShowFrame() {
  if (!player_.Active()) return;
  player_.Paint();
  // setValue emits valueChanged before it returns, so the flag has to be up exactly around that
  // call.
  seeking_ = true;
  // Rounds to the nearest step: a fraction of 0.33337 puts the slider at 3334.
  slider_->setValue(static_cast<int>(std::lround(player_.Fraction() * kSliderSteps)));
  seeking_ = false;
  caption_->setText(QString::fromLatin1(player_.Caption().c_str()));
  if (session_.hooks.repaintMap) session_.hooks.repaintMap();
}

void RegisterReplay(Application& app) {
  // The main window owns the bar; the commands below keep plain pointers and references to it and
  // the session.
  auto* bar = new ReplayBar(app.GetSession(), &app.Main());
  app.Main().addToolBar(Qt::BottomToolBarArea, bar);
  app.Main().installEventFilter(bar);
  Session& s = app.GetSession();
  app.RegisterCommand(MenuId::Replay, [bar, &s] {
    if (bar->Replaying()) {
      bar->StopReplay();
      return;
    }
    if (!bar->StartReplay())
      s.toolkit.ShowMessage(
          "There is nothing to replay: no plotted QSO has a readable QSO_DATE.\r\nLoad ADIF plots the log "
          "first.",
          MessageStyle::Ok);
  });
  app.RegisterCommand(MenuId::SaveReplayAs, [bar, &s] {
    // Pausing stops the timer before the video is made; the replay stays active and can be resumed
    // with Play.
    bar->Pause();
    SaveReplayAs(s, bar->VideoSeconds());
  });
}

}  // namespace tolvane
