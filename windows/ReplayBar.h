#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QToolBar>

#include "map/ReplayPlayer.h"

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tolvane {

class Application;

// The time bar of View -> Replay under the map: play and pause, the speed (a day, a week or a month a second,
// or the whole span fitted into some seconds), a slider through the log's span, and the replayed date and
// counts. Closing it (or the menu item again) stops the replay and shows the map of the whole span.
class ReplayBar : public QToolBar {
  Q_OBJECT
 public:
  ReplayBar(MapSession& session, QWidget* parent);
  ~ReplayBar() override;

  // Shows the bar and starts the replay from the span's start; false (with the bar hidden) when the plotted
  // log has no QSO with a readable date.
  bool StartReplay();
  void StopReplay();
  bool Replaying() const { return player_.Active(); }
  void Pause();
  // How long Save Replay As makes its video: the fitted seconds when that speed is chosen, else 30.
  int VideoSeconds() const;
  ReplayPlayer& Player() { return player_; }

 protected:
  // A resize of the main window draws the whole map once the size settles: a paused replay's frame is shown
  // again after it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // The objects the window tests and the screenshots reach.
  QToolButton* PlayButton() const { return play_; }
  QSlider* Slider() const { return slider_; }
  QComboBox* Speed() const { return speed_; }
  QLabel* Caption() const { return caption_; }

 private:
  void Tick();
  void ShowFrame();
  void SetPlaying(bool playing);
  void TakeSpeed();

  MapSession& session_;
  ReplayPlayer player_;
  QToolButton* play_;
  QComboBox* speed_;
  QSpinBox* fitSeconds_;
  QSlider* slider_;
  QLabel* caption_;
  QToolButton* close_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool playing_ = false;
  bool seeking_ = false;  // the slider moved by the replay, not by the user
  int modelObserver_ = 0;
};

// View -> Replay and File -> Save Replay As in the window.
void RegisterReplay(Application& app);

}  // namespace tolvane
