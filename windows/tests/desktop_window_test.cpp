// The window program as a desktop program: a log from the command line, dropped on the map, picked from
// File -> Recent Logs, or handed over by a second start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLocalServer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/Style.h"
#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"
#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/SingleInstance.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Also counts the open-file dialogs instead of showing them.
class RecordingToolkit : public testing::RecordingToolkit {
 public:
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override {
    ++openDialogs;
    return std::nullopt;
  }
  bool OpenDocument(const std::string& path) override {
    documents.push_back(path);
    return true;
  }
  int openDialogs = 0;
  std::vector<std::string> documents;
};

std::string SampleLog() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return source ? ReadFileBytes((fs::path(source) / "data/samples/sample.adi").string()) : std::string();
}

// A program folder that has run before (its settings name a home station) and a folder of logs.
struct ProgramFolder {
  ProgramFolder() {
    if (const char* bin = std::getenv("TOLVANE_BIN_DIR"))
      for (const char* name : {"Mapper.pnt", "paintma.txt"}) {
        std::error_code ec;
        fs::copy_file(fs::path(bin) / name, program.Path() / name, ec);
      }
    WriteFileBytes(Ini(), "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n");
  }
  std::string Ini() const { return program.File("Tolvane.ini"); }
  std::string Log(const std::string& name) const {
    const std::string path = logs.File(name);
    if (!fs::exists(path)) WriteFileBytes(path, SampleLog());
    return path;
  }
  TempDir program, logs;
};

// One run of the window program on the folder.
struct WindowRun {
  explicit WindowRun(const ProgramFolder& folder)
      : ini(folder.Ini()), session(toolkit, ini, folder.program.Path()), app(session, toolkit) {}
  ~WindowRun() { app.Main().close(); }
  // Waits until a pass has plotted the log (the summary list fills at its end).
  bool Plotted() {
    return QTest::qWaitFor([this] { return session.stats.lstStats.Count() > 0 && !app.LongWorkRunning(); },
                           20000);
  }
  std::vector<QAction*> RecentEntries() {
    QMenu* menu = app.Main().Menu(MenuId::RecentLogs);
    Q_EMIT menu->aboutToShow();
    std::vector<QAction*> entries;
    for (QAction* a : menu->actions())
      if (a->objectName().startsWith(QStringLiteral("mnuRecentLog("))) entries.push_back(a);
    return entries;
  }
  QAction* RecentAction(const char* name) {
    return app.Main().Menu(MenuId::RecentLogs)->findChild<QAction*>(QString::fromLatin1(name));
  }
  RecordingToolkit toolkit;
  IniFile ini;
  Session session;
  Application app;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandLineLog, BecomesTheCurrentLogAndIsPlottedOnceTheWindowShows) {
  ProgramFolder folder;
  const std::string log = folder.Log("field day.ADIF");
  WindowRun run(folder);
  run.app.Start(log);
  EXPECT_TRUE(run.app.Main().isVisible());
  EXPECT_EQ(run.session.stats.lstStats.Count(), 0) << "plotted before the window showed";
  ASSERT_TRUE(run.Plotted());
  EXPECT_EQ(run.session.AdifFileName, log);
  EXPECT_GT(run.session.plot.PlotPoints().size(), 0u);
  const std::string ini = ReadFileBytes(folder.Ini());
  EXPECT_TRUE(Contains(ini, "\r\nADIFile=" + log + "\r\n")) << ini;
  EXPECT_TRUE(Contains(ini, "[RecentLogs]\r\nLog1=" + log + "\r\n")) << ini;
  EXPECT_TRUE(run.toolkit.messages.empty());
}

