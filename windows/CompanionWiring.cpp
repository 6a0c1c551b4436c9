// The companion windows of the main window: statistics, the three options dialogs, the home station dialog
// and the About box, created when first used, and the commands that open them.
#include <QCheckBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <map>

#include "map/PointerReadout.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"
#include "shell/CompanionCommands.h"
#include "stats/MapStats.h"
#include "windows/AboutWindow.h"
#include "windows/Application.h"
#include "windows/AwardsPage.h"
#include "windows/GoogleOptionsWindow.h"
#include "windows/HomeStationWindow.h"
#include "windows/MapOptionsWindow.h"
#include "windows/StatsWindow.h"

namespace tolvane {

namespace {

class Companions : public QObject {
 public:
  Companions(Application& app) : QObject(&app), app_(app), session_(app.GetSession()) {}

  StatsWindow* Stats() {
    if (!stats_) {
      stats_ = new StatsWindow(
          session_, [this] { return app_.LongWorkRunning() || session_.running != LongWork::None; },
          &app_.Main());
      stats_->onClosed = [this] {
        stats_ = nullptr;
        if (dock_) dock_->deleteLater();
      };
      stats_->onDock = [this](bool docked) { Dock(docked); };
      // The pages of other subsystems follow the window's own.
      stats_->AddPage(QStringLiteral("Awards"), new AwardsPage(session_, nullptr));
    }
    return stats_;
  }

  // The statistics window as a pane beside the map, or a window of its own again where it last was. The
  // choice is kept for the next time it is shown.
  void Dock(bool docked) {
    StatsWindow* stats = Stats();
    MainWindow& main = app_.Main();
    session_.WriteIniString(kStatsWindowSection, "Docked", docked ? "1" : "0");
    {
      const QSignalBlocker block(stats->DockBox());
      stats->DockBox()->setChecked(docked);
    }
    if (docked && !stats->isWindow()) {
      stats->show();
      if (dock_) dock_->show();
      return;
    }
    if (!docked && stats->isWindow()) return;
    if (docked) {
      stats->hide();  // keeps its place as a window
      if (!dock_) {
        dock_ = new QDockWidget(QString::fromLatin1(kStatsWindowTitle), &main);
        dock_->setObjectName(QStringLiteral("dockStats"));
        dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        main.addDockWidget(Qt::RightDockWidgetArea, dock_);
      }
      dock_->setWidget(stats);
      stats->show();
      dock_->show();
      // The map fills what the pane leaves of the client area, and follows the pane's edge when dragged.
      main.resizeDocks(
          {dock_}, {std::max(stats->minimumWidth(), std::min(StatsWindow::DefaultWidth(), main.width() / 2))},
          Qt::Horizontal);
      main.Picture()->installEventFilter(this);
    } else {
      stats->setParent(&main, Qt::Window);
      if (dock_) {
        dock_->hide();
        dock_->deleteLater();
      }
      ShowStatsWindow(stats);
    }
    LayOutMap();
  }
  StatsWindow* ExistingStats() const { return stats_; }
  bool StatsVisible() const { return stats_ && stats_->isVisible(); }
  void HideStats() {
    if (!StatsVisible()) return;
    stats_->hide();
    if (dock_) dock_->hide();
  }

  void LayOutMap() {
    MainWindow& main = app_.Main();
    if (QLayout* layout = main.layout()) layout->activate();
    if (session_.hooks.layoutMainWindow) session_.hooks.layoutMainWindow();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A dragged pane edge resizes the map's widget alone.
    if (event->type() == QEvent::Resize && watched == app_.Main().Picture() && dock_ && dock_->isVisible())
      LayOutMap();
    return QObject::eventFilter(watched, event);
  }

  // View Statistics: docked if it was, else where the user last left it, else beside the main window.
  void ViewStatistics() {
    if (StatsVisible()) return;
    if (session_.ReadIniString(kStatsWindowSection, "Docked") == "1") {
      Dock(true);
      return;
    }
    StatsWindow* stats = Stats();
    if (!stats->isWindow()) {
      stats->show();
      if (dock_) dock_->show();
      return;
    }
    ShowStatsWindow(stats);
  }

