#include "windows/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
#include "shell/WindowShape.h"
#include "windows/HomeStationWindow.h"
#include "windows/ProgressDialog.h"
#include "windows/RecentLogsMenu.h"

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
  main_->onResizeNormal = [this] { ResizedByWindowSystem(); };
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
  if (main_->isMinimized()) main_->showNormal();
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
  h.setMainWindowHeight = [this](int twips) { ResizeAndSettle(main_->width(), TwipsToPixels(twips)); };
  h.setMainWindowWidth = [this](int twips) { ResizeAndSettle(TwipsToPixels(twips), main_->height()); };
  h.setMainWindowVisible = [this](bool visible) { main_->setVisible(visible); };
  h.centreMainWindow = [this] {
    if (const QScreen* screen = main_->screen()) {
      const QRect area = screen->availableGeometry();
      const QRect f = main_->frameGeometry();
      main_->move(area.x() + (area.width() - f.width()) / 2, area.y() + (area.height() - f.height()) / 2);
    }
  };
  h.fitWindowToProjection = [this] {
    // Square map for the azimuthal map; outer height half the outer width for the Miller map.
    session_.MapReady = false;
    const int frameWidth = main_->frameGeometry().width() - main_->width();
    const int frameHeight = main_->frameGeometry().height() - main_->height();
    if (session_.frame.Facts().shape == PictureShape::Square)
      ResizeAndSettle(std::max(1, main_->ClientSize().height() - frameWidth), main_->height());
    else
      ResizeAndSettle(main_->width(),
                      std::max(1, HalfRoundedToEven(main_->width() + frameWidth) - frameHeight));
    lastSize_ = WindowSize{main_->width(), main_->height()};
    session_.MapReady = true;
  };
  h.repaintMap = [this] { main_->Picture()->update(); };
  h.liveMapSettingsChanged = [this] { RestartLiveMap(session_, *live_); };
  h.loadAdif = [this] {
    // A replot from inside another command: that command already holds the exclusive slot.
    const auto it = commands_.find(MenuId::LoadADIF);
    if (it != commands_.end()) it->second();
  };
}

void Application::ResizeAndSettle(int width, int height) {
  main_->resize(width, height);
  if (!main_->isVisible()) return;
  // A window system applies the new size later; the commands that follow (a replot after a projection switch)
  // must draw on the picture of the new size, not have their markers wiped by the late resize.
  QElapsedTimer waited;
  waited.start();
  while (main_->size() != QSize(width, height) && waited.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Application::ResizedByWindowSystem() {
  ShownBaseMap& shown = session_.layers.shownBaseMap;
  shown.deferred = true;
  ResizeNormal();
  shown.deferred = false;
  resizeSettle_.start();
}

void Application::ResizeNormal() {
  // Keep the projection's proportions: when the user (or the program) gives the window another shape, ask for
  // the proportional size once; the resize that follows lays the map out. Two tries at most, so a window
  // manager that refuses the size cannot start a resize loop.
  const WindowSize now{main_->width(), main_->height()};
  const int chrome = main_->height() - main_->ClientSize().height();
  const WindowSize wanted = ShapeForProjection(session_.frame.Facts().shape, lastSize_, now, chrome);
  // A full screen has the screen's shape: the map is laid out on it as it is.
  const bool userSized =
      session_.MapReady && main_->isVisible() && lastSize_.width > 0 && !main_->isFullScreen();
  if (userSized && !(wanted == now) && shapeTries_ < 2 && wanted.width > 0 && wanted.height > chrome) {
    ++shapeTries_;
    main_->resize(wanted.width, wanted.height);
    return;
  }
  shapeTries_ = 0;
  const bool fullScreen = main_->isFullScreen();
  if (!fullScreen) lastSize_ = now;

  RasterSurface& p2 = session_.visibleMap;
  const QSize client = main_->ClientSize();
  if (client.width() <= 0 || client.height() <= 0) return;
  const bool square = session_.frame.Facts().shape == PictureShape::Square;
  int pictureWidth = square ? std::min(client.width(), client.height()) : client.width();
  int shownHeight = client.height();
  // On a full screen the map keeps its projection's shape inside the screen's.
  if (fullScreen && square) shownHeight = pictureWidth;
  if (fullScreen && !square) {
    pictureWidth = std::min(client.width(), 2 * client.height());
    shownHeight = pictureWidth / 2;
  }
  // The picture has the screen's own pixels: the size shown times the device pixel ratio.
  const double ratio = main_->Picture()->devicePixelRatioF();
  const auto devicePixels = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
  const int pictureHeight = session_.MapReady ? devicePixels(shownHeight) : p2.PixelHeight();
  p2.SetDeviceScale(ratio);
  p2.SetSizePixels(devicePixels(pictureWidth), std::max(1, pictureHeight));
  RefreshVisibleMap(session_);
  main_->Picture()->update();
  SyncLongWorkMenus();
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
  // The size stored is the one start-up gives back with resize(): the window without the window manager's
  // frame. Storing the outer frame would make the window grow by a title bar at every start.
  RunShutdown(session_, PixelsToTwips(main_->width()), PixelsToTwips(main_->height()));
  // Every other window closes with the main window; the program ends when the last one is gone.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main_.get()) w->close();
}

}  // namespace tolvane
