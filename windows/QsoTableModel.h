#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "map/MapSession.h"
#include "stats/QsoTable.h"

namespace tolvane {

// A class list as a Qt table model over its QsoTable (stats/QsoTable.h): the view sorts it by a header click
// and filters it with the search box; a row's texts are made only when the view draws it. The list's changes
// are read again in one go when control returns to the event loop (a pass announces a million entries at
// once); a Clear at once, since the rows it removed must not be read any more.
class QsoTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  QsoTableModel(MapSession& session, ClassList& list, QObject* parent);
  ~QsoTableModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  void SetFilter(const QString& text);
  // The list's entries read again now.
  void Reload();
  const QsoTable& Table() const { return table_; }
  ClassList& List() { return list_; }

  // After every change of the rows shown (a reload, a sort, a filter).
  std::function<void()> onRowsChanged;

 private:
  void Changed();
  // The table changed by `change`, as one reset of the view.
  template <class Change>
  void Reset(Change change);

  MapSession& session_;
  ClassList& list_;
  QsoTable table_;
  int observer_ = 0;
  bool reloadPending_ = false;
  std::uint64_t read_ = 0;  // the list's entries revision when last read
  int listed_ = 0;          // and how many entries it had
};

}  // namespace tolvane
