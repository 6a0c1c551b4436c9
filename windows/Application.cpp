#include "windows/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "map/MapView.h"
#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"
#include "shell/LiveMapCommands.h"
#include "shell/LogCommands.h"
#include "shell/MenuTree.h"
#include "shell/StartUp.h"
#include "shell/WindowPlace.h"
#include "windows/HomeStationWindow.h"
#include "windows/PointerWiring.h"
#include "windows/ProgressDialog.h"
#include "windows/RecentLogsMenu.h"
#include "windows/ReplayBar.h"
#include "windows/ZoomGestures.h"

namespace tolvane {

Application::Application(Session& session, QtToolkit& toolkit) : session_(session), toolkit_(toolkit) {
  main_ = std::make_unique<MainWindow>(session_);
  toolkit_.SetParentWindow(main_.get());
  progress_ = new ProgressDialog(session_, main_.get());
  live_ = std::make_unique<LiveMapRunner>(session_);
  main_->onCommand = [this](MenuId id) { RunCommand(id); };
  main_->onLogDropped = [this](const std::string& path) { LoadLog(path); };
  if (QMenu* recent = main_->Menu(MenuId::RecentLogs))
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
      FillRecentLogsMenu(recent, session_.settings, LongWorkRunning(),
                         [this](const std::string& log) { LoadLog(log); });
    });
  main_->onResized = [this] { ResizedByWindowSystem(); };
  // The window draws its map at the size shown rather than stretching the canvas.
  session_.layers.shownBaseMap.enabled = true;
  resizeSettle_.setSingleShot(true);
  resizeSettle_.setInterval(kResizeSettleMs);
  connect(&resizeSettle_, &QTimer::timeout, this, [this] {
    // Long work draws on the picture (a pass's markers): the map waits for its end.
    if (LongWorkRunning()) {
      resizeSettle_.start();
      return;
    }
    const ShownBaseMap& shown = session_.layers.shownBaseMap;
    if (shown.stretched || session_.visibleMap.DeviceScale() != main_->Picture()->devicePixelRatioF())
      ResizeNormal();
  });
  main_->onUnload = [this] { Unload(); };
  main_->onMinimizedChanged = [this](bool minimized) {
    if (onMainMinimized) onMainMinimized(minimized);
  };
  // The base-map refresh timer: the reload, every 60 s while enabled; a tick that arrives while long work
  // runs waits for the next one (it would wipe a pass's markers in mid-draw).
  baseMapRefreshTimer_.setInterval(session_.baseMapRefreshTimer.IntervalMs());
  session_.baseMapRefreshTimer.AddObserver([this] {
    if (session_.baseMapRefreshTimer.Enabled())
      baseMapRefreshTimer_.start();
    else
      baseMapRefreshTimer_.stop();
  });
  connect(&baseMapRefreshTimer_, &QTimer::timeout, this, [this] { BaseMapRefreshTick(); });
  // The gray line's own minute; a tick during long work waits for the next one, like the base-map refresh's.
  grayLineTimer_.setInterval(session_.aids.grayLineTimer.IntervalMs());
  const auto syncGrayLine = [this] {
    if (session_.aids.grayLineTimer.Enabled())
      grayLineTimer_.start();
    else
      grayLineTimer_.stop();
  };
  session_.aids.grayLineTimer.AddObserver(syncGrayLine);
  syncGrayLine();
  connect(&grayLineTimer_, &QTimer::timeout, this, [this] {
    if (!LongWorkRunning()) session_.aids.grayLineTimer.Tick();
  });
  session_.aids.grayLineTimer.SetTickHandler([this] { GrayLineTimer_Tick(session_); });
  // Long work that no exclusive command started runs inside the handler that started it: the menu greys
  // when it starts and is enabled again when it ends.
  runningObserver_ = session_.running.AddObserver([this] { SyncLongWorkMenus(); });
  session_.baseMapRefreshTimer.SetTickHandler([this] { ReloadBaseMap(session_); });
  InstallHooks();
  RegisterEngineCommands(*this);
  RegisterCompanionWindows(*this);
  RegisterReplay(*this);
  InstallZoomGestures(*this);
  RegisterPointerPicking(*this);
}

Application::~Application() {
  session_.running.RemoveObserver(runningObserver_);
}

void Application::RegisterCommand(MenuId id, std::function<void()> command) {
  commands_[id] = std::move(command);
}

void Application::BaseMapRefreshTick() {
  if (LongWorkRunning()) return;
  session_.baseMapRefreshTimer.Tick();
  SyncLongWorkMenus();
}

