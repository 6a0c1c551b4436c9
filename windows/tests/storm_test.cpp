// Seeded random storms of window events fired into the long work of the real window program: a plot pass,
// an export and a map rebuild, each run from its menu item while menu commands, timer ticks, resizes,
// pointer moves and clicks in the companion windows arrive at every yield. Afterwards nothing may be left
// running, the results must be those of a quiet run (unless the storm aborted the work), the settings file
// must read back and every KMZ file must test clean.
//
// TOLVANE_STORM_SEEDS and TOLVANE_STORM_EVENTS (events per operation) make the storm longer or shorter;
// TOLVANE_STORM_FIRST_SEED replays from a given seed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "map/BaseMap.h"
#include "map/PlotPass.h"
#include "shell/CliSession.h"
#include "shell/GoogleExportCommand.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/tests/StormHarness.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using storm::StormToolkit;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// An unset or empty variable gives the fallback. Text that is not a number gives 0, because atoi
// reports no error.
int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Writes one ADIF field followed by a space: Field("BAND", "20M") gives "<BAND:3>20M ". The length
// counts the bytes of the value only, so the space lies outside the field.
std::string Field(const char* name, const std::string& value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// A log of every kind of record a pass meets: the three classes, calls without a position, positions in the
// cap around the antipode of the home used here, several bands and modes.
std::string MakeStormLog(int records) {
  // The seed is fixed, so every storm seed reads the same log and only the settings and the events
  // vary.
  std::mt19937 rng(20240611);
  std::string log = "Storm test log\r\n<ADIF_VER:5>3.1.0\r\n<EOH>\r\n";
  const char* bands[] = {"20M", "40M", "15M", "10M", "80M"};
  const char* modes[] = {"SSB", "CW", "FT8", "RTTY"};
  for (int i = 0; i < records; ++i) {
    // The index makes each call different, so no two records of the log share one.
    std::string call = "K" + std::to_string(i) + "ZZ";
    if (rng() % 9 == 0) call += "=";
    std::string r = Field("CALL", call) + Field("BAND", bands[rng() % 5]) + Field("MODE", modes[rng() % 4]);
    r += Field("QSL_RCVD", rng() % 3 == 0 ? "Y" : "N");
    r += Field("COUNTRY", "Land " + std::to_string(rng() % 40));
    // One record in twenty (kind 0) gets no position and one in twenty (kind 1) the antipode
    // position. The others lie between -85.00 and 84.99 in latitude and between -179.00 and 178.99
    // in longitude.
    const unsigned kind = rng() % 20;
    if (kind != 0) {
      double lat = static_cast<double>(rng() % 17000) / 100.0 - 85.0;
      double lon = static_cast<double>(rng() % 35800) / 100.0 - 179.0;
      if (kind == 1) lat = -42.3, lon = 108.9;  // next to the antipode of 42.36 N 71.06 W
      char text[32];
      std::snprintf(text, sizeof text, "%.4f", lat);
      r += Field("APP_LOGGER32_LAT", text);
      std::snprintf(text, sizeof text, "%.4f", -lon);  // Logger32 counts west as positive
      r += Field("APP_LOGGER32_LNG", text);
    }
    log += r + "<EOR>\r\n";
  }
  return log;
}

// Returns the member's bytes, or an empty string when the command cannot run or prints nothing.
// The error output is thrown away, so a missing archive and an empty member look alike to the
// caller.
std::string UnzipMember(const std::string& archive, const std::string& member) {
  // Both names stand between single quotes for the shell, so neither may contain one.
  const std::string command = "unzip -p '" + archive + "' '" + member + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// One seed: a program folder of its own with the shipped data files, a log folder, the window program on
// them, and the storm.
class SeedRun {
 public:
  SeedRun(std::uint32_t seed, int eventsPerOperation, const std::string& logText)
      : seed_(seed), rng_(seed), events_(eventsPerOperation) {
    // Without TOLVANE_BIN_DIR nothing is copied. A file that cannot be copied is passed over too,
    // since the error code is not looked at.
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    for (const char* name : {"Mapper.pnt", "paintma.txt", "Relief.jpg", "Google_Confirmed.png",
                             "Google_Worked.png", "Google_Heard.png", "Tolvane-Help.pdf"}) {
      std::error_code ec;
      if (bin) fs::copy_file(fs::path(bin) / name, program_.Path() / name, ec);
    }
    logPath_ = logs_.File("storm.adi");
    WriteFileBytes(logPath_, logText);
    // The settings and the events draw from the same generator. An added, removed or moved draw
    // therefore changes all that follows, and a known seed no longer replays the same storm.
    azimuthal_ = rng_() % 2 == 0;
    topo_ = rng_() % 3 == 0;
    meridians_ = rng_() % 2 == 0;
    const char* flag[] = {"False", "True"};
    std::string ini = "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.3601\r\nLongitude=-71.0589\r\nDisplay=";
    ini += azimuthal_ ? "Azimuthal" : "Miller";
    ini += "\r\n[Log]\r\nADIFile=" + logPath_ + "\r\n";
    for (const char* section : {"GCMapOptions", "MCMapOptions"}) {
      ini += "[" + std::string(section) + "]\r\nTopo=" + flag[topo_] + "\r\nMeridian=" + flag[meridians_] +
             "\r\nShowMe=True\r\nShowComp=True\r\n";
    }
    WriteFileBytes(settingsPath(), ini);
    toolkit_.logPath = logPath_;
    // Counts only while Burst is on the stack, so a dialog that the operation under test asks for
    // outside a burst is not held against it.
    toolkit_.askedWhileBusy = [this] {
      if (inStorm_ > 0) ++dialogsInStorm_;
    };
    // Each object is built on the ones before it: the session takes the toolkit and the settings
    // by reference, the application the session and the toolkit.
    settings_ = std::make_unique<IniFile>(settingsPath());
    session_ = std::make_unique<Session>(toolkit_, *settings_, program_.Path());
    app_ = std::make_unique<Application>(*session_, toolkit_);
    app_->Start();
    QCoreApplication::processEvents();
    // Set only now, after Start and the first round of events, so that the start of the program is
    // not stormed.
    toolkit_.burst = [this] { Burst(); };
  }
  // The burst goes first, so closing the window fires no more events. The application is then
  // destroyed while the session, the toolkit and the folders it works on still exist.
  ~SeedRun() {
    toolkit_.burst = nullptr;
    if (!closed_) app_->Main().close();
    QCoreApplication::processEvents();
    app_.reset();
  }

  std::string settingsPath() const { return program_.File("Tolvane.ini"); }
  Session& S() { return *session_; }
  Application& App() { return *app_; }
  // True only when the storm itself closed the window. A test that calls close() on its own leaves
  // this false, and the destructor then closes the window once more.
  bool Closed() const { return closed_; }
  long long Fired() const { return fired_; }

  // Runs one menu item from the menu, as the user would start it, with a storm of `events_` events in its
  // yields. Its abort and the close of the main window are planned by the seed.
  void Run(MenuId item) {
    eventsLeft_ = events_;
    eventIndex_ = 0;
    abortAt_ = rng_() % 3 == 0 ? 1 + static_cast<long long>(rng_() % static_cast<unsigned>(events_)) : -1;
    closeAt_ = rng_() % 12 == 0 ? 1 + static_cast<long long>(rng_() % static_cast<unsigned>(events_)) : -1;
    abortFired_ = false;
    // The options dialogs' boxes are the option sets, applied or not: the quiet run gets them as they stand.
    CopyFilterTicks(S().gcOptions.filter, filtersAtStart.gc);
    CopyFilterTicks(S().mcOptions.filter, filtersAtStart.mc);
    CopyFilterTicks(app_->GoogleOptions().filter, filtersAtStart.google);
    topoAtStart = S().menus.mnuTopo.Checked();
    const char* name = MenuEntryOf(item).name;
    QAction* action = app_->Main().Action(item);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name << " is greyed with nothing running";
    action->trigger();
    QCoreApplication::processEvents();
  }
  bool AbortFired() const { return abortFired_; }
  struct Filters {
    FilterOptionSet gc, mc, google;
  } filtersAtStart;
  bool topoAtStart = false;  // the menu, not the settings, decides whether a build lays the relief on
  // The messages shown so far, for the report of a failing seed.
  std::string Messages() const {
    std::string all;
    for (const std::string& m : toolkit_.messages) all += "\n  " + m;
    return all;
  }

  // What every operation must leave: nothing running, the progress window closed, the menu enabled again,
  // no dialog opened from the storm and no enabled exclusive item while long work ran.
  void ExpectQuiet(const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(S().running, LongWork::None);
    EXPECT_FALSE(S().progress.Visible());
    EXPECT_EQ(storm::FindVisibleWindow("frmGCMapCalculations"), nullptr) << "the progress window stays open";
    EXPECT_FALSE(app_->LongWorkRunning());
    for (const MenuEntry& e : MainMenuTree())
      if (e.exclusive) {
        EXPECT_TRUE(app_->Main().Action(e.id)->isEnabled()) << e.name;
      }
    // These two counts run over the whole life of the SeedRun and are not reset by Run, so a fault
    // in the plot pass is reported again after the export and the rebuild.
    EXPECT_EQ(dialogsInStorm_, 0) << "a file or colour dialog opened over long work";
    EXPECT_EQ(enabledWhileBusy_, 0) << "an exclusive menu item was enabled while long work ran";
  }

  // Replaces the random storm with events of a test's own.
  void SetBurst(std::function<void()> burst) { toolkit_.burst = std::move(burst); }
  StormToolkit& Toolkit() { return toolkit_; }
  std::string LogPath() const { return logPath_; }
  fs::path LogFolder() const { return logs_.Path(); }
  fs::path ProgramFolder() const { return program_.Path(); }

 private:
  // Called at each yield; fires none to three events while the budget lasts. The budget is lowered
  // before the event goes out, so a burst nested inside an event draws on the same count. inStorm_
  // is a counter, not a flag, so that leaving a nested burst does not end the outer one.
  void Burst() {
    if (closed_) return;
    ++inStorm_;
    const unsigned n = rng_() % 4;
    for (unsigned i = 0; i < n && eventsLeft_ > 0 && !closed_; ++i) {
      --eventsLeft_;
      ++fired_;
      FireOne();
    }
    --inStorm_;
  }

  void FireOne() {
    ++eventIndex_;
    if (eventIndex_ == abortAt_) {
      abortFired_ = abortFired_ || S().running == LongWork::PlotPass || S().running == LongWork::Export;
      Trigger(MenuId::Abort);
      return;
    }
    if (eventIndex_ == closeAt_) {
      closed_ = true;
      app_->Main().close();
      return;
    }
    const unsigned pick = rng_() % 100;
    if (pick < 30)
      Menu();
    else if (pick < 34)
      app_->BaseMapRefreshTick();
    else if (pick < 42)
      app_->Main().resize(300 + static_cast<int>(rng_() % 600), 250 + static_cast<int>(rng_() % 550));
    else if (pick < 64)
      Pointer(false);
    else if (pick < 68)
      Pointer(true);
    else if (pick < 74)
      ColourButton();
    else if (pick < 80)
      ListPick();
    else if (pick < 87)
      DialogApply();
    else if (pick < 94)
      FilterClick();
    else
      CloseCompanion();
  }

  void Trigger(MenuId id) {
    QAction* a = app_->Main().Action(id);
    if (!a) return;
    // Tested before the trigger, since the command may start or end work. The action is triggered
    // in either case, so the program also has to cope with commands that come while it is busy.
    if (IsExclusiveCommand(id) && app_->LongWorkRunning() && a->isEnabled()) ++enabledWhileBusy_;
    a->trigger();
  }

  void Menu() {
    static const std::vector<MenuId> ids = [] {
      std::vector<MenuId> n;
      for (const MenuEntry& e : MainMenuTree())
        // Live Map listens on fixed ports of the machine and adds its own lines to the summary list: it has
        // tests of its own (shell/tests/live_map_test.cpp) and stays out of the storm, as do Exit, which ends
        // the window the storm runs in, and Full Screen, the window's own state.
        if ((e.kind == MenuEntry::Kind::Command || e.kind == MenuEntry::Kind::CheckItem) &&
            e.id != MenuId::Abort && e.id != MenuId::LiveMap && e.id != MenuId::Exit &&
            e.id != MenuId::FullScreen)
          n.push_back(e.id);
      return n;
    }();
    Trigger(ids[rng_() % ids.size()]);
  }

  void Pointer(bool tooltip) {
    MapPicture* p = app_->Main().Picture();
    QPointF at(rng_() % static_cast<unsigned>(std::max(1, p->width())),
               rng_() % static_cast<unsigned>(std::max(1, p->height())));
    // Half of the moves go to a plotted QSO, where the readout has something to say.
    const auto& points = S().plot.PlotPoints();
    if (!points.empty() && rng_() % 2 == 0) {
      const PlotPoint& q = points[rng_() % points.size()];
      at = QPointF(S().visibleMap.ToPixelX(q.X), S().visibleMap.ToPixelY(q.Y));
    }
    if (tooltip) {
      QHelpEvent help(QEvent::ToolTip, at.toPoint(), p->mapToGlobal(at.toPoint()));
      QCoreApplication::sendEvent(p, &help);
    } else {
      QMouseEvent move(QEvent::MouseMove, at, p->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(p, &move);
    }
  }

  // Does nothing when the button is not found. The meridian button is the one that can ask for a
  // map rebuild from outside the menu.
  void ColourButton() {
    static const char* buttons[] = {"cmdConfirmed",   "cmdWorked", "cmdHeard",   "cmdHome",
                                    "cmdPlotOutline", "cmdLine",   "cmdMeridian"};
    if (auto* b = storm::FindWindowChild<QPushButton>("frmMapStats", QLatin1String(buttons[rng_() % 7])))
      b->click();
  }

  void ListPick() {
    static const char* lists[] = {"lstConfirmed", "lstWorked", "lstHeard"};
    const char* name = lists[rng_() % 3];
    // With the window there, the pick goes through its view; without it, the selection is made on
    // the session's list itself. Empty lists are skipped in both ways, which also avoids a
    // division by zero.
    if (auto* view = storm::FindWindowChild<QListView>("frmMapStats", QLatin1String(name))) {
      if (const int rows = view->model()->rowCount(); rows > 0)
        view->setCurrentIndex(
            view->model()->index(static_cast<int>(rng_() % static_cast<unsigned>(rows)), 0));
      return;
    }
    StatsWindowState& w = S().stats;
    // The fourth letter tells the lists apart: C for lstConfirmed, W for lstWorked, otherwise
    // lstHeard.
    ListControl& list = name[3] == 'C' ? w.lstConfirmed : name[3] == 'W' ? w.lstWorked : w.lstHeard;
    if (list.Count() > 0) list.Select(static_cast<int>(rng_() % static_cast<unsigned>(list.Count())));
  }

  void DialogApply() {
    static const std::pair<const char*, const char*> dialogs[] = {{"frmGCMapOptions", "cmdApply"},
                                                                  {"frmMCMapOptions", "cmdApply"},
                                                                  {"frmGoogleMapOptions", "cmdApply"},
                                                                  {"frmInfoInput", "cmdInfoApply"}};
    const auto& [window, button] = dialogs[rng_() % 4];
    if (auto* b = storm::FindWindowChild<QPushButton>(window, QLatin1String(button))) b->click();
  }

  void FilterClick() {
    static const char* dialogs[] = {"frmGCMapOptions", "frmMCMapOptions", "frmGoogleMapOptions"};
    static const std::pair<const char*, unsigned> groups[] = {
        {"chkBand", 13}, {"chkMode", 4}, {"chkIOTA", 8}};
    const auto& [group, count] = groups[rng_() % 3];
    // The boxes are named by group and index: chkBand with a draw of 7 gives "chkBand(7)". The
    // counts in the table are the numbers of indexes drawn from, so 13 means 0 to 12.
    const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(rng_() % count);
    if (auto* box = storm::FindWindowChild<QCheckBox>(dialogs[rng_() % 3], name)) box->click();
  }

  void CloseCompanion() {
    static const char* windows[] = {"frmMapStats",         "frmGCMapOptions", "frmMCMapOptions",
                                    "frmGoogleMapOptions", "frmInfoInput",    "frmAbout"};
    if (QWidget* w = storm::FindVisibleWindow(windows[rng_() % 6])) w->close();
  }

  std::uint32_t seed_;
  std::mt19937 rng_;
  int events_;
  // Declared before the session and the application, so the folders are removed only after both
  // are gone.
  TempDir program_, logs_;
  std::string logPath_;
  bool azimuthal_ = true, topo_ = false, meridians_ = false;
  StormToolkit toolkit_;
  std::unique_ptr<IniFile> settings_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<Application> app_;

  int eventsLeft_ = 0;
  // fired_ adds up over all operations of the seed. The index and the two planned positions are
  // set anew by Run, where -1 means that nothing is planned.
  long long eventIndex_ = 0, abortAt_ = -1, closeAt_ = -1, fired_ = 0;
  // abortFired_ belongs to one operation and is cleared by Run; closed_ stays set, as a closed
  // window ends the seed.
  bool abortFired_ = false, closed_ = false;
  int inStorm_ = 0, dialogsInStorm_ = 0, enabledWhileBusy_ = 0;
};

// A quiet run of the same work on a headless session with the settings as they stood when the operation
// started.
struct Reference {
  Reference(SeedRun& run, const std::string& settingsSnapshot) {
    cli = MakeCliSession(run.ProgramFolder(), settingsSnapshot, std::nullopt, err);
    if (!cli) return;
    CopyFilterTicks(run.filtersAtStart.gc, cli->session.gcOptions.filter);
    CopyFilterTicks(run.filtersAtStart.mc, cli->session.mcOptions.filter);
    CopyFilterTicks(run.filtersAtStart.google, cli->googleOptions.filter);
    cli->session.menus.mnuTopo.SetChecked(run.topoAtStart);
  }
  std::ostringstream err;  // the session prints its messages here as long as it lives
  std::unique_ptr<CliSession> cli;
};

void ExpectSameList(const ListControl& got, const ListControl& want) {
  EXPECT_EQ(got.Items(), want.Items()) << got.Name();
}

// Coordinates are compared exactly, without a tolerance, since both runs compute them from the
// same log and settings. The size is asserted first because the loop indexes both lists by the
// length of one.
void ExpectSamePlotPoints(const PlotPointsView& got, const PlotPointsView& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].X, want[i].X);
    EXPECT_EQ(got[i].Y, want[i].Y);
    EXPECT_EQ(got[i].Call, want[i].Call);
    EXPECT_EQ(got[i].Class, want[i].Class);
    EXPECT_EQ(got[i].Country, want[i].Country);
    EXPECT_EQ(got[i].Latitude, want[i].Latitude);
    EXPECT_EQ(got[i].Longitude, want[i].Longitude);
    EXPECT_EQ(got[i].Placed, want[i].Placed);
  }
}