  void ShowStatsWindow(StatsWindow* stats) {
    const QByteArray saved = QByteArray::fromBase64(
        QByteArray::fromStdString(session_.ReadIniString(kStatsWindowSection, "Geometry")));
    if (!saved.isEmpty() && stats->restoreGeometry(saved)) {
      stats->show();
      stats->raise();
      return;
    }
    MainWindow& main = app_.Main();
    const QRect mainFrame = main.frameGeometry();
    // The window frame as this desktop draws it; the statistics window gets the same one.
    const int frameWidth = mainFrame.width() - main.width();
    const int frameHeight = mainFrame.height() - main.height();
    QRect screen;
    if (const QScreen* s = main.screen()) screen = s->availableGeometry();
    // A main window that fills the screen (or leaves no room beside it) gets the statistics window over its
    // right side, on the screen: beside it, the window would open where nobody can see it.
    const int narrowest = stats->minimumWidth() + frameWidth;
    if (screen.width() > 0 &&
        (main.isMaximized() || main.isFullScreen() || screen.width() - mainFrame.width() < narrowest)) {
      const int width =
          std::max(narrowest, std::min(StatsWindow::DefaultWidth() + frameWidth, screen.width() / 2));
      const int top = std::max(screen.y(), mainFrame.y());
      const int height = std::min(mainFrame.height(), screen.y() + screen.height() - top);
      stats->resize(std::max(1, width - frameWidth), std::max(1, height - frameHeight));
      stats->move(screen.x() + screen.width() - width, top);
      stats->show();
      stats->raise();
      return;
    }
    // As wide as the tables want, if the screen has room for it beside the main window; never narrower
    // than its one row of tabs.
    int statsWidth = StatsWindow::DefaultWidth() + frameWidth;
    if (screen.width() > 0) statsWidth = std::min(statsWidth, screen.width() - mainFrame.width());
    statsWidth = std::max(statsWidth, stats->minimumWidth() + frameWidth);
    const StatisticsPlacement p = PlaceStatisticsWindow(
        WindowFrame{mainFrame.x(), mainFrame.y(), mainFrame.width(), mainFrame.height()}, statsWidth,
        screen.x(), screen.width());
    // A maximized or full-screen window stays where it is: moving it would take it out of that state.
    if (!main.isMaximized() && !main.isFullScreen()) main.move(static_cast<int>(p.mainLeft), mainFrame.y());
    stats->resize(std::max(1, p.stats.width - frameWidth), std::max(1, p.stats.height - frameHeight));
    stats->move(p.stats.left, p.stats.top);
    stats->show();
    stats->raise();
  }

  // Plot Options: the dialog of the projection shown.
  void PlotOptions() {
    const ProjectionFacts& shown = session_.frame.Facts();
    QPointer<MapOptionsWindow>& slot = optionsWindows_[&shown];
    if (!slot) {
      slot = new MapOptionsWindow(session_, session_.*(shown.options), &app_.Main());
      QPointer<MapOptionsWindow>* where = &slot;
      slot->onClosed = [where] { *where = nullptr; };
    }
    ShowModeless(slot);
  }

  void GoogleOptions() {
    if (!googleOptions_)
      googleOptions_ = new GoogleOptionsWindow(app_.GoogleOptions(), session_.positionsFrom,
                                               session_.settings, &app_.Main());
    ShowModeless(googleOptions_);
  }

  void YourInformation() {
    if (info_ && info_->isVisible()) {
      info_->raise();
      info_->activateWindow();
      return;
    }
    // A dialog left over but not visible is replaced rather than shown again, because the
    // constructor is what loads the stored values into the fields.
    if (info_) info_->deleteLater();
    info_ = new HomeStationWindow(session_, &app_.Main());
    info_->setModal(false);
    info_->show();
  }

