#pragma once

#include <QDialog>

#include "shell/HomeStationDialog.h"
#include "shell/Session.h"

class QLineEdit;

namespace tolvane {

// frmInfoInput on screen. Apply checks and stores; Exit and the close button discard.
class HomeStationWindow : public QDialog {
  Q_OBJECT
 public:
  HomeStationWindow(Session& session, QWidget* parent);
  ~HomeStationWindow() override;
  // Whether the dialog was left by its Exit button (not by Apply or the window's close button).
  bool ExitChosen() const { return exitChosen_; }

 private:
  Session& session_;
  HomeStationDialog dialog_;
  QLineEdit* call_;
  QLineEdit* latitude_;
  QLineEdit* longitude_;
  QLineEdit* locator_;
  bool exitChosen_ = false;
};

}  // namespace tolvane
