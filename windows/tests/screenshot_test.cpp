// Pictures of the companion windows for a person to look at: each page of the statistics window, the three
// options dialogs and the About box, taken from the X server's root window. Runs only when TOLVANE_SHOTS_DIR
// names a folder, under a real X server:
//   TOLVANE_SHOTS_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 1600x1000x24"
//   build/tests/windows_tests --gtest_filter='Screenshots.*'
// (QT_SCALE_FACTOR=1.5 and TOLVANE_SHOTS_TAG=144dpi for the large-font pictures).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/headless/HeadlessToolkit.h"
#include "platform/qt/QtToolkit.h"
#include "shell/Settings.h"
#include "stats/MapStats.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/TempDir.h"
#include "windows/AboutWindow.h"
#include "windows/Application.h"
#include "windows/GoogleOptionsWindow.h"
#include "windows/MapOptionsWindow.h"
#include "windows/StatsWindow.h"

namespace tolvane {
namespace {

// Runs the event loop for a fixed 400 ms instead of until it is empty, because the X server
// answers a move, show or raise in its own time and an empty queue does not mean the window has
// been painted. The 50 only caps a single processEvents call, which returns earlier when nothing
// is pending.
void Settle() {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 400) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The window as the X server shows it, cut out of the root window.
void Shoot(QWidget* window, const std::string& name) {
  // With the corner at 40 the ten-pixel margin taken off below still leaves crop offsets above
  // zero.
  window->move(40, 40);
  window->show();
  window->raise();
  Settle();
  // Qt reports geometry in logical units while the root window is measured in physical pixels, so
  // each number is scaled before the margin is added. At a ratio of 1.5 a frame 400 wide at x = 40
  // gives a width of 400 * 1.5 + 20 = 620 and an offset of 40 * 1.5 - 10 = 50.
  const double scale = window->devicePixelRatioF();
  const QRect g = window->frameGeometry();
  const QString crop = QStringLiteral("%1x%2+%3+%4")
                           .arg(static_cast<int>(g.width() * scale) + 20)
                           .arg(static_cast<int>(g.height() * scale) + 20)
                           .arg(static_cast<int>(g.x() * scale) - 10)
                           .arg(static_cast<int>(g.y() * scale) - 10);
  // The tag ends the file name, so runs at different scales can share a folder without overwriting
  // each other.
  const char* tag = std::getenv("TOLVANE_SHOTS_TAG");
  const QString file = QString::fromLocal8Bit(std::getenv("TOLVANE_SHOTS_DIR")) + QLatin1Char('/') +
                       QString::fromStdString(name) + QLatin1Char('-') +
                       QString::fromLocal8Bit(tag ? tag : "96dpi") + QStringLiteral(".png");
  // execute waits for ImageMagick's import and returns its exit code, or a negative value if it
  // cannot be started, so a missing tool fails here too. Being an EXPECT, it lets the remaining
  // windows still be taken. The +repage drops the crop offset that the PNG would otherwise carry.
  EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                               crop, QStringLiteral("+repage"), file}),
            0)
      << file.toStdString();
}

