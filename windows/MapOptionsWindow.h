#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "shell/LiveMapOptions.h"
#include "shell/OptionsDialogs.h"
#include "shell/Session.h"

class QCheckBox;
namespace tolvane {
class DateFilterBox;
}
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tolvane {

// The BAND, MODE and IOTA boxes of an options dialog, each group under its label, bound to a filter set.
class FilterBoxes {
 public:
  FilterBoxes(FilterOptionSet& filter, QWidget* parent, QGridLayout* layout, int row);
  std::vector<QCheckBox*> band, mode, iota;
};

// A framed column of option buttons bound to `group`; the buttons also go to `buttonsOut` when given.
QGroupBox* OptionFrame(const char* title, OptionGroup& group, QWidget* parent,
                       std::vector<QRadioButton*>* buttonsOut = nullptr);
// A check box bound to `control`.
QCheckBox* BoundBox(CheckBox& control, QWidget* parent);
// The right-hand column and the foot of an options dialog: the framed explanation of the filters beside the
// option columns, the default "Apply Changes" button under them. The caller connects the button.
QPushButton* AddExplanationAndApply(QWidget* dialog, QGridLayout* grid);

// frmGCMapOptions / frmMCMapOptions, shown modeless. Opening loads the dialog from the settings; Apply saves
// and closes; the close button discards what was not applied.
class MapOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  MapOptionsWindow(Session& session, MapOptionsDialog& dialog, QWidget* parent);
  MapOptionsDialog& Dialog() { return dialog_; }
  // Called when the window closes (it is then deleted).
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Apply();

  Session& session_;
  MapOptionsDialog& dialog_;
  MapOptionsSnapshot opened_;
  LiveMapOptionsText liveOpened_;
  int positionsOpened_ = -1;
  MarkerPalette palette_;  // the band and mode colours as edited, saved by Apply
  DateFilterBox* dates_ = nullptr;
  QLineEdit *liveAddress_ = nullptr, *wsjtxPort_ = nullptr, *adifPort_ = nullptr, *appendFile_ = nullptr;
  bool applied_ = false;
  bool closed_ = false;
};

}  // namespace tolvane
