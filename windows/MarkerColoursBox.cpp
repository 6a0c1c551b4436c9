/*
 * Lets the user pick marker colours by band and mode class, in a modal dialog opened from a button
 * under the colour scheme's options. Clicks change a private copy of the palette and redraw the
 * swatches from it; OK copies it back to the caller's palette and Cancel drops it. Both vectors of
 * buttons are indexed like the palette, whatever the place of a button in the grid.
 */
#include "windows/MarkerColoursBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "loginput/FilterOptions.h"
#include "platform/qt/QtToolkit.h"
#include "windows/Bindings.h"
#include "windows/MapOptionsWindow.h"

namespace tolvane {

namespace {

QIcon Swatch(Colour c) {
  QPixmap pixmap(28, 14);
  pixmap.fill(QColor(RedOf(c), GreenOf(c), BlueOf(c)));
  return QIcon(pixmap);
}

// A swatch button with its caption, `name(index)` as its object name.
QPushButton* SwatchButton(const std::string& caption, const char* name, std::size_t index, QWidget* parent) {
  auto* button = new QPushButton(ToQString(caption), parent);
  button->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index));
  button->setIconSize(QSize(28, 14));
  button->setAccessibleName(ToQString(caption) + QStringLiteral(" colour"));
  // Push buttons in a dialog are auto-default; without this, Enter could open a swatch's colour
  // choice instead of pressing OK.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

MarkerPaletteDialog::MarkerPaletteDialog(MarkerPalette& palette, Toolkit& toolkit, QWidget* parent)
    : QDialog(parent), palette_(palette), editing_(palette) {
  setObjectName(QStringLiteral("frmMarkerColours"));
  setWindowTitle(QStringLiteral("Band and Mode Colours"));
  auto* column = new QVBoxLayout(this);
  auto* hint = new QLabel(QStringLiteral("Click a band or mode to choose its colour."), this);
  column->addWidget(hint);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  constexpr int kPerColumn = 9;
  // Indices that get no button stay null, mode 0 among them, and ShowColours passes over them.
  bands_.assign(MarkerPalette::kBands, nullptr);
  modes_.assign(MarkerPalette::kModes, nullptr);
  const auto choose = [this, &toolkit](Colour& c) {
    // `c` refers into editing_. An empty result leaves the colour as it was.
    if (const auto chosen = toolkit.ChooseColour(c)) c = *chosen;
    ShowColours();
  };
  int place = 0;
  std::vector<std::size_t> order;
  // Band 0, shown as "Other", is left out here and added after the loop, so it comes last and
  // once.
  for (const int band : BandDisplayOrder())
    if (band > 0) order.push_back(static_cast<std::size_t>(band));
  order.push_back(0);
  for (const std::size_t band : order) {
    QPushButton* button =
        SwatchButton(band == 0 ? std::string("Other") : BandCaptions()[band], "cmdBandColour", band, this);
    bands_[band] = button;
    grid->addWidget(button, place % kPerColumn, place / kPerColumn);
    ++place;
    connect(button, &QPushButton::clicked, this, [this, band, choose] { choose(editing_.bands[band]); });
  }
  // The first column after the bands, rounded up: 14 band buttons give (14 + 8) / 9 = 2, so the
  // modes go in column 2.
  const int modeColumn = (place + kPerColumn - 1) / kPerColumn;
  for (std::size_t mode = 1; mode < MarkerPalette::kModes; ++mode) {
    QPushButton* button = SwatchButton(ModeCaptions()[mode], "cmdModeColour", mode, this);
    modes_[mode] = button;
    grid->addWidget(button, static_cast<int>(mode) - 1, modeColumn);
    connect(button, &QPushButton::clicked, this, [this, mode, choose] { choose(editing_.modes[mode]); });
  }
  column->addLayout(grid);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* defaults = buttons->addButton(QStringLiteral("Default Colours"), QDialogButtonBox::ResetRole);
  defaults->setObjectName(QStringLiteral("cmdDefaultColours"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  // The reset role neither accepts nor rejects, so the dialog stays open and the defaults reach
  // the caller only with OK.
  connect(defaults, &QPushButton::clicked, this, [this] {
    editing_ = MarkerPalette::Default();
    ShowColours();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    palette_ = editing_;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  ShowColours();
}

void MarkerPaletteDialog::ShowColours() {
  for (std::size_t i = 0; i < bands_.size(); ++i)
    if (bands_[i]) bands_[i]->setIcon(Swatch(editing_.bands[i]));
  for (std::size_t i = 0; i < modes_.size(); ++i)
    if (modes_[i]) modes_[i]->setIcon(Swatch(editing_.modes[i]));
}

QGroupBox* MarkerColoursFrame(OptionGroup& colourBy, MarkerPalette& palette, Toolkit& toolkit,
                              QWidget* parent) {
  QGroupBox* frame = OptionFrame("Marker Colours", colourBy, parent);
  frame->setObjectName(QStringLiteral("fraMarkerColours"));
  auto* edit = new QPushButton(QStringLiteral("Band and Mode Colours..."), frame);
  edit->setObjectName(QStringLiteral("cmdMarkerColours"));
  edit->setAutoDefault(false);
  frame->layout()->addWidget(edit);
  // Runs at a later click, so `palette` and `toolkit` must outlive the frame. exec() returns once
  // the dialog is closed; its result is not needed, as OK has already written the palette.
  QObject::connect(edit, &QPushButton::clicked, frame, [frame, &palette, &toolkit] {
    MarkerPaletteDialog dialog(palette, toolkit, frame);
    dialog.exec();
  });
  return frame;
}

}  // namespace tolvane
