/*
 * Ties each widget to a control object through an observer that copies the control's state into
 * the widget, once at binding and again at each notification. For check boxes and radio buttons
 * the toggled signal carries the user's change back to the control. The observers hold the control
 * by reference, and the widget's destruction removes them from it, so a control must outlive the
 * widgets bound to it.
 */
#include "windows/Bindings.h"

#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>

#include "platform/qt/QtToolkit.h"

namespace tolvane {

// Carries state to the action only: a click on it is not passed to the item here.
void Bind(QAction* action, MenuItem& item) {
  QPointer<QAction> a(action);
  auto show = [a, &item] {
    if (!a) return;
    const QSignalBlocker block(a);
    a->setChecked(item.Checked());
    a->setEnabled(item.Enabled());
  };
  const int id = item.AddObserver(show);
  QObject::connect(action, &QObject::destroyed, [&item, id] { item.RemoveObserver(id); });
  show();
}

void Bind(QCheckBox* box, CheckBox& control) {
  QPointer<QCheckBox> b(box);
  auto show = [b, &control] {
    if (!b) return;
    // Without the blocker, setChecked would emit toggled and write the value back into the control
    // that is just being shown.
    const QSignalBlocker block(b);
    b->setChecked(control.IsSet());
  };
  const int id = control.AddObserver(show);
  QObject::connect(box, &QObject::destroyed, [&control, id] { control.RemoveObserver(id); });
  show();
  // Every change of the box, not only a click: the keyboard and an accessibility action toggle without one.
  QObject::connect(box, &QCheckBox::toggled, box,
                   [&control](bool checked) { control.SetValue(checked ? 1 : 0); });
}

void Bind(const std::vector<QCheckBox*>& boxes, CheckGroup& group) {
  std::vector<QPointer<QCheckBox>> guarded(boxes.begin(), boxes.end());
  auto show = [guarded, &group] {
    // Stops at the shorter of the two: with 12 boxes and a group of 10, only boxes 0 to 9 are set.
    for (int i = 0; i < group.Count() && i < static_cast<int>(guarded.size()); ++i) {
      if (!guarded[static_cast<size_t>(i)]) continue;
      const QSignalBlocker block(guarded[static_cast<size_t>(i)]);
      guarded[static_cast<size_t>(i)]->setChecked(group.IsSet(i));
    }
  };
  const int id = group.AddObserver(show);
  // One observer serves the whole list and goes with the first box. Boxes destroyed before it are
  // skipped through their QPointer.
  if (!boxes.empty())
    QObject::connect(boxes.front(), &QObject::destroyed, [&group, id] { group.RemoveObserver(id); });
  show();
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    QObject::connect(
        boxes[static_cast<size_t>(i)], &QCheckBox::toggled, boxes[static_cast<size_t>(i)],
        [&group, i, show](bool checked) {
          group.SetValue(i, checked ? 1 : 0);
          show();  // a click the group rule refused (OFF unticked directly) shows the box as it is
        });
  }
}

void Bind(const std::vector<QRadioButton*>& buttons, OptionGroup& group) {
  std::vector<QPointer<QRadioButton>> guarded(buttons.begin(), buttons.end());
  auto show = [guarded, &group] {
    for (int i = 0; i < static_cast<int>(guarded.size()); ++i) {
      QRadioButton* r = guarded[static_cast<size_t>(i)];
      if (!r) continue;
      const QSignalBlocker block(r);
      // Exclusive buttons cannot all be cleared while auto-exclusive is on.
      r->setAutoExclusive(false);
      r->setChecked(group.IsSelected(i));
      // Back on, so that a user's click on one button again clears its siblings.
      r->setAutoExclusive(true);
    }
  };
  const int id = group.AddObserver(show);
  if (!buttons.empty())
    QObject::connect(buttons.front(), &QObject::destroyed, [&group, id] { group.RemoveObserver(id); });
  show();
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    QObject::connect(buttons[static_cast<size_t>(i)], &QRadioButton::toggled, buttons[static_cast<size_t>(i)],
                     [&group, i](bool checked) {
                       // Moving from button 0 to 2 emits toggled twice, false for 0 and true for
                       // 2. Only the true one counts, so Select runs once, with 2.
                       if (checked) group.Select(i);
                     });
  }
}

void Bind(QPlainTextEdit* edit, TextBox& control) {
  QPointer<QPlainTextEdit> e(edit);
  edit->setReadOnly(true);
  auto show = [e, &control] {
    if (!e) return;
    QString text = ToQString(control.Text());
    // "A\r\nB" is shown as "A\nB", one line break for each pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    e->setPlainText(text);
  };
  const int id = control.AddObserver(show);
  QObject::connect(edit, &QObject::destroyed, [&control, id] { control.RemoveObserver(id); });
  show();
}

void ShowColour(QPushButton* button, Colour colour) {
  // name() gives #rrggbb, so red 255, green 128, blue 0 becomes #ff8000 in the style sheet.
  const QColor c(RedOf(colour), GreenOf(colour), BlueOf(colour));
  button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(c.name()));
}

void Bind(QPushButton* button, ColourButton& control) {
  QPointer<QPushButton> b(button);
  auto show = [b, &control] {
    if (b) ShowColour(b, control.BackColour());
  };
  const int id = control.AddObserver(show);
  QObject::connect(button, &QObject::destroyed, [&control, id] { control.RemoveObserver(id); });
  show();
}

}  // namespace tolvane
