#pragma once

#include <QWidget>

#include "shell/Session.h"

class QPlainTextEdit;

// The Awards page of the statistics window: each award's worked / confirmed / total ("WAZ 38 / 35 of 40")
// with the confirmations it accepts, the band-by-band table and what is still needed, counted over the log
// plotted with the filter of the map shown. Counted again whenever the page is shown and the log or the
// options changed.
namespace tolvane {

class AwardsPage : public QWidget {
 public:
  AwardsPage(Session& session, QWidget* parent);
  // Counts (where the counts are stale) and shows them, or why they cannot be counted.
  void Refresh();
  QString Text() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Session& session_;
  QPlainTextEdit* text_;
};

}  // namespace tolvane
