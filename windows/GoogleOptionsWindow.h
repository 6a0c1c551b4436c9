#pragma once

#include <QDialog>

#include "export/GoogleMapOptions.h"
#include "platform/IniFile.h"

namespace tolvane {

// frmGoogleMapOptions, shown modeless. It stays for the whole run: Apply and the close button only hide it,
// and its controls (the application's, which the export reads) keep their state for the export. A marker
// option is stored when clicked.
class GoogleOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  // `positionsFrom` is the program's one Positions from setting, shown here too.
  GoogleOptionsWindow(GoogleOptionsDialog& dialog, OptionGroup& positionsFrom, IniFile& settings,
                      QWidget* parent);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  GoogleOptionsDialog& options_;
  OptionGroup& positionsFrom_;
  IniFile& settings_;
};

}  // namespace tolvane
