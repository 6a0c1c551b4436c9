#pragma once

#include <QWidget>

#include "shell/Session.h"

class QLabel;
class QProgressBar;

namespace tolvane {

// frmGCMapCalculations: the shared progress window, a tool window that follows session.progress.
class ProgressDialog : public QWidget {
  Q_OBJECT
 public:
  ProgressDialog(Session& session, QWidget* owner);

 private:
  void Show();
  Session& session_;
  QLabel* label_;
  QProgressBar* bar_;
};

}  // namespace tolvane
