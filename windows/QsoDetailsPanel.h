#pragma once

#include <QDockWidget>
#include <cstdint>
#include <vector>

#include "shell/Session.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace tolvane {

// The details of picked QSOs, docked beside the map ("QsoDetails"): a list of the QSOs picked (when there
// are several), and for the one chosen there what the map made of it (class, placement, distance,
// bearings) and every field its record in the log gives; "Draw Path" draws the path to it.
class QsoDetailsPanel : public QDockWidget {
  Q_OBJECT
 public:
  QsoDetailsPanel(Session& session, QWidget* parent);
  // Shows these QSOs of the plot model (indexes), the first one chosen.
  void ShowQsos(const std::vector<std::uint32_t>& qsos);
  // The QSOs shown (indexes into the plot model).
  const std::vector<std::uint32_t>& Qsos() const { return qsos_; }

 private:
  void ShowChosen(int row);
  Session& session_;
  std::vector<std::uint32_t> qsos_;
  QLabel* heading_;
  QListWidget* picked_;
  QTableWidget* fields_;
  QLabel* note_;
  QPushButton* drawPath_;
};

}  // namespace tolvane
