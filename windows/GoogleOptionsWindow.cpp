#include "windows/GoogleOptionsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtToolkit.h"
#include "shell/OptionsDialogs.h"
#include "windows/Bindings.h"
#include "windows/MapOptionsWindow.h"

namespace tolvane {

GoogleOptionsWindow::GoogleOptionsWindow(Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  GoogleOptionsDialog& d = session_.googleOptions;
  setObjectName(QStringLiteral("frmGoogleMapOptions"));
  setWindowTitle(ToQString(d.title));
  setModal(false);

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(24);
  FilterBoxes boxes(d.filter, this, grid, 0);

  auto* options = new QWidget(this);
  auto* column = new QVBoxLayout(options);
  column->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QGroupBox(QStringLiteral("Map Plot Marker"), options);
  auto* frameColumn = new QVBoxLayout(frame);
  std::vector<QRadioButton*> markers;
  for (int i = 0; i < d.marker.Count(); ++i) {
    auto* button = new QRadioButton(ToQString(d.marker.Caption(i)), frame);
    button->setObjectName(ToQString(d.marker.Name(i)));
    frameColumn->addWidget(button);
    markers.push_back(button);
  }
  Bind(markers, d.marker);
  for (int i = 0; i < static_cast<int>(markers.size()); ++i)
    connect(markers[static_cast<size_t>(i)], &QRadioButton::clicked, this,
            [this, i] { GoogleMarkerClicked(session_, i); });
  column->addWidget(frame);
  auto* call = new QCheckBox(ToQString(d.chkCall.Caption()), options);
  call->setObjectName(ToQString(d.chkCall.Name()));
  Bind(call, d.chkCall);
  column->addWidget(call);
  column->addStretch();
  grid->addWidget(options, 0, 3, 2, 1, Qt::AlignTop);

  grid->addWidget(MakeFilterExplanation(this), 0, 4, 2, 1, Qt::AlignTop);
  auto* apply = new QPushButton(QStringLiteral("Apply Changes"), this);
  apply->setObjectName(QStringLiteral("cmdApply"));
  apply->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply);
  grid->addLayout(buttons, 2, 0, 1, 5);
  grid->setRowStretch(1, 1);
  connect(apply, &QPushButton::clicked, this, [this] {
    ApplyGoogleOptionsDialog(session_);
    hide();
  });
}

void GoogleOptionsWindow::closeEvent(QCloseEvent* event) {
  // Hidden, not unloaded: the unapplied state stays the export's until Apply or the end of the program.
  event->accept();
  hide();
}

}  // namespace tolvane