TEST(CommandLineLog, AMissingLogGetsTheOpenMessageNotTheFileDialogAndChangesNothing) {
  ProgramFolder folder;
  const std::string current = folder.Log("current.adi");
  WriteFileBytes(folder.Ini(), "[Log]\r\nADIFile=" + current + "\r\n[Globals]\r\nLatitude=1\r\n");
  WindowRun run(folder);
  const std::string gone = folder.logs.File("gone.adi");
  run.app.Start(gone);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !run.toolkit.messages.empty(); }, 5000));
  EXPECT_TRUE(Contains(run.toolkit.messages[0], gone)) << run.toolkit.messages[0];
  EXPECT_EQ(run.toolkit.openDialogs, 0);
  EXPECT_EQ(run.session.AdifFileName, current);
  EXPECT_FALSE(Contains(ReadFileBytes(folder.Ini()), "[RecentLogs]"));
}

// The keys of the four commands, pressed on the main window as a user would.
TEST(MenuShortcuts, F5LoadsF9ShowsTheStatisticsAndEscAbortsAPass) {
  ProgramFolder folder;
  const std::string log = folder.Log("keys.adi");
  WriteFileBytes(folder.Ini(),
                 "[Log]\r\nADIFile=" + log + "\r\n[Globals]\r\nLatitude=42\r\nLongitude=-71\r\n");
  WindowRun run(folder);
  run.app.Start();
  run.app.Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&run.app.Main()));
  EXPECT_EQ(run.app.Main().Action(MenuId::SaveMap)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  // The menu bar's own commands name their key in a tip, as the menu bar shows no shortcuts.
  for (const auto& [id, tip] :
       {std::pair{MenuId::LoadADIF, "Load ADIF (F5)"}, std::pair{MenuId::ViewStats, "View Statistics (F9)"},
        std::pair{MenuId::Abort, "Abort Function (Esc)"}}) {
    QMenuBar* bar = run.app.Main().menuBar();
    const QPoint at = bar->actionGeometry(run.app.Main().Action(id)).center();
    QHelpEvent hover(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromLatin1(tip));
  }
  QToolTip::hideText();

  // Esc from inside the pass (its yields let the key through) stops it, pressed on the main window or on the
  // progress window when that has the focus (a tool window shares its main window's shortcuts): no summary.
  QString escTo;
  run.session.progress.AddObserver([&] {
    if (escTo.isEmpty() || run.session.running != LongWork::PlotPass) return;
    QWidget* target = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == escTo && w->isVisible()) target = w;
    if (!target) return;
    escTo.clear();
    // The key goes to the window that has the focus, as a window manager gives it.
    target->activateWindow();
    QApplication::setActiveWindow(target);
    QTest::keyClick(target, Qt::Key_Escape);
  });
  for (const char* window : {"frmMain", "frmGCMapCalculations"}) {
    SCOPED_TRACE(window);
    escTo = QString::fromLatin1(window);
    QTest::keyClick(&run.app.Main(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.app.LongWorkRunning(); }, 20000));
    EXPECT_TRUE(escTo.isEmpty()) << "Esc was not pressed during the pass";
    EXPECT_EQ(run.session.stats.lstStats.Count(), 0) << "Esc did not abort the pass";
  }

  QTest::keyClick(&run.app.Main(), Qt::Key_F5);
  ASSERT_TRUE(run.Plotted());
  QTest::keyClick(&run.app.Main(), Qt::Key_F9);
  QWidget* stats = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmMapStats") && w->isVisible()) stats = w;
  EXPECT_NE(stats, nullptr) << "F9 did not open the statistics window";
}

