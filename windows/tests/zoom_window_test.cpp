// Zoom and pan of the window's map as a user does them: the wheel about the pointer, a drag, the View menu's
// commands and keys, each map keeping its own view in the settings.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "map/ProjectionTable.h"
#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/ZoomGestures.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

class ZoomWindow : public ::testing::Test {
 protected:
  void Start(const std::string& moreSettings = "") {
    testing::App();
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    for (const char* name : {"paintma.txt", "Mapper.pnt"})
      fs::copy_file(fs::path(bin) / name, dir_.Path() / name);
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=PA0ABC\r\nLatitude=52.1\r\nLongitude=5.1\r\n" + moreSettings);
    app_ = std::make_unique<Application>(session_, toolkit_);
    app_->Start();
    app_->Main().resize(700, 760);
    QTest::qWait(Application::kResizeSettleMs + 150);
  }
  void TearDown() override {
    if (app_) app_->Main().close();
  }
  MapPicture& Picture() { return *app_->Main().Picture(); }
  const RasterSurface& Shown() { return session_.visibleMap; }
  // The map point under a position of the picture widget, as the pointer's readout finds it.
  MapPoint Under(QPointF at) {
    const QPointF p = (at - Picture().MapRect().topLeft()) * Shown().DeviceScale();
    return {Shown().FromPixelX(p.x()), Shown().FromPixelY(p.y())};
  }
  void Wheel(QPointF at, int notches) {
    QWheelEvent wheel(at, Picture().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&Picture(), &wheel);
  }
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, Picture().mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&Picture(), &e);
  }
  void Settle() { QTest::qWait(ZoomGestures::kSettleMs + 150); }

  TempDir dir_;
  testing::RecordingToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
};

TEST_F(ZoomWindow, TheWheelZoomsAboutThePointerAndADragCarriesTheMapOnBothMaps) {
  Start();
  for (MenuId map : {MenuId::GreatCircle, MenuId::Miller}) {
    SCOPED_TRACE(map == MenuId::Miller ? "miller" : "azimuthal");
    app_->RunCommand(map);
    QTest::qWait(Application::kResizeSettleMs + 150);
    const QRectF rect = Picture().MapRect();
    const QPointF pointer = rect.topLeft() + QPointF(rect.width() * 0.62, rect.height() * 0.31);
    const MapPoint before = Under(pointer);
    const long long draws = session_.layers.zoomed.draws;
    // Three notches and two more: one gesture, shown scaled until it rests.
    Wheel(pointer, 3);
    Wheel(pointer, 2);
    const double zoom = std::pow(ZoomGestures::kWheelStep, 5);
    EXPECT_EQ(session_.frame.Region().zoom, 1) << "drawn anew only when the gesture rests";
    Settle();
    EXPECT_NEAR(session_.frame.Region().zoom, zoom, 1e-9);
    EXPECT_EQ(session_.layers.zoomed.draws, draws + 1) << "one crisp base map for the new view";
    const MapPoint after = Under(pointer);
    const double unitsPerPixel = std::abs(Shown().FromPixelX(1) - Shown().FromPixelX(0));
    EXPECT_NEAR(after.x, before.x, unitsPerPixel);
    EXPECT_NEAR(after.y, before.y, unitsPerPixel);

    // A drag by 80 x 50 pixels: what was under the press is under the release.
    const QPointF from = rect.center(), to = from + QPointF(80, 50);
    const MapPoint grabbed = Under(from);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int k = 1; k <= 4; ++k) Mouse(QEvent::MouseMove, from + (to - from) * (k / 4.0), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    Settle();
    const MapPoint dropped = Under(to);
    EXPECT_NEAR(dropped.x, grabbed.x, unitsPerPixel);
    EXPECT_NEAR(dropped.y, grabbed.y, unitsPerPixel);
  }
}

TEST_F(ZoomWindow, EachMapKeepsItsViewInTheSettingsAndHomeShowsTheWholeMap) {
  // A file of before the zoom shows the whole maps; one with a view shows it.
  Start("[GCMapOptions]\r\nZoom=16\r\nZoomCentreX=100\r\nZoomCentreY=-200\r\n");
  ASSERT_EQ(&session_.frame.Facts(), &AzimuthalMap());
  EXPECT_EQ(session_.frame.Region(), (MapRegion{16, {100, -200}}));
  app_->RunCommand(MenuId::ZoomIn);
  EXPECT_EQ(session_.frame.Region().zoom, 32);
  EXPECT_EQ(ini_.ReadIniString("GCMapOptions", "Zoom", ""), "32");
  app_->RunCommand(MenuId::Miller);
  EXPECT_EQ(session_.frame.Region(), MapRegion{}) << "the Miller map was never zoomed";
  app_->RunCommand(MenuId::ZoomIn);
  app_->RunCommand(MenuId::GreatCircle);
  EXPECT_EQ(session_.frame.Region(), (MapRegion{32, {100, -200}}));
  // A window dragged to another size stretches the view's picture until the size rests, then draws it anew.
  const long long draws = session_.layers.zoomed.draws;
  app_->Main().resize(820, 880);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(session_.layers.zoomed.draws, draws);
  QTest::qWait(Application::kResizeSettleMs + 200);
  EXPECT_EQ(session_.layers.zoomed.draws, draws + 1);
  EXPECT_EQ(session_.frame.Region(), (MapRegion{32, {100, -200}})) << "a resize keeps the view";
  app_->RunCommand(MenuId::WholeWorld);
  EXPECT_EQ(session_.frame.Region(), MapRegion{});
  EXPECT_EQ(ini_.ReadIniString("GCMapOptions", "Zoom", ""), "1");
  EXPECT_EQ(ini_.ReadIniString("MCMapOptions", "Zoom", ""), "2");
  // The whole map's picture is the one it always was: the shown-size base map, not a zoomed one.
  EXPECT_FALSE(session_.layers.shownBaseMap.picture.Image().isNull());
}

}  // namespace
}  // namespace tolvane
