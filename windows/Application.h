#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "export/GoogleMapOptions.h"
#include "platform/qt/QtToolkit.h"
#include "shell/LiveMapRunner.h"
#include "shell/Session.h"
#include "windows/MainWindow.h"

namespace tolvane {

class ProgressDialog;

// The window program: the main window, its companion windows and the command dispatcher, around one Session.
class Application : public QObject {
  Q_OBJECT
 public:
  Application(Session& session, QtToolkit& toolkit);
  ~Application() override;

  Session& GetSession() { return session_; }
  // The Google Map Options: read at start-up, changed by their window, read by each export.
  GoogleOptionsDialog& GoogleOptions() { return googleOptions_; }
  QtToolkit& Toolkit() { return toolkit_; }
  MainWindow& Main() { return *main_; }
  LiveMapRunner& Live() { return *live_; }

  // Commands by menu id. An exclusive command (shell/MenuTree.h) that arrives while another one runs is
  // refused.
  void RegisterCommand(MenuId id, std::function<void()> command);
  void RunCommand(MenuId id);
  // True while an exclusive command runs or the engine is in the middle of long work started elsewhere (a
  // timer tick that rebuilds a missing base map, a colour button that rebuilds the map, a resize that draws
  // meridians).
  bool LongWorkRunning() const { return exclusiveDepth_ > 0 || session_.running != LongWork::None; }
  // A tick of the base-map refresh timer. One that arrives while long work runs is dropped: it would wipe a
  // pass's markers or the canvas a build draws on, and the next tick comes a minute later.
  void BaseMapRefreshTick();

  // Runs the start-up sequence and shows the main window; a log named here (the command line) is loaded
  // once the window shows.
  // False when the program ends instead (the first start's home station dialog was left by Exit).
  bool Start(const std::string& log = {});
  // Makes the log current and plots it (shell's LoadLogFile): the command line, a drop, Recent Logs, a second
  // start. A log that arrives while long work runs waits for the end of that work; a later one replaces it.
  void LoadLog(const std::string& path);
  // A second start handed this log over (empty: none): the main window comes to the front and loads it.
  void TakeHandOver(const std::string& log);

  // How long the window's size must stay still before the map is drawn again at that size; until then a
  // resize stretches the last picture.
  static constexpr int kResizeSettleMs = 200;
  // [Globals] key of the main window's place (shell/WindowPlace.h).
  static constexpr const char* kWindowPlaceKey = "WindowPlace";

  // The statistics window and the other companion windows hook in here (see CompanionWiring).
  std::function<bool()> statsVisible;
  std::function<void(bool minimized)> onMainMinimized;

 private:
  void InstallHooks();
  void ResizeNormal();
  // A resize by the window system (the user dragging the frame): laid out at once with the last picture
  // stretched, and drawn at the new size once the size has settled.
  void ResizedByWindowSystem();
  // Gives the first window the saved place, or the projection's size, on a screen it fits.
  void PlaceFirstWindow();
  void Unload();
  // Greys the exclusive menu items while long work runs, also long work that no exclusive command started.
  void SyncLongWorkMenus();
  // The engine's title of the map shown, and the name of the current log after it.
  void ShowTitle();
  // Runs a command, one at a time when it is exclusive.
  void RunGuarded(bool exclusive, const std::function<void()>& command);

  Session& session_;
  GoogleOptionsDialog googleOptions_;
  QtToolkit& toolkit_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<LiveMapRunner> live_;
  ProgressDialog* progress_ = nullptr;
  QTimer baseMapRefreshTimer_;
  QTimer grayLineTimer_;
  QTimer resizeSettle_;
  bool menusGreyed_ = false;
  int runningObserver_ = 0;  // greys the menus while long work runs
  std::map<MenuId, std::function<void()>> commands_;
  int exclusiveDepth_ = 0;
  QSize firstSize_;  // the window size start-up asked for (used when no place was saved)
  std::string waitingLog_;
  std::string engineTitle_;
  bool started_ = false;
  bool screenWatched_ = false;
};

// Registers the engine's menu commands (log, view, export, base map) and the companion windows' commands.
void RegisterEngineCommands(Application& app);
void RegisterCompanionWindows(Application& app);

}  // namespace tolvane