// The keys of a desktop program, and the title that names the log in use.
TEST(MenuShortcuts, CtrlOOpensF1HelpsF11FillsTheScreenCtrlQEndsAndTheTitleNamesTheLog) {
  ProgramFolder folder;
  const std::string log = folder.Log("field day.adi");
  WriteFileBytes(folder.Ini(),
                 "[Log]\r\nADIFile=" + log + "\r\n[Globals]\r\nLatitude=42\r\nLongitude=-71\r\n");
  WriteFileBytes(folder.program.File("Tolvane-Help.pdf"), "%PDF-1.4\n");
  WindowRun run(folder);
  run.app.Start();
  MainWindow& main = run.app.Main();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Tolvane - Azimuthal Equidistant Projection - field day.adi"));

  QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(run.toolkit.openDialogs, 1);
  QTest::keyClick(&main, Qt::Key_F1);
  ASSERT_EQ(run.toolkit.documents.size(), 1u);
  EXPECT_EQ(fs::path(run.toolkit.documents[0]).filename(), "Tolvane-Help.pdf");

  // Full screen: the map fills the screen's height in its own shape, and the normal window comes back.
  const QSize normal = main.size();
  QTest::keyClick(&main, Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.isFullScreen(); }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return run.session.visibleMap.PixelHeight() > normal.height(); }, 2000))
      << run.session.visibleMap.PixelHeight();
  EXPECT_EQ(run.session.visibleMap.PixelWidth(), run.session.visibleMap.PixelHeight());
  QTest::keyClick(&main, Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main.isFullScreen() && main.size() == normal; }, 2000));

  // Another log chosen: the title follows.
  run.app.LoadLog(folder.Log("CONTEST.ADIF"));
  ASSERT_TRUE(run.Plotted());
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Tolvane - Azimuthal Equidistant Projection - CONTEST.ADIF"));

  // Ctrl+Q closes the window as its close button does: the window's height is stored.
  run.session.WriteIniString("Globals", "GCHeight", "1");
  QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(run.session.ReadIniString("Globals", "GCHeight", ""),
            std::to_string(PixelsToTwips(main.height())));
}

// The plot line in the Worked markers' red over red still stands out: a white casing runs along it.
TEST(PlotLine, IsCasedSoThatItStandsOutFromMarkersOfItsColour) {
  ProgramFolder folder;
  WindowRun run(folder);
  run.app.Start();
  RasterSurface& shown = run.session.visibleMap;
  run.session.plotLine.Show(-10000, 0, 10000, 0, 1, 255);
  // The line's layer over a picture all red, the default Worked colour and plot line colour.
  shown.SetBackColour(255);
  shown.Clear();
  run.session.layers.stack.Only({"plot-line"}).Compose(run.session.frame, shown, ShownStyle(run.session));
  const QImage picture = run.app.Main().Picture()->grab().toImage();
  const int y = static_cast<int>(std::lround(shown.ToPixelY(0) / shown.DeviceScale()));
  const int x = static_cast<int>(std::lround(shown.ToPixelX(0) / shown.DeviceScale()));
  int white = 0;
  for (int dy = -2; dy <= 2; ++dy) white += picture.pixelColor(x, y + dy) == QColor(Qt::white);
  EXPECT_GE(white, 1) << "no casing beside the line";
  EXPECT_EQ(picture.pixelColor(x, y - 6), QColor(255, 0, 0)) << "the casing stays at the line";
}

