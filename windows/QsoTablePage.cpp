/*
 * Puts a search box, a row count and a table over one class list, and keeps the table's current
 * row and the list's selection in step. From the table, moving, clicking or activating calls
 * Select on the list; from the list, an observer calls ShowSelection, which moves the table's row
 * with signals blocked so that it doesn't pick again. A change of the rows arrives through the
 * model's onRowsChanged at RowsChanged, which renews the count, the selection and, if the box is
 * checked, the map's filter.
 */
#include "windows/QsoTablePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "windows/QsoTableModel.h"

namespace tolvane {

namespace {

// What each column is sized for: its widest usual text (a million rows are never measured).
constexpr const char* kColumnSamples[kQsoColumnCount] = {
    "MMMMMMMMMM",          "2024-06-20", "00:00m",    "1.25CM", "MFSK16",
    "55.55° N  155.55° W", "Logger32m",  "20,000 km", "360°m",  "Bosnia-Herzegovina"};

}  // namespace

QsoTablePage::QsoTablePage(MapSession& session, ClassList& list, QWidget* parent)
    : QWidget(parent), session_(session), list_(list) {
  // The object names are built from the list's name, so pages for differently named lists can be
  // told apart.
  setObjectName(QString::fromStdString(list.Name()) + QStringLiteral("Page"));
  search_ = new QLineEdit(this);
  search_->setObjectName(QString::fromStdString(list.Name()) + QStringLiteral("Search"));
  search_->setPlaceholderText(QStringLiteral("Search: call prefix, band, mode, country"));
  search_->setClearButtonEnabled(true);
  search_->setAccessibleName(QStringLiteral("Search"));
  count_ = new QLabel(this);
  count_->setObjectName(QString::fromStdString(list.Name()) + QStringLiteral("Count"));

  view_ = new QTableView(this);
  view_->setObjectName(QString::fromStdString(list.Name()));
  // The view owns the model, and the model registers its own observer with the list before this
  // page does.
  model_ = new QsoTableModel(session, list, view_);
  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setWordWrap(false);
  view_->setAlternatingRowColors(true);
  // Rows of one height and columns of set widths: nothing is measured over all rows.
  QHeaderView* rows = view_->verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The height comes from the font, with 4 pixels to spare, and applies to every row alike.
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* columns = view_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  columns->setHighlightSections(false);
  for (int c = 0; c < kQsoColumnCount; ++c)
    view_->setColumnWidth(c, fontMetrics().horizontalAdvance(QString::fromUtf8(kColumnSamples[c])) + 12);
  // The list's order until a header is clicked.
  columns->setSortIndicator(-1, Qt::AscendingOrder);
  // Enabling sorting sorts at once by the header's indicator, so the indicator is set to -1
  // beforehand; the model ignores that column and the list's order stays.
  view_->setSortingEnabled(true);

  onlyOnMap_ = new QCheckBox(QStringLiteral("Show only these QSOs on the map"), this);
  onlyOnMap_->setObjectName(QString::fromStdString(list.Name()) + QStringLiteral("OnlyOnMap"));

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(search_, 1);
  top->addWidget(count_);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  page->addLayout(top);
  page->addWidget(view_, 1);
  page->addWidget(onlyOnMap_);

  connect(search_, &QLineEdit::textChanged, model_, [this](const QString& text) { model_->SetFilter(text); });
  model_->onRowsChanged = [this] { RowsChanged(); };
  connect(onlyOnMap_, &QCheckBox::toggled, this, [this](bool only) {
    if (onShowOnlyOnMap) onShowOnlyOnMap(*this, only);
  });

  // Moving to a row picks its QSO; a double click or Enter on it picks it again (the line comes back after
  // Hide Plot Line).
  const auto pick = [this](const QModelIndex& index) {
    // A view row is a position in the sorted and filtered table, so EntryAt turns it into the
    // list's own entry number. With a filter on, row 0 may be entry 37.
    if (index.isValid()) list_.Select(model_->Table().EntryAt(static_cast<std::size_t>(index.row())));
  };
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, pick](const QModelIndex& index) {
            // A row whose entry the list has already selected needs no second pick here.
            if (index.isValid() &&
                model_->Table().EntryAt(static_cast<std::size_t>(index.row())) != list_.Selected())
              pick(index);
          });
  connect(view_, &QAbstractItemView::activated, this, pick);
  connect(view_, &QAbstractItemView::clicked, this, [this, pick](const QModelIndex& index) {
    // Clicking the row that is already current emits no currentRowChanged, so this handler is what
    // picks it again.
    if (index.isValid() && model_->Table().EntryAt(static_cast<std::size_t>(index.row())) == list_.Selected())
      pick(index);
  });
  const int id = list_.AddObserver([this] { ShowSelection(); });
  // The signal comes from the QObject destructor, when the page's own members are gone. The lambda
  // therefore captures the list and the id and not `this`; the list must still exist then.
  connect(this, &QObject::destroyed, this, [&l = list_, id] { l.RemoveObserver(id); });
  // The model was filled in its constructor, before onRowsChanged was set, so the first count and
  // selection are shown by hand.
  RowsChanged();
}

std::vector<bool> QsoTablePage::ShownQsos() const {
  return model_->Table().ShownQsoMask();
}

void QsoTablePage::RowsChanged() {
  const QLocale locale;
  // Shown rows against all entries, grouped as the locale does: a filter that leaves 12 of 3400
  // entries gives "12 of 3,400" in an English locale.
  count_->setText(QStringLiteral("%1 of %2")
                      .arg(locale.toString(static_cast<qlonglong>(model_->Table().size())),
                           locale.toString(static_cast<qlonglong>(list_.Count()))));
  // The model's reset has cleared the view's current row, so the list's selection is looked up
  // again at its new position.
  ShowSelection();
  // With the box checked, the map is told again after each change of rows, which keeps it in line
  // with the search text as it is typed.
  if (onlyOnMap_->isChecked() && onShowOnlyOnMap) onShowOnlyOnMap(*this, true);
}

void QsoTablePage::ShowSelection() {
  const int selected = list_.Selected();
  const QModelIndex current = view_->currentIndex();
  const QsoTable& table = model_->Table();
  // The table already stands on the selected entry. Returning here avoids scrolling the view while
  // the user moves through it.
  if (current.isValid() && static_cast<std::size_t>(current.row()) < table.size() &&
      table.EntryAt(static_cast<std::size_t>(current.row())) == selected)
    return;
  // Without the block, setting the current row would emit currentRowChanged as if the user had
  // moved there. It also silences the view's own updates, hence the explicit repaint at the end.
  const QSignalBlocker block(view_->selectionModel());
  // A selection outside the list's entries, such as -1, isn't looked up and counts as having no
  // row; the table's selection is then cleared.
  const std::optional<std::size_t> row =
      selected >= 0 && selected < list_.Count() ? table.RowOfEntry(selected) : std::nullopt;
  if (!row) {
    view_->selectionModel()->clear();
  } else {
    const QModelIndex index = model_->index(static_cast<int>(*row), 0);
    view_->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
  }
  view_->viewport()->update();
}

}  // namespace tolvane
