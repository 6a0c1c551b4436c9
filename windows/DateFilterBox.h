#pragma once

#include <QGroupBox>
#include <optional>
#include <string>

#include "loginput/DateChoice.h"

class QComboBox;
class QLineEdit;

namespace tolvane {

// The date and time filter of a map's options: all dates, a preset, or from and to, and an hour range.
class DateFilterBox : public QGroupBox {
  Q_OBJECT
 public:
  DateFilterBox(const DateChoice& shown, QWidget* parent);
  // The choice the controls hold, or why it does not read (the dialog then stays open to correct it).
  std::optional<std::string> Read(DateChoice& choice) const;

 private:
  void Enable();

  QComboBox* preset_ = nullptr;
  QLineEdit *from_ = nullptr, *to_ = nullptr, *hours_ = nullptr;
};

}  // namespace tolvane