// Environment variables set for one test and put back after it.
class EnvironmentFor {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvironmentFor() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Help, Google Earth and Open Folder find out whether the desktop has a program for the file before they
// hand it over (the opener itself reports nothing back): a desktop of its own, first without a PDF viewer.
TEST(DesktopPrograms, AFileOpensOnlyWhereTheDesktopNamesAProgramForItsType) {
  if (QProcess::execute(QStringLiteral("xdg-mime"), {QStringLiteral("--version")}) != 0)
    GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
  TempDir desktop;
  EnvironmentFor env;
  env.Set("XDG_DATA_HOME", desktop.File("data").c_str());
  env.Set("XDG_DATA_DIRS", desktop.File("system").c_str());
  env.Set("XDG_CONFIG_HOME", desktop.File("config").c_str());
  env.Set("XDG_CONFIG_DIRS", desktop.File("system-config").c_str());
  env.Set("XDG_CURRENT_DESKTOP", nullptr);
  // The system's MIME database tells the file's type; its programs are not this desktop's.
  fs::create_directories(desktop.Path() / "system");
  fs::create_directory_symlink("/usr/share/mime", desktop.Path() / "system" / "mime");
  const QString document = QString::fromStdString(desktop.File("help.pdf"));
  WriteFileBytes(desktop.File("help.pdf"), "%PDF-1.4\n");
  EXPECT_FALSE(DesktopHasProgramFor(document));
  fs::create_directories(desktop.Path() / "data" / "applications");
  WriteFileBytes(desktop.File("data/applications/viewer.desktop"),
                 "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=application/pdf;\n");
  WriteFileBytes(desktop.File("data/applications/mimeinfo.cache"),
                 "[MIME Cache]\napplication/pdf=viewer.desktop;\n");
  EXPECT_TRUE(DesktopHasProgramFor(document));
}

// A program that holds the socket but does not answer is not taken for gone: the second start gives way
// instead of writing the same settings file.
TEST(SingleInstance, ARunningProgramThatDoesNotAnswerIsToldApartFromNone) {
  TempDir runtime;
  const QString path = InstanceSocketPath(QString::fromStdString(runtime.Path().string()), "Tolvane.ini");
  EXPECT_EQ(HandOverToRunningInstance(path, "/logs/a.adi", 300), HandOver::NoneRunning);
  QLocalServer silent;  // listens, never reads
  ASSERT_TRUE(silent.listen(path));
  EXPECT_EQ(HandOverToRunningInstance(path, "/logs/a.adi", 300), HandOver::NotAnswering);
  silent.close();
  EXPECT_EQ(HandOverToRunningInstance(path, "/logs/a.adi", 300), HandOver::NoneRunning);
}

// A second start while the first one still shows its first-run dialog: the log waits for the map.
TEST(SingleInstance, ALogHandedOverDuringStartUpIsLoadedWhenStartUpEnds) {
  ProgramFolder folder;
  const std::string log = folder.Log("early.adi");
  WindowRun run(folder);
  run.app.TakeHandOver(log);
  QCoreApplication::processEvents();
  EXPECT_EQ(run.session.AdifFileName, "");
  run.app.Start();
  ASSERT_TRUE(run.Plotted());
  EXPECT_EQ(run.session.AdifFileName, log);
}

QMimeData* UrlsOf(const std::vector<std::string>& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  data->setUrls(urls);
  return data;
}

TEST(DropOnTheMap, ALogOfAnyLetterCaseIsLoadedAndOtherFilesAreRefused) {
  ProgramFolder folder;
  WindowRun run(folder);
  run.app.Start();
  QWidget* target = run.app.Main().Picture();
  const QPoint at = target->rect().center();
  struct Case {
    std::vector<std::string> files;
    bool accepted;
  } cases[] = {
      {{folder.Log("a.adi")}, true},
      {{folder.Log("B.ADIF")}, true},
      {{folder.logs.File("notes.txt"), folder.Log("c.Adi")}, true},  // the log among them
      {{folder.logs.File("notes.txt")}, false},
      {{folder.logs.File("adi")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.back());
    run.session.stats.ClearAllLists();
    std::unique_ptr<QMimeData> data(UrlsOf(c.files));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    if (!c.accepted) continue;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(run.Plotted());
    EXPECT_EQ(run.session.AdifFileName, c.files.back());
  }
  EXPECT_TRUE(run.toolkit.messages.empty());
}

TEST(RecentLogs, KeptAcrossARestartMostRecentFirstMissingOnesGreyedAndRemovable) {
  ProgramFolder folder;
  const std::string first = folder.Log("first.adi"), second = folder.Log("second.adi");
  {
    WindowRun run(folder);
    run.app.Start();
    EXPECT_TRUE(run.RecentEntries().empty());
    ASSERT_NE(run.RecentAction("mnuRecentLogsNone"), nullptr);
    EXPECT_FALSE(run.RecentAction("mnuRecentLogsNone")->isEnabled());
    for (const std::string& log : {first, second, first, second}) {
      run.app.LoadLog(log);
      ASSERT_TRUE(run.Plotted());
      run.session.stats.ClearAllLists();
    }
  }
  fs::remove(first);
  WindowRun run(folder);
  run.app.Start();
  const std::vector<QAction*> entries = run.RecentEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 ") + QString::fromStdString(second));
  EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 ") + QString::fromStdString(first));
  EXPECT_TRUE(entries[0]->isEnabled());
  EXPECT_FALSE(entries[1]->isEnabled()) << "a log that has gone is greyed";

  QAction* remove = run.RecentAction("mnuRemoveMissingLogs");
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(remove->isEnabled());
  remove->trigger();
  ASSERT_EQ(run.RecentEntries().size(), 1u);
  EXPECT_FALSE(run.RecentAction("mnuRemoveMissingLogs")->isEnabled());
  const std::string ini = ReadFileBytes(folder.Ini());
  EXPECT_TRUE(Contains(ini, "[RecentLogs]\r\nLog1=" + second + "\r\nLog2=\r\n")) << ini;

  run.RecentEntries()[0]->trigger();
  ASSERT_TRUE(run.Plotted());
  EXPECT_EQ(run.session.AdifFileName, second);
}

// A second `tolvane LOG` on the same program folder and settings file: the real program, as a second process,
// finds the running one's socket in its runtime folder, hands the log over and ends without touching the
// settings file.
TEST(SingleInstance, ASecondStartHandsItsLogToTheRunningProgramAndEnds) {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  ProgramFolder folder;
  TempDir runtime;
  fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  const fs::path binSettings = fs::path(bin) / "Tolvane.ini";
  const bool hadSettings = fs::exists(binSettings);
  const std::string settingsBefore = hadSettings ? ReadFileBytes(binSettings.string()) : "";

  WindowRun run(folder);
  run.app.Start();
  InstanceServer server;
  server.onHandOver = [&run](const std::string& log) { run.app.TakeHandOver(log); };
  const QString socket = InstanceSocketPath(QString::fromStdString(runtime.Path().string()), binSettings);
  ASSERT_TRUE(server.Listen(socket));

  const std::string log = folder.Log("handed over.adi");
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path().string()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second.setProcessEnvironment(env);
  second.start(QString::fromStdString((fs::path(bin) / "tolvane").string()), {QString::fromStdString(log)});
  ASSERT_TRUE(second.waitForStarted(5000));
  // The running program answers from its event loop: wait while it runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  ASSERT_TRUE(run.Plotted());
  EXPECT_EQ(run.session.AdifFileName, log);
  EXPECT_EQ(fs::exists(binSettings), hadSettings);
  if (hadSettings) {
    EXPECT_EQ(ReadFileBytes(binSettings.string()), settingsBefore);
  }

  // A stale socket file (a program that crashed) is taken over by the next first start.
  InstanceServer next;
  EXPECT_TRUE(next.Listen(InstanceSocketPath(QString::fromStdString(runtime.Path().string()), "other.ini")));
}

// What the open-file dialog lists: logs by either extension in lower and upper case, and every file.
TEST(FileDialogFilters, EachPatternInBothCasesAndEveryFilterOfTheRequest) {
  const struct {
    const char* request;
    const char* qt;
  } cases[] = {
      {"ADIF Files (*.adi;*.adif)|*.adi;*.adif|All files (*)|*",
       "ADIF Files (*.adi *.ADI *.adif *.ADIF);;All files (*)"},
      {"Pictures (*.JPG;*.bmp)|*.JPG;*.bmp", "Pictures (*.JPG *.jpg *.bmp *.BMP)"},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileDialogFilters(c.request).toStdString(), c.qt) << c.request;
}

}  // namespace
}  // namespace tolvane
