#include "windows/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolTip>
#include <QUrl>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"
#include "shell/MenuTree.h"
#include "shell/StartUp.h"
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
  setAcceptDrops(true);
  BuildMenus();
  // The menu bar shows no shortcut beside its own commands and no tips of its own: the tip names the key.
  menuBar()->installEventFilter(this);
}

MenuItem* MainWindow::StateOf(const MenuEntry& entry) {
  return entry.state ? &(session_.menus.*entry.state) : nullptr;
}

void MainWindow::BuildMenus() {
  std::vector<QMenu*> parents;  // parents[level - 1] is the menu that holds items of level + 1
  for (const MenuEntry& e : MainMenuTree()) {
    parents.resize(static_cast<size_t>(e.level - 1));
    const QString caption = ToQString(CaptionWithMnemonic(e));
    const QString objectName = QString::fromLatin1(e.name);
    MenuItem* state = StateOf(e);
    if (e.kind == MenuEntry::Kind::Submenu) {
      QMenu* menu = e.level == 1 ? menuBar()->addMenu(caption) : parents.back()->addMenu(caption);
      menu->setObjectName(objectName);
      menus_[e.id] = menu;
      if (state) {
        QPointer<QMenu> guarded(menu);
        auto show = [guarded, state] {
          if (guarded) guarded->setEnabled(state->Enabled());
        };
        state->AddObserver(show);
        show();
      }
      parents.push_back(menu);
      continue;
    }
    if (e.kind == MenuEntry::Kind::Separator) {
      QAction* sep = parents.back()->addSeparator();
      sep->setObjectName(objectName);
      continue;
    }
    QAction* action = e.level == 1 ? menuBar()->addAction(caption) : parents.back()->addAction(caption);
    action->setObjectName(objectName);
    actions_[e.id] = action;
    if (e.shortcut) {
      const QKeySequence keys(QString::fromLatin1(e.shortcut), QKeySequence::PortableText);
      action->setShortcut(keys);
      if (e.level == 1) {
        const QString tip =
            ToQString(e.caption) + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')';
        action->setToolTip(tip);
        action->setStatusTip(tip);
      }
    }
    if (e.kind == MenuEntry::Kind::CheckItem) {
      action->setCheckable(true);
      if (state) {
        Bind(action, *state);
        // The binding shows the item's own enabled state at every change of the item; long work greys the
        // exclusive ones on top of it.
        if (e.exclusive) {
          QPointer<QAction> guarded(action);
          const int observer = state->AddObserver([this, guarded] {
            if (guarded && longWork_) guarded->setEnabled(false);
          });
          connect(action, &QObject::destroyed, [state, observer] { state->RemoveObserver(observer); });
        }
      }
    }
    const MenuId id = e.id;
    connect(action, &QAction::triggered, this, [this, id, state, action] {
      // The check mark is the engine's to set: undo Qt's own toggle before the command decides.
      if (state) {
        const QSignalBlocker block(action);
        action->setChecked(state->Checked());
      }
      if (onCommand) onCommand(id);
    });
  }
}

QAction* MainWindow::Action(MenuId id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::Menu(MenuId id) const {
  const auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : it->second;
}

QSize MainWindow::ClientSize() const {
  // From the window's own size rather than the central widget's, which is laid out only once the window
  // shows; less a pane docked beside the map (the statistics window), which is laid out by then.
  int width = this->width();
  for (const QDockWidget* pane : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
    if (pane->isVisible() && !pane->isFloating()) width = std::min(width, centralWidget()->width());
  return QSize(width,
               std::max(0, height() - menuBar()->sizeHint().height() - statusBar()->sizeHint().height()));
}

void MainWindow::ShowPointerPosition(const std::string& text) {
  pointerLine_->setText(ToQString(text));
}

void MainWindow::SetLongWorkRunning(bool running) {
  longWork_ = running;
  for (const auto& [id, action] : actions_) {
    const MenuEntry& e = MenuEntryOf(id);
    if (!e.exclusive) continue;
    const MenuItem* state = StateOf(e);
    action->setEnabled(!running && (!state || state->Enabled()));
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
  // Normal, maximized and full screen alike lay the map out on the new client area; a minimized window keeps
  // its map.
  if (windowState() & Qt::WindowMinimized) return;
  if (onResized) onResized();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  StoreFrame();
}

namespace {

// The first local file of a drag that names a log; empty when there is none.
std::string DroppedLog(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const std::string path = url.toLocalFile().toLocal8Bit().toStdString();
    if (IsAdifLogName(path)) return path;
  }
  return {};
}

}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menuBar() && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QAction* action = menuBar()->actionAt(help->pos());
    if (action && !action->menu() && !action->shortcut().isEmpty()) {
      QToolTip::showText(help->globalPos(), action->toolTip(), menuBar(), menuBar()->actionGeometry(action));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedLog(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::string path = DroppedLog(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  // The source of the drag waits for the drop to return: the log is loaded after it.
  QMetaObject::invokeMethod(
      this,
      [this, path] {
        if (onLogDropped) onLogDropped(path);
      },
      Qt::QueuedConnection);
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
