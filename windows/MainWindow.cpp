#include "windows/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"
#include "shell/MenuTree.h"
#include "windows/Bindings.h"

namespace tolvane {

MainWindow::MainWindow(Session& session) : session_(session) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  picture_ = new MapPicture(session_, this);
  setCentralWidget(picture_);
  pointerLine_ = new QLabel(this);
  pointerLine_->setObjectName(QStringLiteral("lblPointerPosition"));
  statusBar()->addWidget(pointerLine_, 1);
  statusBar()->setSizeGripEnabled(false);
  BuildMenus();
}

MenuItem* MainWindow::ModelOf(const std::string& name) {
  MainMenus& m = session_.menus;
  for (MenuItem* item :
       {&m.mnuGreatCircle, &m.mnuMiller, &m.mnuTopo, &m.mnuShowMe, &m.mnuMeridian, &m.mnuCompass,
        &m.mnuShowCompass, &m.mnuBoldCompass, &m.mnuLightCompass, &m.mnu15Degrees, &m.mnu45Degrees})
    if (item->Name() == name) return item;
  OperatingAidsState& a = session_.aids;
  for (MenuItem* item : {&a.mnuGrayLine, &a.mnuLongPath, &a.mnuDistanceRings, &a.mnuGridSquares, &a.mnuMiles})
    if (item->Name() == name) return item;
  return nullptr;
}

void MainWindow::BuildMenus() {
  std::vector<QMenu*> parents;  // parents[level - 1] is the menu that holds items of level + 1
  for (const MenuEntry& e : MainMenuTree()) {
    parents.resize(static_cast<size_t>(e.level - 1));
    const QString caption = ToQString(e.caption);
    const std::string name = e.name;
    if (e.kind == MenuEntry::Kind::Submenu) {
      QMenu* menu = e.level == 1 ? menuBar()->addMenu(caption) : parents.back()->addMenu(caption);
      menu->setObjectName(QString::fromLatin1(e.name));
      menus_[name] = menu;
      if (MenuItem* model = ModelOf(name)) {
        QPointer<QMenu> guarded(menu);
        auto show = [guarded, model] {
          if (guarded) guarded->setEnabled(model->Enabled());
        };
        model->AddObserver(show);
        show();
      }
      parents.push_back(menu);
      continue;
    }
    if (e.kind == MenuEntry::Kind::Separator) {
      QAction* sep = parents.back()->addSeparator();
      sep->setObjectName(QString::fromLatin1(e.name));
      continue;
    }
    QAction* action = e.level == 1 ? menuBar()->addAction(caption) : parents.back()->addAction(caption);
    action->setObjectName(QString::fromLatin1(e.name));
    actions_[name] = action;
    if (e.kind == MenuEntry::Kind::CheckItem) {
      action->setCheckable(true);
      if (MenuItem* model = ModelOf(name)) {
        Bind(action, *model);
        // The binding shows the item's own enabled state at every change of the item; long work greys the
        // exclusive ones on top of it.
        if (IsExclusiveCommand(name)) {
          QPointer<QAction> guarded(action);
          const int id = model->AddObserver([this, guarded] {
            if (guarded && longWork_) guarded->setEnabled(false);
          });
          connect(action, &QObject::destroyed, [model, id] { model->RemoveObserver(id); });
        }
      }
    }
    connect(action, &QAction::triggered, this, [this, name, action] {
      // The check mark is the engine's to set: undo Qt's own toggle before the command decides.
      if (MenuItem* model = ModelOf(name)) {
        const QSignalBlocker block(action);
        action->setChecked(model->Checked());
      }
      if (onCommand) onCommand(name);
    });
  }
}

QAction* MainWindow::Action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::Menu(const std::string& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QSize MainWindow::ClientSize() const {
  // From the window's own size rather than the central widget's, which is laid out only once the window
  // shows.
  return QSize(width(),
               std::max(0, height() - menuBar()->sizeHint().height() - statusBar()->sizeHint().height()));
}

void MainWindow::ShowPointerPosition(const std::string& text) {
  pointerLine_->setText(ToQString(text));
}

void MainWindow::SetLongWorkRunning(bool running) {
  longWork_ = running;
  for (const auto& [name, action] : actions_) {
    if (!IsExclusiveCommand(name)) continue;
    const MenuItem* model = ModelOf(name);
    action->setEnabled(!running && (!model || model->Enabled()));
  }
  // Submenus whose items are all exclusive stay open to look at; their items are greyed.
}

void MainWindow::StoreFrame() {
  const QRect f = frameGeometry();
  session_.mainFrame = WindowFrame{PixelsToTwips(f.x()), PixelsToTwips(f.y()), PixelsToTwips(f.width()),
                                   PixelsToTwips(f.height())};
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    unloaded_ = true;
    if (onUnload) onUnload();
  }
  event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  StoreFrame();
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (onResizeNormal) onResizeNormal();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  StoreFrame();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
  const bool minimized = windowState() & Qt::WindowMinimized;
  if (wasMinimized != minimized && onMinimizedChanged) onMinimizedChanged(minimized);
}

}  // namespace tolvane
