/*
 * Presents a list and the reasons kept beside it as a two-column table. shown_ is the number of
 * rows the views have been told of: it lags behind a growing list until the queued Flush announces
 * the new rows together, while a list found shorter than shown_ resets the model at once.
 */
#include "windows/NotPlottedModel.h"

#include "platform/qt/QtToolkit.h"
#include "stats/NotPlottedReason.h"

namespace tolvane {

NotPlottedModel::NotPlottedModel(StatsWindowState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {
  shown_ = state_.lstPfxNotPlotted.Count();
  observer_ = state_.lstPfxNotPlotted.AddObserver([this] { Changed(); });
}

NotPlottedModel::~NotPlottedModel() {
  // The callback holds `this`, so it must not outlive the model.
  state_.lstPfxNotPlotted.RemoveObserver(observer_);
}

int NotPlottedModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int NotPlottedModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant NotPlottedModel::data(const QModelIndex& index, int role) const {
  const ListBox& list = state_.lstPfxNotPlotted;
  // Checks both counts, as the list may be longer than announced or already shorter.
  if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || !index.isValid() ||
      index.row() >= shown_ || index.row() >= list.Count())
    return {};
  if (index.column() == 0) return ToQString(list.Item(index.row()));
  const auto row = static_cast<std::size_t>(index.row());
  // A row past the end of the reasons gets the unknown reason.
  const std::uint8_t reason = row < state_.notPlottedReasons.size() ? state_.notPlottedReasons[row]
                                                                    : StatsWindowState::kUnknownReason;
  return ToQString(std::string(NotPlottedReasonText(reason)));
}

QVariant NotPlottedModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  return section == 0 ? QStringLiteral("Call") : QStringLiteral("Reason");
}

void NotPlottedModel::Changed() {
  const int count = state_.lstPfxNotPlotted.Count();
  if (count < shown_) {
    beginResetModel();
    shown_ = count;
    endResetModel();
  } else if (count > shown_ && !flushPending_) {
    // One queued call serves further additions too: with 3 rows shown and 10 in the list by then,
    // Flush inserts rows 3 to 9.
    flushPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
  }
}

void NotPlottedModel::Flush() {
  flushPending_ = false;
  const int count = state_.lstPfxNotPlotted.Count();
  if (count > shown_) {
    beginInsertRows(QModelIndex(), shown_, count - 1);
    shown_ = count;
    endInsertRows();
  } else if (count < shown_) {
    beginResetModel();
    shown_ = count;
    endResetModel();
  }
}

}  // namespace tolvane
