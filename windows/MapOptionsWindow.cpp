/*
 * Builds the modeless options window of a map, along with widget helpers for options dialogs. The
 * constructor loads the dialog state, keeps a copy of it as opened, and lays out widgets bound to
 * the controls; dates, live map texts and palette are held apart until Apply. Apply stops with a
 * message if the live map texts or the dates are refused, then either recolours the map or applies
 * the whole dialog. Apply and Escape both end in closeEvent, which discards what was not applied,
 * calls onClosed and has the window deleted.
 */
#include "windows/MapOptionsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>

#include "map/ProjectionTable.h"
#include "platform/qt/QtToolkit.h"
#include "windows/Bindings.h"
#include "windows/DateFilterBox.h"
#include "windows/MarkerColoursBox.h"

namespace tolvane {

namespace {

QString ArrayName(const std::string& name, int index) {
  return QStringLiteral("%1(%2)").arg(ToQString(name)).arg(index);
}

QLabel* GroupLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(text));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// One group's boxes in columns of at most `perColumn`, under its label, in the order `shown` (box indices;
// empty: index order). The boxes keep the names of their indices.
std::vector<QCheckBox*> GroupBoxes(CheckGroup& group, const char* title, int perColumn, QWidget* parent,
                                   QGridLayout* layout, int row, int column,
                                   const std::vector<int>& shown = {}) {
  auto* cell = new QWidget(parent);
  auto* grid = new QGridLayout(cell);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  // Rounds up, as the last column may be partly filled: 10 boxes at 9 a column give (10 + 8) / 9 =
  // 2 columns, and the label spans both.
  const int columns = (group.Count() + perColumn - 1) / perColumn;
  grid->addWidget(GroupLabel(title, cell), 0, 0, 1, columns);
  std::vector<QCheckBox*> boxes;
  for (int i = 0; i < group.Count(); ++i) {
    auto* box = new QCheckBox(ToQString(group.Caption(i)), cell);
    box->setObjectName(ArrayName(group.Name(), i));
    boxes.push_back(box);
  }
  for (int place = 0; place < group.Count(); ++place) {
    // An entry of `shown` indexes `boxes` unchecked, so it must be a valid box index. A place past
    // the end of `shown` takes the box of its own number, which is how an empty list gives index
    // order.
    const int i = place < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(place)] : place;
    // Row 0 holds the label. With 9 a column, place 10 lands in row 1 + 10 % 9 = 2 of column 10 /
    // 9 = 1.
    grid->addWidget(boxes[static_cast<size_t>(i)], 1 + place % perColumn, place / perColumn);
  }
  grid->setRowStretch(1 + perColumn, 1);
  Bind(boxes, group);
  layout->addWidget(cell, row, column, Qt::AlignTop | Qt::AlignLeft);
  return boxes;
}

}  // namespace

QGroupBox* OptionFrame(const char* title, OptionGroup& group, QWidget* parent,
                       std::vector<QRadioButton*>* buttonsOut) {
  auto* frame = new QGroupBox(QString::fromLatin1(title), parent);
  auto* column = new QVBoxLayout(frame);
  std::vector<QRadioButton*> buttons;
  for (int i = 0; i < group.Count(); ++i) {
    // The common parent makes the buttons exclude one another and leaves the buttons of other
    // frames alone.
    auto* button = new QRadioButton(ToQString(group.Caption(i)), frame);
    button->setObjectName(ToQString(group.Name(i)));
    column->addWidget(button);
    buttons.push_back(button);
  }
  Bind(buttons, group);
  if (buttonsOut) *buttonsOut = buttons;
  return frame;
}

QCheckBox* BoundBox(CheckBox& control, QWidget* parent) {
  auto* box = new QCheckBox(ToQString(control.Caption()), parent);
  box->setObjectName(ToQString(control.Name()));
  Bind(box, control);
  return box;
}

// Fills columns 0 to 2 of the given row. BAND alone is laid out in a display order; its vector is
// in index order all the same, so band[i] belongs to index i of the group.
FilterBoxes::FilterBoxes(FilterOptionSet& filter, QWidget* parent, QGridLayout* layout, int row) {
  band = GroupBoxes(filter.chkBand, "BAND", 9, parent, layout, row, 0, BandDisplayOrder());
  mode = GroupBoxes(filter.chkMode, "MODE", 7, parent, layout, row, 1);
  iota = GroupBoxes(filter.chkIOTA, "IOTA", 4, parent, layout, row, 2);
}

