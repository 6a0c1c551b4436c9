#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "shell/Session.h"
#include "stats/MapStats.h"

class QButtonGroup;
class QCheckBox;
class QTableView;
class QTableWidget;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QFrame;
class QToolButton;

namespace tolvane {

// A list control as a Qt list model. A plot pass adds hundreds of thousands of entries; the model announces
// what is new in one batch when control returns to the event loop, so adding stays cheap. A Clear is
// announced at once (the rows it removed must not be read any more). Rows are read from the control when the
// view draws them: a class list of a million entries makes only the texts of the rows in sight.
class ListBoxModel : public QAbstractListModel {
  Q_OBJECT
 public:
  ListBoxModel(ListControl& list, QObject* parent);
  ~ListBoxModel() override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Announces the entries added since the last announcement.
  void Flush();
  ListControl& Control() { return list_; }

 private:
  void Changed();
  ListControl& list_;
  int observer_ = 0;
  int shown_ = 0;
  bool flushPending_ = false;
};

class QsoTablePage;

// frmMapStats, "Tolvane Stats": its pages behind one row of tabs (a page tab list to assistive technology,
// turned with Ctrl+Tab, Ctrl+Shift+Tab and the arrow keys on the focused tab): the class lists as tables
// (windows/QsoTablePage.h), the summary with the band x class table and the QSOs unable to plot with their
// reasons, the filter summary, and the seven colour buttons on the Key page; further pages join with
// AddPage. The lists and colours are the Session's, the filter summary the window's own; while it lives, the
// Apply of a map options dialog shows in its summary. It is a window of its own or, docked, a pane beside
// the map (the main window's program does the docking: onDock).
class StatsWindow : public QWidget {
  Q_OBJECT
 public:
  // `longWorkRunning` tells whether a long command runs (the colour buttons do nothing then).
  StatsWindow(Session& session, std::function<bool()> longWorkRunning, QWidget* parent);
  ~StatsWindow() override;

  // Called when the window closes (it is then deleted; the next use loads a new one).
  std::function<void()> onClosed;
  // The user asks to dock the window beside the map (true) or to float it again.
  std::function<void(bool docked)> onDock;

  int CurrentPage() const;
  int PageCount() const { return static_cast<int>(tabs_.size()); }
  void ShowPage(int page);
  QToolButton* Tab(int page) const { return tabs_[static_cast<size_t>(page)]; }
  // A page behind a new tab at the end of the row; returns its number. `page` fills the page's frame.
  int AddPage(const QString& caption, QWidget* page);
  QsoTablePage* ClassPage(QsoClass cls) const;
  QCheckBox* DockBox() const { return dock_; }
  // The width of the window before the user widens it, in pixels: room for the tabs and the tables' main
  // columns.
  static int DefaultWidth();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ShellHooks::showAppliedFilters while this window lives.
  struct AppliedFiltersSink {
    StatsWindow* window;
    void operator()(const char* section, const FilterOptionSet& boxes) const;
  };
  QListView* MakeList(ListControl& control, QWidget* page, bool showWholeLines);
  QsoTablePage* MakeTable(ClassList& list, QWidget* page, const char* name);
  QFrame* NewPage(const QString& caption);
  void LayOut();
  // The page `step` tabs on from the one in front, round the ends.
  void StepPage(int step);
  // The map shows only the rows of `page`'s table, or every QSO again.
  void ShowOnlyOnMap(QsoTablePage& page, bool only);
  void FillBandClassTable();

  Session& session_;
  StatsFilterSummary filters_;
  std::function<bool()> longWorkRunning_;
  QWidget* tabStrip_;
  QWidget* tabList_;
  std::vector<QToolButton*> tabs_;
  QButtonGroup* tabGroup_;
  std::vector<QWidget*> page_;
  std::vector<QWidget*> addedPages_;  // what AddPage put in the frames, by page number past the six
  QsoTablePage* lstConfirmed_;
  QsoTablePage* lstWorked_;
  QsoTablePage* lstHeard_;
  QListView* lstStats_;
  QTableWidget* bandClass_;
  QTableView* lstPfxNotPlotted_;
  QLabel* lblPfxNotPlotted_;
  QPlainTextEdit* txtBand_;
  QPlainTextEdit* txtMode_;
  QPlainTextEdit* txtIOTA_;
  QCheckBox* dock_;
  QsoTablePage* drivingMap_ = nullptr;  // the table whose rows the map alone shows
  int plotObserver_ = 0;
  bool bandClassPending_ = false;
  bool closed_ = false;
};

// Where the statistics window keeps its geometry and whether it is docked, in the settings.
inline constexpr const char* kStatsWindowSection = "Statistics Window";

}  // namespace tolvane