// Copies the settings file as it stands before an operation, since the storm may change it while
// the work runs. Using the same name again replaces the earlier copy.
std::string Snapshot(SeedRun& run, const TempDir& scratch, const char* name) {
  const std::string copy = scratch.File(name);
  WriteFileBytes(copy, ReadFileBytes(run.settingsPath()));
  return copy;
}

void CheckPlotPass(SeedRun& run, const std::string& settingsAtStart) {
  Session& s = run.S();
  // A completed pass leaves eight summary lines and a stopped one leaves none. A pass that
  // completes although an abort was fired is still compared in full below.
  const bool completed = s.stats.lstStats.Count() == 8;
  if (!completed) {
    // Stopped by Abort Function or the closing window: no markers, no summary, nothing half-listed.
    EXPECT_TRUE(run.AbortFired() || run.Closed())
        << "the pass stopped without being aborted; messages:" << run.Messages();
    EXPECT_EQ(s.stats.lstStats.Count(), 0);
    EXPECT_EQ(s.stats.lstConfirmed.Count() + s.stats.lstWorked.Count() + s.stats.lstHeard.Count(), 0);
    EXPECT_TRUE(s.plot.PlotPoints().empty());
    return;
  }
  Reference ref(run, settingsAtStart);
  ASSERT_TRUE(ref.cli);
  Session& r = ref.cli->session;
  r.AdifFileName = run.LogPath();
  ASSERT_EQ(PlotADIFLog(r).end, PlotPassEnd::Completed);
  ExpectSameList(s.stats.lstStats, r.stats.lstStats);
  ExpectSameList(s.stats.lstConfirmed, r.stats.lstConfirmed);
  ExpectSameList(s.stats.lstWorked, r.stats.lstWorked);
  ExpectSameList(s.stats.lstHeard, r.stats.lstHeard);
  ExpectSameList(s.stats.lstPfxNotPlotted, r.stats.lstPfxNotPlotted);
  ExpectSamePlotPoints(s.plot.PlotPoints(), r.plot.PlotPoints());
}

