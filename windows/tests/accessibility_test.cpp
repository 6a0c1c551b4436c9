// What assistive technology reads from the windows: the statistics window's tabs as a page tab list, and a
// name on every control of the dialogs and the statistics window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/qt/QtToolkit.h"
#include "shell/Settings.h"
#include "stats/MapStats.h"
#include "stats/QsoTable.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/SessionFolder.h"
#include "windows/AboutWindow.h"
#include "windows/GoogleOptionsWindow.h"
#include "windows/HomeStationWindow.h"
#include "windows/MapOptionsWindow.h"
#include "windows/StatsWindow.h"

namespace tolvane {
namespace {

struct Fixture : testing::SessionFolder<QtToolkit> {
  Fixture() {
    LoadSettings(session);
    SetUpMapSurfaces(session);
    ShowProjection(session, AzimuthalMap());
  }
};

QAccessibleInterface* Accessible(QObject* o) {
  return QAccessible::queryAccessibleInterface(o);
}

// The six tab children of the list, in order, and which of them is marked selected.
struct TabsSeen {
  QAccessible::Role listRole = QAccessible::NoRole;
  std::vector<std::string> names;
  std::vector<QAccessible::Role> roles;
  int selected = -1, selectedCount = 0;
};

TabsSeen ReadTabs(StatsWindow& w) {
  TabsSeen seen;
  QAccessibleInterface* tab = Accessible(w.Tab(0));
  QAccessibleInterface* list = tab ? tab->parent() : nullptr;
  if (!list) return seen;
  seen.listRole = list->role();
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* child = list->child(i);
    seen.names.push_back(child->text(QAccessible::Name).toStdString());
    seen.roles.push_back(child->role());
    if (child->state().selected) {
      seen.selected = i;
      ++seen.selectedCount;
    }
  }
  return seen;
}

TEST(StatsTabsAccessibility, APageTabListOfSixTabsTheFrontOneSelectedTurnedByTheKeyboard) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  TabsSeen seen = ReadTabs(w);
  EXPECT_EQ(seen.listRole, QAccessible::PageTabList);
  EXPECT_EQ(seen.names,
            (std::vector<std::string>{"Confirmed", "Stats", "Heard", "Filters", "Worked", "Key"}));
  EXPECT_EQ(seen.roles, std::vector<QAccessible::Role>(6, QAccessible::PageTab));
  EXPECT_EQ(seen.selected, 0);
  EXPECT_EQ(seen.selectedCount, 1);

  // From a list on the page: Ctrl+Tab and Ctrl+Shift+Tab, round the ends.
  QWidget* list = w.findChild<QWidget*>(QStringLiteral("lstConfirmed"));
  list->setFocus();
  struct Step {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    int page;
  } const steps[] = {
      {Qt::ControlModifier, Qt::Key_Tab, 1},
      {Qt::ControlModifier, Qt::Key_Tab, 2},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 1},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 0},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 5},
      {Qt::ControlModifier, Qt::Key_Tab, 0},
  };
  for (const Step& s : steps) {
    QTest::keyClick(QApplication::focusWidget(), s.key, s.modifiers);
    EXPECT_EQ(w.CurrentPage(), s.page);
    EXPECT_EQ(ReadTabs(w).selected, s.page);
  }

  // The arrow keys on the focused tab; the focus goes with the tab.
  w.Tab(0)->setFocus();
  const std::pair<Qt::Key, int> arrows[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Left, 1},
                                            {Qt::Key_Up, 0},    {Qt::Key_Left, 5}, {Qt::Key_Home, 0},
                                            {Qt::Key_End, 5},   {Qt::Key_Right, 0}};
  for (const auto& [key, page] : arrows) {
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(w.CurrentPage(), page);
    EXPECT_EQ(QApplication::focusWidget(), w.Tab(page));
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("fraTab(%1)").arg(page))->isVisible());
  }

  // The press action of a tab brings its page to the front, as a click does.
  QAccessibleInterface* heard = Accessible(w.Tab(2));
  ASSERT_NE(heard->actionInterface(), nullptr);
  heard->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(w.CurrentPage(), 2);
  EXPECT_TRUE(heard->state().selected);
}