TEST(Screenshots, CompanionWindows) {
  if (!std::getenv("TOLVANE_SHOTS_DIR")) GTEST_SKIP() << "TOLVANE_SHOTS_DIR is not set";
  testing::TempDir dir;
  HeadlessToolkit toolkit;
  IniFile ini(dir.File("Tolvane.ini"));
  Session session(toolkit, ini, dir.Path());
  if (const char* bin = std::getenv("TOLVANE_BIN_DIR")) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing picture does not stop the test.
    std::filesystem::copy_file(std::filesystem::path(bin) / "tolvane.png", dir.Path() / "tolvane.png", ec);
  }
  LoadSettings(session);
  SetUpMapSurfaces(session);
  ShowProjection(session, AzimuthalMap());
  for (const auto& [key, value] :
       {std::pair{"Band0", "0"}, std::pair{"Band3", "1"}, std::pair{"Band4", "1"}, std::pair{"Band12", "1"},
        std::pair{"Mode0", "0"}, std::pair{"Mode1", "1"}, std::pair{"Mode3", "1"}})
    session.WriteIniString("GCMapOptions", key, value);

  StatsWindowState& s = session.stats;
  ScriptedPlotCanvas canvas;
  for (const char* call : {"W1ZZ", "VE3ZZZ", "JA1ZZ", "VK2ZZZ", "PY2ZZ", "ZS6ZZ", "OH2ZZZ", "DL1ZZ"})
    session.plot.AddQso(canvas.Then(MapPoint{-987.25, 1234.5678}), QsoAt(call, QsoClass::Confirmed));
  for (const char* call : {"K3ZZ", "G4ZZZ", "EA8ZZ"})
    session.plot.AddQso(canvas.Then(MapPoint{20, 10}), QsoAt(call, QsoClass::Worked));
  for (const char* call : {"UA9ZZ=", "9M2ZZ="})
    session.plot.AddQso(canvas.Then(MapPoint{20, 10}), QsoAt(call, QsoClass::Heard));
  // These lines are typed in, not counted: they agree among themselves (40 + 52 + 8 = 100 plotted,
  // and 20 not plotted make 120 read) but are independent of the thirteen QSOs added above.
  for (const char* line : {" 120 QSOs Read", " --------------------", " 100 QSOs Plotted", "   40 Worked",
                           "   52 Confirmed", "   8 Heard", " --------------------", " 20 Not Plotted"})
    s.lstStats.AddItem(line);
  for (const char* call : {"3Y0ZZ", "FT5ZZ", "VP8ZZZ"}) s.lstPfxNotPlotted.AddItem(call);

  {
    // Each window lives in a block of its own and is gone before the next is shown; the pictures
    // are cut from the root window, so one left open could cover another.
    StatsWindow stats(session, {}, nullptr);
    stats.resize(StatsWindow::DefaultWidth(), 600);
    for (int page = 0; page < 6; ++page) {
      stats.ShowPage(page);
      // The tab's text becomes part of the file name, so a slash in it would point at a folder
      // that does not exist.
      Shoot(&stats, "stats-" + std::to_string(page) + "-" + stats.Tab(page)->text().toStdString());
    }
    stats.resize(420, 600);
    stats.ShowPage(3);
    Shoot(&stats, "stats-3-Filters-wide");
  }
  {
    MapOptionsWindow gc(session, session.gcOptions, nullptr);
    Shoot(&gc, "gc-options");
  }
  {
    // The session stays on the Miller map from here on, for the later windows as well.
    ShowProjection(session, MillerMap());
    MapOptionsWindow mc(session, session.mcOptions, nullptr);
    Shoot(&mc, "mc-options");
  }
  {
    // Declared before the window that is built on it, so it is destroyed after it.
    GoogleOptionsDialog options;
    GoogleOptionsWindow google(options, session.positionsFrom, session.settings, nullptr);
    Shoot(&google, "google-options");
  }
  {
    AboutWindow about(session, nullptr);
    Shoot(&about, "about");
  }
}

// The main window with a log from the command line and its File menu open at Recent Logs.
TEST(Screenshots, MainWindowMenus) {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!std::getenv("TOLVANE_SHOTS_DIR") || !bin || !source) GTEST_SKIP() << "TOLVANE_SHOTS_DIR is not set";
  testing::TempDir dir;
  for (const char* name : {"Mapper.pnt", "paintma.txt"}) {
    std::error_code ec;
    // A data file that cannot be copied is passed over here, whereas the copy of the sample log
    // below throws and fails the test.
    std::filesystem::copy_file(std::filesystem::path(bin) / name, dir.Path() / name, ec);
  }
  const std::string log = dir.File("field day.adi");
  std::filesystem::copy_file(std::filesystem::path(source) / "data/samples/sample.adi", log);
  // Must be written before Start: without a settings file the program opens the modal home-station
  // dialog, and nothing here would answer it.
  testing::WriteFileBytes(dir.File("Tolvane.ini"),
                          "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n"
                          "[RecentLogs]\r\nLog1=/home/op/logs/contest 2024.adi\r\n");
  QtToolkit toolkit;
  IniFile ini(dir.File("Tolvane.ini"));
  Session session(toolkit, ini, dir.Path());
  Application app(session, toolkit);
  app.Start(log);
  QElapsedTimer waited;
  waited.start();
  // Both conditions are needed: the list is still empty before the load has begun, when no long
  // work may be running yet either. After 20 seconds the wait gives up and the picture is taken as
  // things stand.
  while ((session.stats.lstStats.Count() == 0 || app.LongWorkRunning()) && waited.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  app.Main().move(40, 40);
  Settle();
  QMenu* file = app.Main().Menu(MenuId::File);
  // popup returns at once, unlike exec, so the test can go on while the menu is open.
  file->popup(app.Main().mapToGlobal(QPoint(0, 0)) + QPoint(0, 22));
  Settle();
  QMenu* recent = app.Main().Menu(MenuId::RecentLogs);
  file->setActiveAction(recent->menuAction());
  // actionGeometry is relative to the menu and geometry is in screen coordinates, so the entry's y
  // is added to the menu's top: a menu at y = 62 with the entry 150 down opens the submenu at 212.
  recent->popup(file->geometry().topRight() + QPoint(0, file->actionGeometry(recent->menuAction()).y()));
  Settle();
  const QString shot =
      QString::fromLocal8Bit(std::getenv("TOLVANE_SHOTS_DIR")) + QStringLiteral("/main-menus.png");
  // The whole screen is taken, uncropped, because the menus are top-level windows that may reach
  // beyond the main window's frame.
  EXPECT_EQ(
      QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}),
      0);
  recent->hide();
  file->hide();
  app.Main().close();
}

}  // namespace
}  // namespace tolvane
