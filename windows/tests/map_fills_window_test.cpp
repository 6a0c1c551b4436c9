// The map fills the main window's client area in its projection's shape, centred, and the program never
// sizes its own window: not on Load ADIF, a projection switch or a relief toggle, in the normal state or
// maximized. The place of the window is remembered across a restart.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "map/ProjectionTable.h"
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

class MapFillsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::App();
    ASSERT_NE(std::getenv("TOLVANE_BIN_DIR"), nullptr);
    ASSERT_NE(std::getenv("TOLVANE_SOURCE_DIR"), nullptr);
    testing::CopyProgramFiles(dir_.Path(), {"Mapper.pnt", "paintma.txt", "Relief.jpg"});
    log_ = testing::CopySampleLog(dir_.Path());
  }
  void Start(const std::string& extraSettings = "") {
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n" + extraSettings);
    app_ = std::make_unique<Application>(session_, toolkit_);
    ASSERT_TRUE(app_->Start());
    WaitForQuiet();
  }
  void TearDown() override {
    if (app_) app_->Main().close();
  }
  MainWindow& Main() { return app_->Main(); }
  void Trigger(MenuId id) {
    QAction* action = Main().Action(id);
    ASSERT_NE(action, nullptr);
    action->trigger();
    WaitForQuiet();
  }
  void WaitForQuiet() {
    QTest::qWait(Application::kResizeSettleMs + 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app_->LongWorkRunning(); }, 20000));
    // A slow machine (the sanitizer build) may draw the settled size a little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_.layers.shownBaseMap.stretched; }, 5000));
  }
  void Resize(int width, int height) {
    Main().resize(width, height);
    WaitForQuiet();
  }
  // The map drawn over the picture widget: as large as the widget allows in the projection's shape,
  // centred, and drawn at its shown size (the visible map has the screen's pixels of that size).
  void ExpectMapFillsThePicture(bool square) {
    const MapPicture& picture = *Main().Picture();
    const QRectF map = picture.MapRect();
    const int w = picture.width(), h = picture.height();
    EXPECT_EQ(picture.size(), Main().ClientSize()) << "the picture is the client area";
    if (square) {
      EXPECT_EQ(map.width(), std::min(w, h));
      EXPECT_EQ(map.height(), map.width());
    } else {
      EXPECT_EQ(map.width(), 2 * map.height());
      EXPECT_EQ(map.height(), std::min(w / 2, h));
    }
    EXPECT_LE(std::abs(map.left() - (w - map.right())), 1) << "centred across";
    EXPECT_LE(std::abs(map.top() - (h - map.bottom())), 1) << "centred down";
    const double ratio = picture.devicePixelRatioF();
    EXPECT_EQ(session_.visibleMap.PixelWidth(), std::lround(map.width() * ratio));
    EXPECT_EQ(session_.visibleMap.PixelHeight(), std::lround(map.height() * ratio));
    EXPECT_FALSE(session_.layers.shownBaseMap.stretched) << "drawn at the shown size";
  }

  TempDir dir_;
  testing::RecordingToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
  std::string log_;
};

TEST_F(MapFillsWindowTest, TheMapFillsTheClientAreaAtEverySizeOnBothMaps) {
  Start();
  const struct { int width, height; } sizes[] = {{800, 600}, {500, 780}, {760, 330}, {431, 431}, {1001, 523}};
  for (const bool square : {true, false}) {
    if (!square) Trigger(MenuId::Miller);
    ASSERT_EQ(session_.frame.Facts().shape == PictureShape::Square, square);
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                   (square ? " square" : ""));
      Resize(size.width, size.height);
      EXPECT_EQ(Main().size(), QSize(size.width, size.height)) << "the window keeps the size it was given";
      ExpectMapFillsThePicture(square);
    }
  }
}

TEST_F(MapFillsWindowTest, CommandsNeverChangeTheWindowsSize) {
  Start();
  app_->LoadLog(log_);
  WaitForQuiet();
  ASSERT_TRUE(session_.LogPlotted);
  struct Step {
    const char* what;
    MenuId id;
    bool square;
  };
  const Step steps[] = {
      {"Load ADIF", MenuId::LoadADIF, true},  {"relief on", MenuId::Topo, true},
      {"relief off", MenuId::Topo, true},     {"to the Miller map", MenuId::Miller, false},
      {"Load ADIF", MenuId::LoadADIF, false}, {"relief on", MenuId::Topo, false},
      {"relief off", MenuId::Topo, false},    {"back to the azimuthal map", MenuId::GreatCircle, true},
  };
  for (const bool maximized : {false, true}) {
    if (maximized) {
      Main().showMaximized();
      ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isMaximized(); }, 2000));
      WaitForQuiet();
    } else {
      Resize(700, 500);
    }
    const QRect before = Main().geometry();
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + (maximized ? " maximized" : " normal"));
      Trigger(step.id);
      EXPECT_EQ(Main().geometry(), before);
      EXPECT_EQ(Main().isMaximized(), maximized);
      EXPECT_TRUE(Main().isVisible());
      ExpectMapFillsThePicture(step.square);
    }
  }
  // The statistics window opens beside a maximized window without moving it.
  const QRect maximized = Main().geometry();
  Trigger(MenuId::ViewStats);
  EXPECT_EQ(Main().geometry(), maximized);
  EXPECT_TRUE(Main().isMaximized());
}

TEST_F(MapFillsWindowTest, ThePlaceIsRememberedAndAPlaceOffTheScreensComesBackOntoOne) {
  Start();
  Resize(620, 410);
  Main().move(40, 50);
  WaitForQuiet();
  const QRect normal = Main().geometry();
  Main().close();
  app_.reset();
  EXPECT_EQ(session_.ReadIniString("Globals", "WindowPlace"),
            std::to_string(normal.x()) + "," + std::to_string(normal.y()) + ",620,410");

  // A later start (a program of its own: its own session on the same settings file).
  const auto restart = [this](const std::function<void(MainWindow&)>& look) {
    IniFile ini{dir_.File("Tolvane.ini")};
    Session session{toolkit_, ini, dir_.Path()};
    Application app(session, toolkit_);
    ASSERT_TRUE(app.Start());
    QTest::qWait(Application::kResizeSettleMs + 100);
    look(app.Main());
    app.Main().close();
  };
  restart([&](MainWindow& main) { EXPECT_EQ(main.geometry(), normal) << "given back"; });

  // A place on a screen unplugged since, larger than any screen, comes back inside the screen there is.
  {
    IniFile ini{dir_.File("Tolvane.ini")};
    ini.WriteIniString("Globals", "WindowPlace", "-9000,-9000,9000,7000");
  }
  restart([&](MainWindow& main) {
    const QRect screen = main.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(main.geometry())) << screen.width() << " x " << screen.height();
    const QRectF map = main.Picture()->MapRect();
    EXPECT_EQ(map.width(), std::min(main.Picture()->width(), main.Picture()->height()));
  });
}

}  // namespace
}  // namespace tolvane
