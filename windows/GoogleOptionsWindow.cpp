/*
 * Lays out the map export options as controls over option objects owned elsewhere. A marker choice
 * goes to GoogleMarkerClicked at once, while the Apply button hands all the options to
 * ApplyGoogleOptionsDialog. Both Apply and closing merely hide the window, so its controls live on
 * for the next showing.
 */
#include "windows/GoogleOptionsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtToolkit.h"
#include "shell/OptionsDialogs.h"
#include "windows/MapOptionsWindow.h"

namespace tolvane {

// The dialog, the option group and the settings are kept as references and must outlive the
// window.
GoogleOptionsWindow::GoogleOptionsWindow(GoogleOptionsDialog& dialog, OptionGroup& positionsFrom,
                                         IniFile& settings, QWidget* parent)
    : QDialog(parent), options_(dialog), positionsFrom_(positionsFrom), settings_(settings) {
  GoogleOptionsDialog& d = options_;
  setObjectName(QStringLiteral("frmGoogleMapOptions"));
  setWindowTitle(ToQString(d.title));
  setModal(false);

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(24);
  FilterBoxes boxes(d.filter, this, grid, 0);

  auto* options = new QWidget(this);
  auto* column = new QVBoxLayout(options);
  column->setContentsMargins(0, 0, 0, 0);
  std::vector<QRadioButton*> markers;
  column->addWidget(OptionFrame("Map Plot Marker", d.marker, options, &markers));
  for (int i = 0; i < static_cast<int>(markers.size()); ++i)
    connect(markers[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool checked) {
      // A change of option toggles two buttons: going from 0 to 2 calls this for both, and only
      // the one now checked, with i = 2, gets through.
      if (checked) GoogleMarkerClicked(options_, settings_, i);
    });
  column->addWidget(BoundBox(d.chkCall, options));
  column->addWidget(OptionFrame("Positions from", positionsFrom_, options));
  // The award exported as a folder of polygons (none by default).
  column->addWidget(OptionFrame("Award Layer", d.award, options));
  column->addStretch();
  grid->addWidget(options, 0, 3, 2, 1, Qt::AlignTop);

  QPushButton* apply = AddExplanationAndApply(this, grid);
  connect(apply, &QPushButton::clicked, this, [this] {
    ApplyGoogleOptionsDialog(options_, positionsFrom_, settings_);
    hide();
  });
}

void GoogleOptionsWindow::closeEvent(QCloseEvent* event) {
  // Hidden, not unloaded: the unapplied state stays the export's until Apply or the end of the program.
  event->accept();
  // QDialog's own close handler, which would reject the dialog, is not called.
  hide();
}

}  // namespace tolvane
