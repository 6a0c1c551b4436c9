#pragma once

#include <QAbstractTableModel>

#include "map/StatsWindowState.h"

namespace tolvane {

// "Unable to Plot" as a table: each QSO's call and why it has no position (StatsWindowState keeps the
// reasons beside the list). Entries a pass adds are announced in one batch when control returns to the
// event loop; a Clear at once.
class NotPlottedModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  NotPlottedModel(StatsWindowState& state, QObject* parent);
  ~NotPlottedModel() override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Announces the entries added since the last announcement.
  void Flush();

 private:
  void Changed();
  StatsWindowState& state_;
  int observer_ = 0;
  int shown_ = 0;
  bool flushPending_ = false;
};

}  // namespace tolvane