namespace {

// The widest text column in which every long run of blanks of the explanation fills the rest of its line, so
// that the sentence after it starts a new one. The word wrap of a label lets blanks at a line's end hang
// past it; a run only pushes the next sentence down when it does not fit beside the words before it.
int ExplanationColumnWidth(const QFont& font) {
  const QString text = ToQString(FilterExplanationText());
  std::vector<int> sentenceStarts;
  // A sentence start is a non-blank right after three blanks: with blanks at 20 to 24, index 25 is
  // one. Shorter gaps between words do not count.
  for (int i = 1; i < text.size(); ++i)
    if (text[i] != QLatin1Char(' ') && i >= 3 && text.mid(i - 3, 3) == QStringLiteral("   "))
      sentenceStarts.push_back(i);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  // Counts down a pixel at a time, so the first width that passes is the widest. The line breaks
  // depend on the width, hence a fresh layout for each try.
  for (int width = 640; width > 60; --width) {
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    std::vector<int> lineStarts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width decides where this line ends and so where the next createLine begins.
      line.setLineWidth(width);
      lineStarts.push_back(line.textStart());
    }
    layout.endLayout();
    bool allStartLines = true;
    for (const int start : sentenceStarts)
      allStartLines =
          allStartLines && std::find(lineStarts.begin(), lineStarts.end(), start) != lineStarts.end();
    if (allStartLines) return width;
  }
  // Fallback when no width from 640 down to 61 puts each sentence at a line start.
  return 200;
}

QWidget* MakeFilterExplanation(QWidget* parent) {
  auto* panel = new QGroupBox(parent);
  panel->setObjectName(QStringLiteral("fraFilterExplaination"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(8, 6, 8, 6);
  auto* label = new QLabel(ToQString(FilterExplanationText()), panel);
  label->setObjectName(QStringLiteral("lblFilterExplaination"));
  // Plain text keeps the runs of blanks, which rich text would collapse; the computed width relies
  // on them.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setIndent(0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFixedWidth(ExplanationColumnWidth(label->font()));
  column->addWidget(label);
  return panel;
}

}  // namespace

// The explanation takes column 4 beside rows 0 and 1, and the button goes in row 2 under all five
// columns, so the caller's own widgets belong in columns 0 to 3 of the first two rows.
QPushButton* AddExplanationAndApply(QWidget* dialog, QGridLayout* grid) {
  grid->addWidget(MakeFilterExplanation(dialog), 0, 4, 2, 1, Qt::AlignTop);
  auto* apply = new QPushButton(QStringLiteral("Apply Changes"), dialog);
  apply->setObjectName(QStringLiteral("cmdApply"));
  apply->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply);
  grid->addLayout(buttons, 2, 0, 1, 5);
  grid->setRowStretch(1, 1);
  return apply;
}