void CheckExport(SeedRun& run, const std::string& settingsAtStart, const TempDir& scratch) {
  Session& s = run.S();
  const std::string kmz = (run.LogFolder() / "storm.kmz").string();
  const bool created = s.stats.lstStats.Count() > 0 && s.stats.lstStats.Item(0) == "Google File:";
  EXPECT_EQ(storm::BrokenKmzFiles(run.LogFolder()), "");
  if (!created && (run.AbortFired() || run.Closed())) return;
  Reference ref(run, settingsAtStart);
  ASSERT_TRUE(ref.cli);
  Session& r = ref.cli->session;
  const std::string refLog = scratch.File("storm.adi");
  WriteFileBytes(refLog, ReadFileBytes(run.LogPath()));
  r.AdifFileName = refLog;
  GoogleExport exp;
  const ExportOutcome quiet = ExportGoogleFile(r, ref.cli->googleOptions, exp);
  ExpectSameList(s.stats.lstStats, r.stats.lstStats);
  if (!created) {
    EXPECT_NE(quiet, ExportOutcome::Created)
        << "the export stopped without being aborted; messages:" << run.Messages();
    return;
  }
  ASSERT_EQ(quiet, ExportOutcome::Created);
  EXPECT_FALSE(fs::exists(run.LogFolder() / "storm.kml")) << "the KML document was left beside the KMZ";
  EXPECT_EQ(UnzipMember(kmz, "storm.kml"), UnzipMember(scratch.File("storm.kmz"), "storm.kml"))
      << "the KML inside the KMZ differs from a quiet export";
}

