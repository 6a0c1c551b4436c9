/*
 * Lists picked QSOs and tabulates the one chosen among them. ShowQsos takes indexes into the plot
 * model, keeps the valid ones in qsos_, rebuilds the list without letting it signal, and then
 * calls ShowChosen itself. Afterwards a move in the list calls ShowChosen, which empties the table
 * and refills it from DetailsOfQso. What is stored are indexes, not records, so ShowChosen and the
 * Draw Path button both test an index against the model's present size before using it.
 */
#include "windows/QsoDetailsPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "map/PointerReadout.h"
#include "map/QsoPick.h"
#include "platform/qt/QtToolkit.h"

namespace tolvane {

namespace {

// A heading row of the table, spanning both columns.
void AddHeading(QTableWidget* table, const QString& text) {
  const int row = table->rowCount();
  table->insertRow(row);
  auto* item = new QTableWidgetItem(text);
  QFont bold = item->font();
  bold.setBold(true);
  item->setFont(bold);
  // Enabled but not selectable, so a heading can't be selected the way the cells of AddRow can.
  item->setFlags(Qt::ItemIsEnabled);
  table->setItem(row, 0, item);
  // One row high and two columns wide: the heading's text runs across the Value column, which gets
  // no item of its own.
  table->setSpan(row, 0, 1, 2);
}

void AddRow(QTableWidget* table, const QsoField& field) {
  const int row = table->rowCount();
  table->insertRow(row);
  auto* name = new QTableWidgetItem(ToQString(field.name));
  auto* value = new QTableWidgetItem(ToQString(field.value));
  name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  table->setItem(row, 0, name);
  table->setItem(row, 1, value);
}

}  // namespace

QsoDetailsPanel::QsoDetailsPanel(Session& session, QWidget* parent)
    : QDockWidget(QStringLiteral("QSO Details"), parent), session_(session) {
  setObjectName(QStringLiteral("QsoDetails"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  heading_ = new QLabel(body);
  heading_->setObjectName(QStringLiteral("lblQsoHeading"));
  heading_->setWordWrap(true);
  picked_ = new QListWidget(body);
  picked_->setObjectName(QStringLiteral("lstPickedQsos"));
  picked_->setMaximumHeight(120);
  fields_ = new QTableWidget(0, 2, body);
  fields_->setObjectName(QStringLiteral("tblQsoFields"));
  fields_->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
  fields_->horizontalHeader()->setStretchLastSection(true);
  fields_->verticalHeader()->hide();
  fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fields_->setWordWrap(true);
  fields_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Wide enough for a position or a date beside its name.
  body->setMinimumWidth(360);
  note_ = new QLabel(body);
  note_->setObjectName(QStringLiteral("lblQsoFieldsNote"));
  note_->setWordWrap(true);
  drawPath_ = new QPushButton(QStringLiteral("Draw Path"), body);
  drawPath_->setObjectName(QStringLiteral("cmdDrawPath"));
  layout->addWidget(heading_);
  layout->addWidget(picked_);
  layout->addWidget(fields_, 1);
  layout->addWidget(note_);
  layout->addWidget(drawPath_);
  setWidget(body);
  connect(picked_, &QListWidget::currentRowChanged, this, [this](int row) { ShowChosen(row); });
  connect(drawPath_, &QPushButton::clicked, this, [this] {
    const int row = picked_->currentRow();
    // The row is -1 when the list has no current row. The index is compared with the model again
    // because the plot may hold fewer QSOs now than when the list was filled.
    if (row >= 0 && static_cast<std::size_t>(row) < qsos_.size() && qsos_[row] < session_.plot.Qsos().size())
      DrawPathToQso(session_, qsos_[row]);
  });
}

void QsoDetailsPanel::ShowQsos(const std::vector<std::uint32_t>& qsos) {
  qsos_.clear();
  // Indexes beyond the model are dropped before the list is built from qsos_, so list row i stands
  // for qsos_[i]. ShowChosen and Draw Path depend on that match.
  for (const std::uint32_t q : qsos)
    if (q < session_.plot.Qsos().size()) qsos_.push_back(q);
  // Clearing, filling and choosing a row would each be able to emit currentRowChanged and run
  // ShowChosen on a half-built list. With the signals held back, the call at the end fills the
  // table once.
  const QSignalBlocker quiet(picked_);
  picked_->clear();
  for (const std::uint32_t q : qsos_) {
    const StoredQso s = session_.plot.Qsos()[q];
    std::string line(s.Call);
    for (const std::string_view part : {BandText(s), s.Mode}) {
      line += "  ";
      line += part;
    }
    line += "  " + QsoTimeText(s);
    picked_->addItem(ToQString(line));
  }
  // A single QSO needs no list, but it is still added and made current while hidden, because Draw
  // Path reads its row from there.
  picked_->setVisible(qsos_.size() > 1);
  heading_->setText(qsos_.size() > 1 ? QStringLiteral("%1 QSOs here").arg(qsos_.size()) : QString());
  heading_->setVisible(qsos_.size() > 1);
  if (!qsos_.empty()) picked_->setCurrentRow(0);
  // With no QSO left, -1 leaves the table empty and the button disabled.
  ShowChosen(qsos_.empty() ? -1 : 0);
  show();
  raise();
}

void QsoDetailsPanel::ShowChosen(int row) {
  fields_->setRowCount(0);
  fields_->clearSpans();
  note_->clear();
  // Covers -1, a row past the list and an index the model no longer has. The old contents are
  // already gone by this point, so an invalid row shows an empty table.
  const bool valid =
      row >= 0 && static_cast<std::size_t>(row) < qsos_.size() && qsos_[row] < session_.plot.Qsos().size();
  drawPath_->setEnabled(valid);
  if (!valid) return;
  const QsoDetails d = DetailsOfQso(session_, qsos_[row], session_.AdifFileName);
  AddHeading(fields_, QStringLiteral("On the map"));
  for (const QsoField& f : d.summary) AddRow(fields_, f);
  if (!d.fields.empty()) {
    AddHeading(fields_, QStringLiteral("In the log"));
    for (const QsoField& f : d.fields) AddRow(fields_, f);
  }
  note_->setText(ToQString(d.fieldsNote));
  note_->setVisible(!d.fieldsNote.empty());
  fields_->resizeColumnToContents(0);
}

}  // namespace tolvane
