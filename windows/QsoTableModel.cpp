/*
 * Offers a class list to a Qt view through a QsoTable that sorts and filters it. Sorting,
 * filtering and reloading run inside Reset, which wraps the change in a model reset and then calls
 * onRowsChanged. The list's observer leads to Changed, which compares the list's revision and
 * count with those noted at the last read and reloads at once or queues a single reload.
 */
#include "windows/QsoTableModel.h"

#include "platform/qt/QtToolkit.h"

namespace tolvane {

QsoTableModel::QsoTableModel(MapSession& session, ClassList& list, QObject* parent)
    : QAbstractTableModel(parent), session_(session), list_(list), table_(session.plot.Qsos(), list) {
  // The callback holds `this`, so the destructor has to remove it, and the list must outlive the
  // model.
  observer_ = list_.AddObserver([this] { Changed(); });
  table_.SetHome({session_.mapGeometry.HomeLatitude, session_.mapGeometry.HomeLongitude});
  table_.SetMiles(session_.menus.mnuMiles.Checked());
  table_.Reload();
  read_ = list_.EntriesRevision();
  listed_ = list_.Count();
}

QsoTableModel::~QsoTableModel() {
  list_.RemoveObserver(observer_);
}

int QsoTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(table_.size());
}

int QsoTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kQsoColumnCount;
}

QVariant QsoTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= table_.size()) return {};
  const auto column = static_cast<QsoColumn>(index.column());
  if (role == Qt::TextAlignmentRole)
    return column == QsoColumn::Distance || column == QsoColumn::Bearing
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant();
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return ToQString(table_.Cell(static_cast<std::size_t>(index.row()), column));
}

QVariant QsoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kQsoColumnCount)
    return QAbstractTableModel::headerData(section, orientation, role);
  return ToQString(std::string(QsoColumnTitle(static_cast<QsoColumn>(section))));
}

template <class Change>
void QsoTableModel::Reset(Change change) {
  // The view must hear of the reset before the rows change. onRowsChanged comes after its end,
  // when row numbers again match the table.
  beginResetModel();
  change();
  endResetModel();
  if (onRowsChanged) onRowsChanged();
}

void QsoTableModel::sort(int column, Qt::SortOrder order) {
  // A header without a sort indicator passes -1, which leaves the table's order as it is.
  if (column < 0 || column >= kQsoColumnCount) return;
  Reset([&] { table_.Sort(static_cast<QsoColumn>(column), order == Qt::AscendingOrder); });
}

void QsoTableModel::SetFilter(const QString& text) {
  const std::string words = text.toStdString();
  // An unchanged filter must not cause a reset, since that would make the view drop its current
  // row.
  if (words == table_.FilterText()) return;
  Reset([&] { table_.Filter(words); });
}

void QsoTableModel::Reload() {
  // Cleared first, so a reload that was queued earlier finds the flag down and does nothing.
  reloadPending_ = false;
  Reset([this] {
    table_.SetHome({session_.mapGeometry.HomeLatitude, session_.mapGeometry.HomeLongitude});
    table_.SetMiles(session_.menus.mnuMiles.Checked());
    table_.Reload();
    read_ = list_.EntriesRevision();
    listed_ = list_.Count();
  });
}

void QsoTableModel::Changed() {
  // A selection alone changes no row.
  if (list_.EntriesRevision() == read_) return;
  // Fewer entries than last read, say 0 after 500, means that rows of the table point at entries
  // that are gone, so this can't wait for the event loop.
  if (list_.Count() < listed_) {
    Reload();
  } else if (!reloadPending_) {
    // Further changes before the queued call runs find the flag set and queue nothing more: a
    // thousand added entries cost one reload.
    reloadPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (reloadPending_) Reload();
        },
        Qt::QueuedConnection);
  }
}

}  // namespace tolvane