void CheckRebuild(SeedRun& run, const std::string& settingsAtStart) {
  Session& s = run.S();
  const fs::path saved = run.ProgramFolder() / s.frame.Facts().baseMapFile;
  const QImage got(QString::fromStdString(saved.string()));
  ASSERT_FALSE(got.isNull()) << "no saved base map";
  Reference ref(run, settingsAtStart);
  ASSERT_TRUE(ref.cli);
  BaseMapBuildOptions quiet;
  quiet.saveToProgramFolder = false;
  quiet.confirmOverlay = false;
  ASSERT_TRUE(BuildBaseMap(ref.cli->session, quiet));
  const QImage want = ref.cli->session.baseCanvas.Image().convertToFormat(got.format());
  ASSERT_EQ(got.size(), want.size());
  long long differing = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) differing += got.pixel(x, y) != want.pixel(x, y);
  EXPECT_EQ(differing, 0) << "pixels of the rebuilt base map differ from a quiet build";
}

TEST(EventStorm, LongWorkEndsCleanlyAndGivesTheQuietResults) {
  // The defaults give at most 20 seeds x 3 operations x 1000 events = 60,000 events.
  const int seeds = EnvNumber("TOLVANE_STORM_SEEDS", 20);
  const int events = EnvNumber("TOLVANE_STORM_EVENTS", 1000);
  const int firstSeed = EnvNumber("TOLVANE_STORM_FIRST_SEED", 1);
  const std::string log = MakeStormLog(500);
  long long fired = 0;
  int aborts = 0, closes = 0;
  for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir scratch;
    SeedRun run(static_cast<std::uint32_t>(seed), events, log);
    struct Step {
      MenuId item;
      void (*check)(SeedRun&, const std::string&, const TempDir&);
    };
    const Step steps[] = {
        {MenuId::LoadADIF, [](SeedRun& r, const std::string& at, const TempDir&) { CheckPlotPass(r, at); }},
        {MenuId::Google, [](SeedRun& r, const std::string& at, const TempDir& t) { CheckExport(r, at, t); }},
        {MenuId::RecreateMap, [](SeedRun& r, const std::string& at, const TempDir&) { CheckRebuild(r, at); }},
    };
    // The three operations share one window, so each starts from the state the storm before it
    // left behind. That is why the settings are copied anew before each step.
    for (const Step& step : steps) {
      const char* name = MenuEntryOf(step.item).name;
      SCOPED_TRACE(name);
      const std::string atStart = Snapshot(run, scratch, "start.ini");
      run.Run(step.item);
      aborts += run.AbortFired();
      run.ExpectQuiet(name);
      if (!run.Closed()) step.check(run, atStart, scratch);
      // A failed ASSERT leaves only the helper it stands in, so the loop has to ask for it here.
      // After a close there is no window left to start the next operation from.
      if (run.Closed() || ::testing::Test::HasFatalFailure()) break;
    }
    fired += run.Fired();
    closes += run.Closed();
    // Closed before the settings file is read back, so that whatever closing writes is tested too.
    if (!run.Closed()) run.App().Main().close();
    QCoreApplication::processEvents();
    EXPECT_EQ(storm::SettingsFileProblem(run.settingsPath()), "");
    EXPECT_EQ(storm::BrokenKmzFiles(run.LogFolder()), "");
    if (::testing::Test::HasFailure()) break;  // one seed's report is enough to replay it
  }
  RecordProperty("events", std::to_string(fired));
  std::printf("[ storm    ] %d seeds, %lld events, %d operations aborted, %d windows closed mid-work\n",
              seeds, fired, aborts, closes);
}