// Every control the keyboard can reach has a name that a screen reader can say.
TEST(ControlsAccessibility, EveryControlOfTheDialogsAndTheStatisticsWindowHasAName) {
  Fixture f;
  GoogleOptionsDialog googleOptions;
  std::vector<std::unique_ptr<QWidget>> windows;
  windows.emplace_back(new StatsWindow(f.session, {}, nullptr));
  windows.emplace_back(new HomeStationWindow(f.session, nullptr));
  windows.emplace_back(new MapOptionsWindow(f.session, f.session.gcOptions, nullptr));
  windows.emplace_back(new MapOptionsWindow(f.session, f.session.mcOptions, nullptr));
  windows.emplace_back(
      new GoogleOptionsWindow(googleOptions, f.session.positionsFrom, f.session.settings, nullptr));
  windows.emplace_back(new AboutWindow(f.session, nullptr));
  for (auto& window : windows) {
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    SCOPED_TRACE(window->objectName().toStdString());
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->focusPolicy() == Qt::NoFocus || w->focusProxy() ||
          qobject_cast<QWidget*>(w->parent()) == nullptr)
        continue;
      // The viewport of a list or a text box is a part of it, not a control of its own.
      if (w->objectName() == QLatin1String("qt_scrollarea_viewport")) continue;
      ++controls;
      QAccessibleInterface* a = Accessible(w);
      ASSERT_NE(a, nullptr);
      EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
          << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_GT(controls, 1);
  }
}

// What a screen reader does through AT-SPI: the accessible action of a check box and of an option button of
// Plot Options (the bridge calls these very actions), then Apply; the dialog opened again shows the new
// values.
TEST(AccessibleActions, ACheckBoxAndAnOptionButtonToggledByTheirActionAreAppliedAndShownOnReopening) {
  Fixture f;
  const auto open = [&f] {
    auto* dialog = new MapOptionsWindow(f.session, f.session.gcOptions, nullptr);
    dialog->show();
    return dialog;
  };
  const auto child = [](QWidget* dialog, const char* name) {
    QAbstractButton* b = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  const auto act = [](QAbstractButton* button) {
    QAccessibleInterface* a = Accessible(button);
    ASSERT_NE(a, nullptr);
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    ASSERT_FALSE(names.isEmpty());
    // The first action is the one a screen reader's "activate" and AT-SPI's doAction(0) run.
    actions->doAction(names.front());
  };

  QWidget* dialog = open();
  QAbstractButton* country = child(dialog, "chkCountry");
  QAbstractButton* thick = child(dialog, "optLine3");
  ASSERT_TRUE(country && thick);
  const bool countryBefore = country->isChecked();
  ASSERT_FALSE(thick->isChecked());
  act(country);
  act(thick);
  EXPECT_NE(country->isChecked(), countryBefore);
  EXPECT_TRUE(thick->isChecked());
  EXPECT_EQ(f.session.gcOptions.chkCountry.IsSet(), !countryBefore) << "the engine did not hear the action";
  EXPECT_TRUE(f.session.gcOptions.line.IsSelected(2));
  child(dialog, "cmdApply")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  QWidget* again = open();
  EXPECT_EQ(child(again, "chkCountry")->isChecked(), !countryBefore);
  EXPECT_TRUE(child(again, "optLine3")->isChecked());
  EXPECT_FALSE(child(again, "optLine1")->isChecked() || child(again, "optLine2")->isChecked());
  again->close();
}

// A class-list row is named by what the table shows (the call first), not by the map position kept in its
// entry.
TEST(AccessibleNames, ClassListItemsAreNamedByTheirVisibleText) {
  Fixture f;
  StatsWindow w(f.session, {}, nullptr);
  w.show();
  ScriptedPlotCanvas canvas;
  f.session.plot.AddQsos(canvas.Then(MapPoint{7355.4337, -1242.8949}).Then(MapPoint{1, 2}),
                         {QsoAt("KL7CT", QsoClass::Confirmed), QsoAt("W1ZZ/P", QsoClass::Confirmed)});
  f.session.stats.lstStats.AddItem("  2 Confirmed");
  QCoreApplication::processEvents();
  const auto names = [](QWidget* list) {
    std::vector<std::string> seen;
    QAccessibleInterface* a = Accessible(list);
    for (int i = 0; a && i < a->childCount(); ++i)
      if (QAccessibleInterface* item = a->child(i); item && item->role() == QAccessible::ListItem)
        seen.push_back(item->text(QAccessible::Name).toStdString());
    return seen;
  };
  // The class list is a table: its rows' first cells are the calls, and no cell holds the map position.
  std::vector<std::string> calls;
  QAccessibleInterface* table = Accessible(w.findChild<QTableView*>(QStringLiteral("lstConfirmed")));
  ASSERT_NE(table, nullptr);
  int cells = 0;
  for (int i = 0; i < table->childCount(); ++i)
    if (QAccessibleInterface* cell = table->child(i); cell && cell->role() == QAccessible::Cell) {
      const std::string text = cell->text(QAccessible::Name).toStdString();
      EXPECT_EQ(text.find('|'), std::string::npos) << text;
      if (cells++ % kQsoColumnCount == 0) calls.push_back(text);
    }
  EXPECT_EQ(calls, (std::vector<std::string>{"KL7CT", "W1ZZ/P"}));
  EXPECT_EQ(names(w.findChild<QListView*>(QStringLiteral("lstStats"))),
            std::vector<std::string>{"  2 Confirmed"});
}

}  // namespace
}  // namespace tolvane