// `session` and `dialog` are kept by reference and must outlive the window.
MapOptionsWindow::MapOptionsWindow(Session& session, MapOptionsDialog& dialog, QWidget* parent)
    : QDialog(parent), session_(session), dialog_(dialog) {
  setObjectName(QString::fromLatin1(ProjectionOfOptions(session, dialog).optionsWindowName));
  setWindowTitle(ToQString(dialog.title));
  setModal(false);
  // The dialog's load: the settings of its projection, then the state that the close button returns to.
  LoadMapOptionsDialog(session_, dialog_);
  opened_ = TakeMapOptionsSnapshot(dialog_);
  positionsOpened_ = session_.positionsFrom.Selected();
  // A working copy: the colours dialog writes here and the session's palette stays as it is until
  // Apply, so closing has nothing to undo for it.
  palette_ = session_.markerPalette;

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(24);
  // The widgets belong to their Qt parents, so this holder of plain pointers may go at the end of
  // the constructor.
  FilterBoxes boxes(dialog_.filter, this, grid, 0);
  dates_ = new DateFilterBox(dialog_.dates, this);
  grid->addWidget(dates_, 1, 0, 1, 3, Qt::AlignTop | Qt::AlignLeft);

  auto* options = new QWidget(this);
  auto* optionsColumn = new QVBoxLayout(options);
  optionsColumn->setContentsMargins(0, 0, 0, 0);
  optionsColumn->addWidget(OptionFrame("Map Plot Marker Size", dialog_.marker, options));
  optionsColumn->addWidget(OptionFrame("Plot Line Thickness", dialog_.line, options));
  optionsColumn->addWidget(MarkerColoursFrame(dialog_.colourBy, palette_, session_.toolkit, options));
  auto* tooltipLabel = new QLabel(QStringLiteral("Display with plot tooltip:"), options);
  tooltipLabel->setObjectName(QStringLiteral("lblTooltip"));
  optionsColumn->addWidget(tooltipLabel);
  optionsColumn->addWidget(BoundBox(dialog_.chkCall, options));
  optionsColumn->addWidget(BoundBox(dialog_.chkLatLong, options));
  optionsColumn->addWidget(BoundBox(dialog_.chkCountry, options));
  optionsColumn->addWidget(OptionFrame("Positions from", session_.positionsFrom, options));

  // The Live Map's listening place, shared by both maps.
  liveOpened_ = ShownLiveMapOptions(session_);
  auto* live = new QGroupBox(QStringLiteral("Live Map"), options);
  live->setObjectName(QStringLiteral("fraLiveMap"));
  auto* form = new QFormLayout(live);
  const auto field = [live, form](const char* name, const char* label, const std::string& text) {
    auto* edit = new QLineEdit(ToQString(text), live);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
  };
  liveAddress_ = field("txtLiveAddress", "Address:", liveOpened_.address);
  liveAddress_->setToolTip(
      QStringLiteral("127.0.0.1 listens to this computer only; another address of it, or "
                     "a multicast group for WSJT-X, listens there"));
  wsjtxPort_ = field("txtWsjtxPort", "WSJT-X port:", liveOpened_.wsjtxPort);
  adifPort_ = field("txtAdifPort", "ADIF port:", liveOpened_.adifPort);
  appendFile_ = field("txtLiveFile", "Append to:", liveOpened_.appendFile);
  appendFile_->setToolTip(QStringLiteral("the ADIF file each received QSO is appended to; empty: none"));
  optionsColumn->addWidget(live);
  optionsColumn->addStretch();
  grid->addWidget(options, 0, 3, 2, 1, Qt::AlignTop);

  QPushButton* apply = AddExplanationAndApply(this, grid);
  connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
}

void MapOptionsWindow::Apply() {
  const LiveMapOptionsText now{liveAddress_->text().toStdString(), wsjtxPort_->text().toStdString(),
                               adifPort_->text().toStdString(),
                               appendFile_->text().toLocal8Bit().toStdString()};
  if (const auto problem = ApplyLiveMapOptions(session_, liveOpened_, now)) {
    session_.toolkit.ShowMessage(*problem, MessageStyle::OkExclamation);
    return;  // the dialog stays open to correct it
  }
  // A local target, so dates that do not read leave the dialog's own untouched.
  DateChoice dates;
  if (const auto problem = dates_->Read(dates)) {
    session_.toolkit.ShowMessage("The dates do not read. " + *problem, MessageStyle::OkExclamation);
    return;
  }
  dialog_.dates = dates;
  applied_ = true;
  hide();  // before the map is plotted again with what was applied
  // Colours alone need no new pass: the map is composed again from the plotted QSOs.
  if (OnlyColourSchemeDiffers(opened_, TakeMapOptionsSnapshot(dialog_)) &&
      session_.positionsFrom.Selected() == positionsOpened_) {
    // Taken when, say, just the colour scheme went from class to band. A changed line thickness or
    // another choice of positions leads to the branch below.
    ApplyMarkerColours(session_, dialog_, palette_);
  } else {
    SaveMarkerPalette(session_.settings, palette_);
    session_.markerPalette = palette_;
    ApplyMapOptionsDialog(session_, dialog_);
  }
  // Goes through closeEvent even though the window is hidden; applied_ is set by now, so nothing
  // is discarded there.
  close();
}

// QDialog::reject would merely hide the window, without the discard, the callback and the deletion
// that closeEvent does.
void MapOptionsWindow::reject() {
  close();  // Escape closes like the close button: the changes are discarded
}

void MapOptionsWindow::closeEvent(QCloseEvent* event) {
  // QDialog::closeEvent is not called here: it would call reject(), which closes again.
  event->accept();
  // The window lives on until the event loop deletes it, so a second close event can still arrive;
  // the discard and onClosed must run once.
  if (closed_) return;
  closed_ = true;
  if (!applied_) DiscardMapOptionsDialog(session_, dialog_, opened_);
  if (onClosed) onClosed();
  // Deferred, because this can run inside the click handler of the window's own Apply button, with
  // close() still on the stack.
  deleteLater();
}

}  // namespace tolvane
