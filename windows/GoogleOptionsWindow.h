#pragma once

#include <QDialog>

#include "shell/Session.h"

namespace tolvane {

// frmGoogleMapOptions, shown modeless. It stays for the whole run: Apply and the close button only hide it,
// and its controls (the Session's) keep their state for the export. A marker option is stored when clicked.
class GoogleOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  GoogleOptionsWindow(Session& session, QWidget* parent);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Session& session_;
};

}  // namespace tolvane