// The collisions the storm found, one by one: each long operation meets the command that broke it.

TEST(LongWorkCollisions, ClosingTheMainWindowDuringAPassAbortsItCleanly) {
  // With 0 events the built-in storm fires nothing, and the only event is the one this test sends.
  SeedRun run(7, 0, MakeStormLog(300));
  int yields = 0;
  run.SetBurst([&] {
    if (run.S().running == LongWork::PlotPass && ++yields == 20) run.App().Main().close();
  });
  run.App().Main().Action(MenuId::LoadADIF)->trigger();
  // Yields are counted only while the pass is running, so exactly 20 means that it did not yield
  // again after the close.
  EXPECT_EQ(yields, 20) << "the pass went on reading behind the closed window";
  EXPECT_EQ(run.S().running, LongWork::None);
  EXPECT_FALSE(run.S().AbortRequested);
  EXPECT_FALSE(run.S().progress.Visible());
  EXPECT_EQ(run.S().stats.lstStats.Count(), 0) << "an aborted pass has no summary";
  EXPECT_TRUE(run.S().plot.PlotPoints().empty());
  EXPECT_EQ(storm::SettingsFileProblem(run.settingsPath()), "");
}

TEST(LongWorkCollisions, TimerTicksDuringLongWorkAreDropped) {
  SeedRun run(8, 0, MakeStormLog(50));
  int ticks = 0;
  run.S().baseMapRefreshTimer.SetTickHandler([&] { ++ticks; });
  run.SetBurst([&] { run.App().BaseMapRefreshTick(); });
  for (const MenuId item : {MenuId::LoadADIF, MenuId::Google, MenuId::RecreateMap}) {
    SCOPED_TRACE(MenuEntryOf(item).name);
    run.App().Main().Action(item)->trigger();
    EXPECT_EQ(ticks, 0);
  }
  run.SetBurst(nullptr);
  run.App().BaseMapRefreshTick();
  EXPECT_EQ(ticks, 1) << "a tick with nothing running reloads the map";
}