void Application::SyncLongWorkMenus() {
  const bool grey = LongWorkRunning();
  if (grey == menusGreyed_) return;
  menusGreyed_ = grey;
  main_->SetLongWorkRunning(grey);
  if (!grey && !waitingLog_.empty())
    QMetaObject::invokeMethod(
        this, [this] { LoadLog(std::exchange(waitingLog_, std::string())); }, Qt::QueuedConnection);
}

void Application::LoadLog(const std::string& path) {
  if (path.empty()) return;
  // Before start-up has ended (a second start while the first-run dialog is open) there is no map to plot on.
  if (!started_ || LongWorkRunning()) {
    waitingLog_ = path;
    return;
  }
  RunGuarded(true, [this, path] { LoadLogFile(session_, path); });
}

void Application::TakeHandOver(const std::string& log) {
  // Back from the task bar in the state it had there (a maximized window stays maximized).
  if (main_->isMinimized())
    main_->setWindowState((main_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  main_->raise();
  main_->activateWindow();
  LoadLog(log);
}

void Application::RunCommand(MenuId id) {
  const auto it = commands_.find(id);
  if (it == commands_.end()) return;
  const auto command = it->second;  // a command may register others
  RunGuarded(IsExclusiveCommand(id), command);
}

void Application::RunGuarded(bool exclusive, const std::function<void()>& command) {
  if (exclusive && LongWorkRunning()) return;
  if (exclusive && ++exclusiveDepth_ == 1) {
    menusGreyed_ = true;
    main_->SetLongWorkRunning(true);
  }
  try {
    command();
  } catch (const ProgramEndRequested&) {
    if (exclusive) --exclusiveDepth_;
    SyncLongWorkMenus();
    main_->close();
    QApplication::exit(3);
    return;
  }
  if (exclusive) --exclusiveDepth_;
  SyncLongWorkMenus();
  ShowTitle();  // the command may have chosen another log
}

void Application::ShowTitle() {
  QString title = ToQString(engineTitle_.empty() ? std::string(kProgramTitle) : engineTitle_);
  if (!session_.AdifFileName.empty())
    title +=
        QStringLiteral(" - ") + QFileInfo(QString::fromLocal8Bit(session_.AdifFileName.c_str())).fileName();
  if (main_->windowTitle() != title) main_->setWindowTitle(title);
}

void Application::InstallHooks() {
  ShellHooks& h = session_.hooks;
  h.layoutMainWindow = [this] { ResizeNormal(); };
  h.setMainWindowTitle = [this](const std::string& t) {
    engineTitle_ = t;
    ShowTitle();
  };
  // The program never sizes or moves its own window once it shows: these place the first window only (the
  // size of the projection shown, when no place of the window was saved).
  h.setMainWindowHeight = [this](int twips) {
    const int chrome = main_->height() - main_->ClientSize().height();
    const int height = TwipsToPixels(twips);
    if (!main_->isVisible()) firstSize_ = QSize(std::max(1, height - chrome), height);
  };
  h.setMainWindowWidth = [this](int twips) {
    const int width = TwipsToPixels(twips);
    if (!main_->isVisible()) firstSize_ = QSize(width, std::max(1, width / 2));
  };
  // The window stays shown while the projection switches: hiding it would hand it back to the window manager,
  // which may place it anew and take it out of the maximized state.
  h.setMainWindowVisible = [](bool) {};
  h.centreMainWindow = [] {};
  h.fitWindowToProjection = [this] { ResizeNormal(); };
  h.repaintMap = [this] { main_->Picture()->update(); };
  h.liveMapSettingsChanged = [this] { RestartLiveMap(session_, *live_); };
  h.loadAdif = [this] {
    // A replot from inside another command: that command already holds the exclusive slot.
    const auto it = commands_.find(MenuId::LoadADIF);
    if (it != commands_.end()) it->second();
  };
}

void Application::ResizedByWindowSystem() {
  ShownBaseMap& shown = session_.layers.shownBaseMap;
  shown.deferred = true;
  ResizeNormal();
  shown.deferred = false;
  resizeSettle_.start();
}

void Application::ResizeNormal() {
  RasterSurface& p2 = session_.visibleMap;
  const QSize client = main_->ClientSize();
  if (client.width() <= 0 || client.height() <= 0) return;
  // The map as large as the client area allows, in its projection's shape (the picture centres it).
  const bool square = session_.frame.Facts().shape == PictureShape::Square;
  const PixelRect shown = FitAspect(client.width(), client.height(), square ? 1 : 2, 1);
  // The picture has the screen's own pixels: the size shown times the device pixel ratio.
  const double ratio = main_->Picture()->devicePixelRatioF();
  const auto devicePixels = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
  p2.SetDeviceScale(ratio);
  p2.SetSizePixels(std::max(1, devicePixels(shown.width)), std::max(1, devicePixels(shown.height)));
  RefreshVisibleMap(session_);
  main_->Picture()->update();
  SyncLongWorkMenus();
}

void Application::PlaceFirstWindow() {
  const QList<QScreen*> all = QGuiApplication::screens();
  std::vector<PixelRect> screens;
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    const QRect a = primary->availableGeometry();
    screens.push_back(PixelRect{a.x(), a.y(), a.width(), a.height()});
  }
  for (QScreen* screen : all)
    if (screen != QGuiApplication::primaryScreen()) {
      const QRect a = screen->availableGeometry();
      screens.push_back(PixelRect{a.x(), a.y(), a.width(), a.height()});
    }
  const std::optional<WindowPlace> saved =
      ParseWindowPlace(session_.ReadIniString("Globals", kWindowPlaceKey));
  WindowPlace place;
  if (saved) {
    place = *saved;
  } else {
    // A first start: the projection's window size of the settings.
    const QSize size = firstSize_.isValid() ? firstSize_ : QSize(533, 533);
    place.normal = PixelRect{0, 0, size.width(), size.height()};
    place.normal.x = screens.empty() ? 0 : screens.front().x - 100000;  // on no screen: centred
  }
  // Room for a usual frame and title bar, which the window manager adds outside this rectangle.
  constexpr int kFrame = 4, kTitle = 30;
  place = PlaceOnScreens(place, screens, kFrame, kTitle);
  const PixelRect& r = place.normal;
  main_->setGeometry(r.x, r.y, r.width, r.height);
  if (place.state == WindowPlace::State::Maximized) main_->setWindowState(Qt::WindowMaximized);
  if (place.state == WindowPlace::State::FullScreen) main_->setWindowState(Qt::WindowFullScreen);
}

bool Application::Start(const std::string& log) {
  StartUpWindows windows;
  windows.showHomeStationDialogModal = [this] {
    HomeStationWindow dialog(session_, nullptr);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.exec();
    return dialog.ExitChosen() ? HomeDialogEnd::ExitChosen : HomeDialogEnd::Closed;
  };
  windows.showMainWindow = [this] {
    QCoreApplication::processEvents();
    PlaceFirstWindow();
    main_->show();
    // A screen of another density (the window moved to another monitor): the map in its pixels.
    if (QWindow* window = main_->windowHandle(); window && !screenWatched_) {
      screenWatched_ = true;
      connect(window, &QWindow::screenChanged, this, [this] { resizeSettle_.start(); });
    }
  };
  StartUpOptions options;
  options.googleOptions = &googleOptions_;
  if (RunStartUp(session_, windows, options).programEnds) return false;
  SyncLongWorkMenus();  // a base map built at start-up may have greyed the menu
  StartSavedLiveMap(session_, *live_);
  started_ = true;
  // The command line's log, or one a second start handed over during start-up.
  std::string first = log.empty() ? std::exchange(waitingLog_, std::string()) : log;
  if (!first.empty())
    QMetaObject::invokeMethod(
        this, [this, first] { LoadLog(first); }, Qt::QueuedConnection);
  return true;
}

void Application::Unload() {
  // Closing in the middle of a log pass stops it at the next record instead of leaving it to run on behind
  // a closed window; builds are short and run to their end.
  if (session_.running != LongWork::None) session_.AbortRequested = true;
  live_->Stop();
  // The normal rectangle without the window manager's frame (the one setGeometry gives back), and the state.
  const QRect normal =
      main_->isMaximized() || main_->isFullScreen() ? main_->normalGeometry() : main_->geometry();
  if (normal.isValid() && !main_->isMinimized()) {
    WindowPlace place;
    place.normal = PixelRect{normal.x(), normal.y(), normal.width(), normal.height()};
    if (main_->isMaximized()) place.state = WindowPlace::State::Maximized;
    if (main_->isFullScreen()) place.state = WindowPlace::State::FullScreen;
    session_.WriteIniString("Globals", kWindowPlaceKey, FormatWindowPlace(place));
  }
  RunShutdown(session_, PixelsToTwips(normal.width()), PixelsToTwips(normal.height()));
  // Every other window closes with the main window; the program ends when the last one is gone.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main_.get()) w->close();
}

}  // namespace tolvane