  // About: centred on the screen with CenterForm.
  void About() {
    if (!about_) {
      about_ = new AboutWindow(session_, &app_.Main());
      about_->onClosed = [this] { about_ = nullptr; };
      about_->adjustSize();
      const MainWindow& main = app_.Main();
      // The new window has no frame to measure before it is shown, so the main window's frame is
      // added to its inner size.
      const QSize frame = about_->size() + (main.frameGeometry().size() - main.size());
      if (const QScreen* s = main.screen()) {
        const QRect area = s->geometry();
        const FormPosition at = CenterForm(area.width(), area.height(), frame.width(), frame.height());
        // The computed position counts from the screen's corner, so the screen's origin is added:
        // a left of 100 on a screen that begins at 1920 becomes 2020.
        about_->move(area.x() + static_cast<int>(at.left), area.y() + static_cast<int>(at.top));
      }
    }
    ShowModeless(about_);
  }

  // The statistics window follows the main window into and out of the minimized state.
  void MainMinimized(bool minimized) {
    if (!stats_ || !stats_->isWindow()) return;
    if (minimized) {
      minimizedWithMain_ = stats_->isVisible() && !stats_->isMinimized();
      if (minimizedWithMain_) stats_->showMinimized();
    } else if (minimizedWithMain_) {
      minimizedWithMain_ = false;
      stats_->showNormal();
    }
  }

  PointerReadout readout;

 private:
  // Raising and activating matter when the window is already open, where show alone would leave it
  // behind others.
  static void ShowModeless(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
  }

  Application& app_;
  Session& session_;
  QPointer<StatsWindow> stats_;
  QPointer<QDockWidget> dock_;
  std::map<const ProjectionFacts*, QPointer<MapOptionsWindow>> optionsWindows_;  // one per projection
  QPointer<GoogleOptionsWindow> googleOptions_;
  QPointer<HomeStationWindow> info_;
  QPointer<AboutWindow> about_;
  bool minimizedWithMain_ = false;
};

}  // namespace

void RegisterCompanionWindows(Application& app) {
  Session& s = app.GetSession();
  auto* c = new Companions(app);

  app.RegisterCommand(MenuId::Info, [c] { c->YourInformation(); });
  app.RegisterCommand(MenuId::HidePlotLine, [&s] { HidePlotLine(s); });
  app.RegisterCommand(MenuId::GoogleMapOptions, [c] { c->GoogleOptions(); });
  app.RegisterCommand(MenuId::ViewStats, [c] { c->ViewStatistics(); });
  app.RegisterCommand(MenuId::PlotOptions, [c] { c->PlotOptions(); });
  app.RegisterCommand(MenuId::Help, [&s] { OpenHelpDocument(s); });
  app.RegisterCommand(MenuId::About, [c] { c->About(); });
  // Exit is the window's close: the unload stores the window size and closes every other window.
  app.RegisterCommand(MenuId::Exit, [&app] { app.Main().close(); });
  app.RegisterCommand(MenuId::FullScreen, [&app] {
    // Leaving full screen returns to the state before it: a maximized window stays maximized.
    MainWindow& main = app.Main();
    main.setWindowState(main.windowState() ^ Qt::WindowFullScreen);
  });

  ShellHooks& h = s.hooks;
  h.statsWindowVisible = [c] { return c->StatsVisible(); };
  h.hideStatsWindow = [c] { c->HideStats(); };
  h.closeStatsWindow = [c] {
    if (StatsWindow* w = c->ExistingStats()) w->close();
  };
  h.viewStatistics = [c] { c->ViewStatistics(); };
  app.statsVisible = [c] { return c->StatsVisible(); };
  app.onMainMinimized = [c](bool minimized) { c->MainMinimized(minimized); };

  InstallClassListPickHandlers(s);
  app.Main().Picture()->onPointerMove = [c, &s](double x, double y) {
    return PointerReadoutText(s.plot, ShownOptions(s), c->readout, static_cast<float>(x),
                              static_cast<float>(y));
  };
  // The status line and the clicks on markers: windows/PointerWiring.cpp.
  // The readout's index follows every change of PlotPoints (after a pass, Clear Map).
  s.plot.AddObserver([c, &s] { c->readout.Rebuild(s.plot.PlotPoints()); });
}

}  // namespace tolvane