TEST(LongWorkCollisions, ARebuildFromTheMeridianColourButtonRefusesAndGreysTheExclusiveCommands) {
  SeedRun run(9, 0, MakeStormLog(50));
  run.App().Main().Action(MenuId::ViewStats)->trigger();
  QPushButton* button = storm::FindWindowChild<QPushButton>("frmMapStats", QStringLiteral("cmdMeridian"));
  ASSERT_NE(button, nullptr);
  run.Toolkit().colourAnswer = MakeColour(10, 200, 30);
  int yields = 0;
  bool greyed = false;
  run.SetBurst([&] {
    // Acts at the third yield only. The later count above 3 shows that the build went on after the
    // two refused commands.
    if (++yields != 3) return;
    EXPECT_EQ(run.S().running, LongWork::BaseMapBuild);
    // Two ways in are tried: the menu action, and RunCommand, which does not pass through the
    // action and its enabled state.
    run.App().Main().Action(MenuId::Google)->trigger();
    run.App().RunCommand(MenuId::LoadADIF);
    // Long work that no menu command started greys the menu as it starts: no timer has to come round first.
    greyed = !run.App().Main().Action(MenuId::LoadADIF)->isEnabled();
  });
  button->click();
  EXPECT_GT(yields, 3) << "the colour button did not rebuild the map";
  EXPECT_TRUE(greyed) << "Load ADIF stayed enabled while the map was rebuilt";
  EXPECT_FALSE(fs::exists(run.LogFolder() / "storm.kml")) << "the export ran in the middle of the rebuild";
  EXPECT_EQ(run.S().stats.lstStats.Count(), 0) << "the plot pass ran in the middle of the rebuild";
  run.SetBurst(nullptr);
  EXPECT_TRUE(run.App().Main().Action(MenuId::LoadADIF)->isEnabled())
      << "the menu stays greyed after the rebuild";
}

