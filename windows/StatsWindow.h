#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <array>
#include <functional>

#include "shell/Session.h"
#include "stats/MapStats.h"

class QButtonGroup;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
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

// frmMapStats, "Tolvane Stats": six pages behind a tab strip whose tabs wrap onto as many rows as the narrow
// window needs (a page tab list to assistive technology, turned with Ctrl+Tab, Ctrl+Shift+Tab and the arrow
// keys on the focused tab), the class lists, the summary and the calls without position, the filter summary,
// and the seven colour buttons on the Key page. The lists and colours are the Session's, the filter summary
// the window's own; while it lives, the Apply of a map options dialog shows in its summary.
class StatsWindow : public QWidget {
  Q_OBJECT
 public:
  // `longWorkRunning` tells whether a long command runs (the colour buttons do nothing then).
  StatsWindow(Session& session, std::function<bool()> longWorkRunning, QWidget* parent);
  ~StatsWindow() override;

  // Called when the window closes (it is then deleted; the next use loads a new one).
  std::function<void()> onClosed;

  int CurrentPage() const;
  void ShowPage(int page);
  QToolButton* Tab(int page) const { return tabs_[static_cast<size_t>(page)]; }
  // The width of the window before the user widens it, in pixels (2030 twips).
  static int DefaultWidth();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ShellHooks::showAppliedFilters while this window lives.
  struct AppliedFiltersSink {
    StatsWindow* window;
    void operator()(const char* section, const FilterOptionSet& boxes) const;
  };
  QListView* MakeList(ListControl& control, QWidget* page, bool showWholeLines);
  void LayOut();
  // The page `step` tabs on from the one in front, round the ends.
  void StepPage(int step);

  Session& session_;
  StatsFilterSummary filters_;
  std::function<bool()> longWorkRunning_;
  QWidget* tabStrip_;
  QWidget* tabList_;
  std::array<QToolButton*, 6> tabs_{};
  QButtonGroup* tabGroup_;
  QStackedWidget* pages_;
  std::array<QWidget*, 6> page_{};
  QListView* lstConfirmed_;
  QListView* lstWorked_;
  QListView* lstHeard_;
  QListView* lstStats_;
  QListView* lstPfxNotPlotted_;
  QLabel* lblPfxNotPlotted_;
  QPlainTextEdit* txtBand_;
  QPlainTextEdit* txtMode_;
  QPlainTextEdit* txtIOTA_;
  bool closed_ = false;
};

}  // namespace tolvane
