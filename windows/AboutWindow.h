#pragma once

#include <QDialog>
#include <functional>

#include "shell/AboutBox.h"
#include "shell/Session.h"

namespace tolvane {

// frmAbout, shown modeless: icon, title, a grey line, the credits, the version, OK and System Info.
class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  AboutWindow(Session& session, QWidget* parent);
  // Called when the window closes (it is then deleted; the next About loads a new one).
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override { close(); }

 private:
  Session& session_;
  AboutBox box_;
  bool closed_ = false;
};

}  // namespace tolvane