TEST(LongWorkCollisions, AFilterBoxClickedDuringAPassChangesOnlyTheNextPass) {
  SeedRun run(10, 0, MakeStormLog(300));
  run.App().Main().Action(MenuId::LoadADIF)->trigger();
  const std::vector<std::string> quiet = run.S().stats.lstStats.Items();
  ASSERT_EQ(quiet.size(), 8u);

  run.App().Main().Action(MenuId::PlotOptions)->trigger();
  const char* dialog = &run.S().frame.Facts() == &AzimuthalMap() ? "frmGCMapOptions" : "frmMCMapOptions";
  QCheckBox* band20 = storm::FindWindowChild<QCheckBox>(dialog, QStringLiteral("chkBand(7)"));
  ASSERT_NE(band20, nullptr);
  int yields = 0;
  run.SetBurst([&] {
    if (run.S().running == LongWork::PlotPass && ++yields == 10) band20->click();  // 20 m only
  });
  run.App().Main().Action(MenuId::LoadADIF)->trigger();
  ASSERT_EQ(yields, 300);
  EXPECT_EQ(run.S().stats.lstStats.Items(), quiet) << "the pass changed its filter half-way";

  run.SetBurst(nullptr);
  run.App().Main().Action(MenuId::LoadADIF)->trigger();
  EXPECT_NE(run.S().stats.lstStats.Items(), quiet) << "the click did not reach the next pass";
}

}  // namespace
}  // namespace tolvane
