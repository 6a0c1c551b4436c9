// The window's view items, the projection switch and a resize with a log plotted: each composes the map again
// from what the layers keep and never opens the log. The opens are seen by the kernel (inotify), so a read on
// any thread of the program, or a replot through any path, is counted.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "map/MapLayers.h"
#include "platform/qt/QtToolkit.h"
#include "shell/MenuTree.h"
#include "shell/Session.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

// The opens of one file by anyone since the last look. The kernel folds opens that follow each other unread
// into one event, so the figure is "none" or "some", which is what the tests ask.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) watch_ = inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
  int OpensSinceLastLook() {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }

 private:
  int fd_ = -1;
  int watch_ = -1;
};

class ViewTogglesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::App();
    ASSERT_NE(std::getenv("TOLVANE_BIN_DIR"), nullptr);
    ASSERT_NE(std::getenv("TOLVANE_SOURCE_DIR"), nullptr);
    testing::CopyProgramFiles(dir_.Path(), {"Mapper.pnt", "paintma.txt", "Relief.jpg"});
    log_ = testing::CopySampleLog(dir_.Path());
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n"
                   "[GCMapOptions]\r\nMarker=Large\r\n[MCMapOptions]\r\nMarker=Large\r\n");
    app_ = std::make_unique<Application>(session_, toolkit_);
    app_->Start();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    if (app_) app_->Main().close();
  }

  void Trigger(MenuId id) {
    QAction* action = app_->Main().Action(id);
    ASSERT_NE(action, nullptr);
    action->trigger();
    WaitForQuiet();
  }
  void WaitForQuiet() {
    QTest::qWait(Application::kResizeSettleMs + 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app_->LongWorkRunning(); }, 20000));
  }
  // The colour under the first QSO the map placed away from home (whose marker lies on top): one of the three
  // class colours while the markers are shown.
  bool FirstMarkerShown() {
    const RasterSurface& p = session_.visibleMap;
    for (const PlotPoint& q : session_.plot.PlotPoints()) {
      if (!q.Placed || (std::abs(q.Latitude - 42.36) < 10 && std::abs(q.Longitude + 71.06) < 10)) continue;
      const Colour c = p.ReadPixel(static_cast<int>(std::nearbyint(p.ToPixelX(q.X))),
                                   static_cast<int>(std::nearbyint(p.ToPixelY(q.Y))));
      const StatsWindowState& s = session_.stats;
      return c == s.cmdConfirmed.BackColour() || c == s.cmdWorked.BackColour() ||
             c == s.cmdHeard.BackColour();
    }
    return false;
  }

  TempDir dir_;
  testing::RecordingToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
  std::string log_;
};

TEST_F(ViewTogglesWindowTest, ViewItemsProjectionSwitchesAndResizesNeverOpenThePlottedLog) {
  OpenWatch watch(log_);
  ASSERT_TRUE(watch.Watching()) << "inotify: " << errno;
  app_->LoadLog(log_);
  WaitForQuiet();
  ASSERT_TRUE(session_.LogPlotted);
  const std::size_t qsos = session_.plot.Qsos().size();
  ASSERT_GT(qsos, 0u);
  ASSERT_GT(watch.OpensSinceLastLook(), 0) << "the watch sees the log being read";
  ASSERT_TRUE(FirstMarkerShown());

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const auto toggle = [this](MenuId id) { return [this, id] { Trigger(id); }; };
  const auto resize = [this](int width) {
    return [this, width] {
      app_->Main().resize(width, app_->Main().height());
      WaitForQuiet();
    };
  };
  const Step steps[] = {
      {"home marker off", toggle(MenuId::ShowMe)},
      {"home marker on", toggle(MenuId::ShowMe)},
      {"meridians on", toggle(MenuId::Meridian)},
      {"meridians off", toggle(MenuId::Meridian)},
      {"compass on", toggle(MenuId::ShowCompass)},
      {"compass off", toggle(MenuId::ShowCompass)},
      {"relief on", toggle(MenuId::Topo)},
      {"relief off", toggle(MenuId::Topo)},
      {"gray line on", toggle(MenuId::GrayLine)},
      {"gray line off", toggle(MenuId::GrayLine)},
      {"rings on", toggle(MenuId::DistanceRings)},
      {"rings off", toggle(MenuId::DistanceRings)},
      {"grid on", toggle(MenuId::GridSquares)},
      {"grid off", toggle(MenuId::GridSquares)},
      {"long path on", toggle(MenuId::LongPath)},
      {"long path off", toggle(MenuId::LongPath)},
      {"to the Miller map", toggle(MenuId::Miller)},
      {"back to the azimuthal map", toggle(MenuId::GreatCircle)},
      {"a resize", resize(app_->Main().width() + 60)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(watch.OpensSinceLastLook(), 0);
    EXPECT_TRUE(session_.LogPlotted);
    EXPECT_EQ(session_.plot.Qsos().size(), qsos);
    EXPECT_TRUE(FirstMarkerShown()) << "the markers are composed from the model";
  }
}

TEST_F(ViewTogglesWindowTest, UntickingTheHomeMarkerTakesItOffAndLeavesTheMarkers) {
  app_->LoadLog(log_);
  WaitForQuiet();
  ASSERT_TRUE(session_.menus.mnuShowMe.Checked());
  const RasterSurface& p = session_.visibleMap;
  const Colour home = session_.stats.cmdHome.BackColour();
  const auto centre = [&] { return p.ReadPixel(p.PixelWidth() / 2, p.PixelHeight() / 2); };
  ASSERT_EQ(centre(), home);
  Trigger(MenuId::ShowMe);
  EXPECT_NE(centre(), home);
  EXPECT_TRUE(FirstMarkerShown());
  Trigger(MenuId::ShowMe);
  EXPECT_EQ(centre(), home);
}

}  // namespace
}  // namespace tolvane
