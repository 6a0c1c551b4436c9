#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <string>

#include "shell/MenuTree.h"
#include "shell/Session.h"
#include "windows/MapPicture.h"

class QAction;
class QLabel;
class QMenu;

namespace tolvane {

// frmMain: the menu bar and the visible map, built from the menu table (shell/MenuTree.h). Menu clicks go to
// `onCommand` with the item's id; check marks and enabled states show the engine's MenuItem objects.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(Session& session);

  std::function<void(MenuId id)> onCommand;
  // A log file dropped on the window (a name ending in .adi or .adif, any letter case).
  std::function<void(const std::string& path)> onLogDropped;
  // The unload event; the window closes after it.
  std::function<void()> onUnload;
  // Resizes of a window that is not minimized, and changes into and out of the minimized state.
  std::function<void()> onResized;
  std::function<void(bool minimized)> onMinimizedChanged;

  QAction* Action(MenuId id) const;
  QMenu* Menu(MenuId id) const;
  MapPicture* Picture() const { return picture_; }
  // Client area between the menu bar and the status line, in pixels.
  QSize ClientSize() const;
  // The status line under the map (where the pointer is); empty text clears it.
  void ShowPointerPosition(const std::string& text);
  QLabel* PointerLine() const { return pointerLine_; }
  // Disables or enables the exclusive commands while long work runs.
  void SetLongWorkRunning(bool running);
  // Copies the window's frame into the session (twips).
  void StoreFrame();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  MenuItem* StateOf(const MenuEntry& entry);

  Session& session_;
  MapPicture* picture_;
  QLabel* pointerLine_;
  std::map<MenuId, QAction*> actions_;
  std::map<MenuId, QMenu*> menus_;
  bool unloaded_ = false;
  bool longWork_ = false;
};

}  // namespace tolvane
