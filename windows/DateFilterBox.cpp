/*
 * Shows a date choice in a list and three text fields, and reads it back once it parses. The
 * constructor fills the controls from the given choice. Read builds a fresh choice from them, has
 * DateFilterOf judge it, and hands it out only if no problem comes back. Both directions rest on
 * the list's index, so the entries must keep their order.
 */
#include "windows/DateFilterBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <iterator>

#include "platform/qt/QtToolkit.h"

namespace tolvane {

namespace {
// The list's entries: all dates, the presets in their order, then the bounds of the fields.
constexpr int kAllDates = 0;
// With four preset words, say, the presets take entries 1 to 4 and this is 5. The captions must
// match the words in number and order.
constexpr int kBetween = 1 + static_cast<int>(std::size(kDatePresetWords));
}  // namespace

DateFilterBox::DateFilterBox(const DateChoice& shown, QWidget* parent)
    : QGroupBox(QStringLiteral("Dates (UTC)"), parent) {
  setObjectName(QStringLiteral("fraDates"));
  auto* form = new QFormLayout(this);
  preset_ = new QComboBox(this);
  preset_->setObjectName(QStringLiteral("cboDates"));
  preset_->addItem(QStringLiteral("All dates"));
  for (const char* caption : kDatePresetCaptions) preset_->addItem(QString::fromLatin1(caption));
  preset_->addItem(QStringLiteral("From and to below"));
  form->addRow(QStringLiteral("QSOs of:"), preset_);
  const auto field = [this, form](const char* name, const char* label, const std::string& text,
                                  const char* hint) {
    auto* edit = new QLineEdit(ToQString(text), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(QString::fromLatin1(hint));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("YYYY-MM-DDTHH:MMZ")) + 24);
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
  };
  from_ = field("txtDateFrom", "From:", shown.from, "YYYY-MM-DD[THH:MMZ]");
  to_ = field("txtDateTo", "To:", shown.to, "YYYY-MM-DD[THH:MMZ]");
  hours_ = field("txtDateHours", "Hours:", shown.hours, "HH-HH, e.g. 22-02");
  to_->setToolTip(QStringLiteral("a date alone takes in the whole of that day"));
  hours_->setToolTip(QStringLiteral("UTC hours of the day, with any of the choices above; empty: all day"));

  int index = !shown.from.empty() || !shown.to.empty() ? kBetween : kAllDates;
  // A matching preset word overrides bounds that are also given; an unmatched one leaves the index
  // as it was.
  for (int i = 0; i < static_cast<int>(std::size(kDatePresetWords)); ++i)
    if (shown.preset == kDatePresetWords[i]) index = 1 + i;
  preset_->setCurrentIndex(index);
  connect(preset_, &QComboBox::currentIndexChanged, this, [this] { Enable(); });
  Enable();
}

// Disabled fields keep their text, so bounds typed earlier reappear when the last entry is chosen
// again.
void DateFilterBox::Enable() {
  const bool between = preset_->currentIndex() == kBetween;
  from_->setEnabled(between);
  to_->setEnabled(between);
}

std::optional<std::string> DateFilterBox::Read(DateChoice& choice) const {
  DateChoice c;
  const int index = preset_->currentIndex();
  // Undoes the constructor's 1 + i: entry 3 is word 2.
  if (index > kAllDates && index < kBetween) c.preset = kDatePresetWords[index - 1];
  if (index == kBetween) {
    c.from = from_->text().trimmed().toStdString();
    c.to = to_->text().trimmed().toStdString();
  }
  c.hours = hours_->text().trimmed().toStdString();
  DateTimeFilter unused;
  // The filter is built only for the verdict. On a problem the caller's choice stays untouched.
  if (auto problem = DateFilterOf(c, UtcNow(), unused)) return problem;
  choice = c;
  return std::nullopt;
}

}  // namespace tolvane
