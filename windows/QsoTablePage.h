#pragma once

#include <QWidget>
#include <functional>

#include "map/MapSession.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tolvane {

class QsoTableModel;

// One class list of the statistics window as a page: a search box that filters as one types, the count of
// the rows shown, the table (sorted by a click on a column's header) and the box that lays the table's
// filter on the map. Moving to a row, a double click or Enter picks its QSO as the class list picks it (the
// plot line to it); the list's own selection shows in the table.
class QsoTablePage : public QWidget {
  Q_OBJECT
 public:
  QsoTablePage(MapSession& session, ClassList& list, QWidget* parent);

  QTableView* View() const { return view_; }
  QsoTableModel* Model() const { return model_; }
  QLineEdit* Search() const { return search_; }
  QCheckBox* OnlyOnMap() const { return onlyOnMap_; }
  // The map shows only the rows of this table (or, false, every QSO again).
  std::function<void(QsoTablePage& page, bool only)> onShowOnlyOnMap;
  // The map's QSOs that this table shows, for the map (by index into the model's QSOs).
  std::vector<bool> ShownQsos() const;

 private:
  void RowsChanged();
  void ShowSelection();

  MapSession& session_;
  ClassList& list_;
  QLineEdit* search_;
  QLabel* count_;
  QTableView* view_;
  QsoTableModel* model_;
  QCheckBox* onlyOnMap_;
};

}  // namespace tolvane
