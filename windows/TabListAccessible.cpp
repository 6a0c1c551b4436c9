/*
 * Makes Qt report chosen widgets to assistive technology as a page tab list and its page tabs. The
 * two Mark functions only tag a widget with a dynamic property; when Qt asks for the widget's
 * interface, Factory reads the tag and returns the matching class, or null so that Qt tries its
 * other factories. Mark a widget before its interface is first queried, since Qt keeps the
 * interface it has made.
 */
#include "windows/TabListAccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace tolvane {

namespace {

const char* const kRoleProperty = "tolvaneAccessibleRole";

class PageTabListAccessible : public QAccessibleWidget {
 public:
  explicit PageTabListAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::PageTabList) {}
};

class PageTabAccessible : public QAccessibleWidget {
 public:
  explicit PageTabAccessible(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::PageTab) {
    addControllingSignal(QStringLiteral("toggled(bool)"));
  }
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString own = Button()->accessibleName();
      // An accessible name set on the button wins; otherwise the caption is read without its
      // mnemonic mark, so "&Key" becomes "Key".
      return own.isEmpty() ? Button()->text().remove(QLatin1Char('&')) : own;
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectable = true;
    s.selected = Button()->isChecked();
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction() && Button()->isEnabled()) Button()->click();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QString role = object->property(kRoleProperty).toString();
  if (role == QLatin1String("pagetablist")) return new PageTabListAccessible(static_cast<QWidget*>(object));
  if (role == QLatin1String("pagetab")) {
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return new PageTabAccessible(button);
  }
  return nullptr;
}

void InstallFactoryOnce() {
  // Qt keeps every factory it is given, so the static initialiser adds this one on the first call
  // and later calls do nothing.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace

void MarkAsPageTabList(QWidget* container) {
  InstallFactoryOnce();
  container->setProperty(kRoleProperty, QStringLiteral("pagetablist"));
}

void MarkAsPageTab(QAbstractButton* tab) {
  InstallFactoryOnce();
  tab->setProperty(kRoleProperty, QStringLiteral("pagetab"));
  // The old and the new tab of a switch both change their selected state.
  QObject::connect(tab, &QAbstractButton::toggled, tab, [tab] {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
  });
}

}  // namespace tolvane
