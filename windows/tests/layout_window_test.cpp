/*
 * Drives a started window program and checks the geometry of the visible map against its window,
 * what survives a resize, where the statistics window opens, which sizes are stored at closing,
 * and how the aids and the pointer line respond. A test calls Start() first, as the Application
 * does not exist until then. It then acts through the main window with resizes, menu actions or
 * sent mouse events, and reads the outcome from the session, which the test shares with the
 * Application. Window changes take effect through events, so the helpers and tests run the event
 * loop before they measure.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SettingsValues.h"
#include "platform/qt/QtToolkit.h"
#include "shell/MenuTree.h"
#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Answers a message at once instead of showing it, since a modal box would stop a test that has
// nobody to press its button. A question whose default is No gets No; other styles get Ok.
class QuietToolkit : public QtToolkit {
 public:
  MessageAnswer ShowMessage(const std::string&, MessageStyle style, const std::string&) override {
    return style == MessageStyle::YesNoDefaultNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
};

// A started window program on its own program folder, with a home station and the shipped data files.
class LayoutTest : public ::testing::Test {
 protected:
  // The extra settings are appended after the last line of [Globals], so a bare key such as
  // Display=Miller lands in that section. The session is built with the fixture, before this file
  // is written, so the tests rely on the settings being read no earlier than here.
  void Start(const std::string& extraSettings = "") {
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    for (const char* name : {"Mapper.pnt", "paintma.txt"}) {
      std::error_code ec;
      // The error code overload keeps a failed copy from throwing; the test then runs without that
      // file.
      if (bin) std::filesystem::copy_file(std::filesystem::path(bin) / name, dir_.Path() / name, ec);
    }
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n" + extraSettings);
    app_ = std::make_unique<Application>(session_, toolkit_);
    app_->Start();
    QCoreApplication::processEvents();
  }
  void Resize(int width, int height) {
    app_->Main().resize(width, height);
    // One pass may post further events, such as a layout request after the resize, so several
    // passes let the map settle before it is measured.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  Session& S() { return session_; }
  MainWindow& Main() { return app_->Main(); }
  int Chrome() { return Main().height() - Main().ClientSize().height(); }

  // The order of these members matters: the settings and the session are initialised from those
  // above them, and destruction in reverse removes the Application before the session and toolkit
  // it was given.
  TempDir dir_;
  QuietToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
};

TEST_F(LayoutTest, TheWindowKeepsTheSizeItIsGivenAndTheAzimuthalMapIsSquare) {
  Start();
  ASSERT_TRUE(Main().isVisible());
  Resize(700, 500);
  EXPECT_EQ(Main().size(), QSize(700, 500)) << "the window is never squared";
  // The client area is at most 500 high here, so the height is the limit and a strip beside the
  // map stays free.
  const int side = std::min(700, Main().ClientSize().height());
  EXPECT_EQ(S().visibleMap.PixelWidth(), side);
  EXPECT_EQ(S().visibleMap.PixelHeight(), side);
  // The visible map has the canvas scale whatever its size.
  EXPECT_DOUBLE_EQ(S().visibleMap.ScaleWidth(), 44000);
  EXPECT_DOUBLE_EQ(S().visibleMap.ScaleHeight(), -44000);
}

TEST_F(LayoutTest, TheMillerMapIsTwiceAsWideAsHighInAWindowOfAnyShape) {
  Start("Display=Miller\r\n");
  ASSERT_TRUE(S().menus.mnuMiller.Checked());
  EXPECT_EQ(Main().windowTitle(), QStringLiteral("Tolvane - Miller Cylindrical Projection"));
  // Odd widths test the rounding and the last case a tall window. With 703 x 600 the half width is
  // 351, so the map is 702 x 351 and one pixel column is left over; with 400 x 700 the width
  // limits it to 400 x 200.
  const struct { int width, height; } cases[] = {{701, 350}, {703, 600}, {900, 450}, {400, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Resize(c.width, c.height);
    EXPECT_EQ(Main().size(), QSize(c.width, c.height));
    const int height = std::min(c.width / 2, Main().ClientSize().height());
    EXPECT_EQ(S().visibleMap.PixelWidth(), 2 * height);
    EXPECT_EQ(S().visibleMap.PixelHeight(), height);
  }
}

TEST_F(LayoutTest, AResizeWipesTheMarkersButRedrawsTheTickedDecorations) {
  Start();
  ASSERT_TRUE(S().menus.mnuShowMe.Checked());
  Resize(600, Main().height());
  // A reference, not a copy, so the reads after the second resize see the redrawn map.
  const RasterSurface& p = S().visibleMap;
  const int cx = p.PixelWidth() / 2, cy = p.PixelHeight() / 2;
  const Colour home = S().stats.cmdHome.BackColour();
  EXPECT_EQ(p.ReadPixel(cx, cy), home) << "the home marker is drawn at the centre";
  // A marker drawn straight onto the visible map, as a plot does, is gone after the next resize.
  S().visibleMap.SetPenWidth(9);
  // The wide pen makes a dot that still covers the pixel read back after rounding.
  S().visibleMap.Point(5000, 5000, MakeColour(255, 0, 255));
  S().visibleMap.SetPenWidth(1);
  const int mx = static_cast<int>(std::nearbyint(p.ToPixelX(5000))),
            my = static_cast<int>(std::nearbyint(p.ToPixelY(5000)));
  // Without this proof that the dot was there, the check after the resize could pass for nothing.
  ASSERT_EQ(p.ReadPixel(mx, my), MakeColour(255, 0, 255));
  Resize(640, Main().height());
  // The same map position can fall on another pixel once the map has a new size, so it is
  // converted again.
  const int mx2 = static_cast<int>(std::nearbyint(p.ToPixelX(5000))),
            my2 = static_cast<int>(std::nearbyint(p.ToPixelY(5000)));
  EXPECT_NE(p.ReadPixel(mx2, my2), MakeColour(255, 0, 255));
  EXPECT_EQ(p.ReadPixel(p.PixelWidth() / 2, p.PixelHeight() / 2), home) << "the home marker is back";
  EXPECT_FALSE(S().plotLine.visible);
}

TEST_F(LayoutTest, AMaximizedWindowShowsTheMapAsLargeAsItsClientArea) {
  Start();
  Resize(600, 500);
  Main().showMaximized();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(Main().isMaximized());
  const QSize client = Main().ClientSize();
  EXPECT_EQ(S().visibleMap.PixelWidth(), std::min(client.width(), client.height()));
  EXPECT_EQ(S().visibleMap.PixelHeight(), S().visibleMap.PixelWidth());
}

// Beside a maximized main window there is no room: the statistics window opens over the map's right side,
// wholly on the screen.
TEST_F(LayoutTest, TheStatisticsWindowOpensOnTheScreenBesideAMaximizedWindow) {
  Start();
  Main().showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isMaximized(); }, 2000));
  Main().Action(MenuId::ViewStats)->trigger();
  QWidget* stats = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The search also sets the pointer that the checks after the wait use.
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->objectName() == QStringLiteral("frmMapStats") && w->isVisible()) stats = w;
        return stats != nullptr;
      },
      2000));
  const QRect screen = Main().screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(stats->frameGeometry())) << "on the screen";
  EXPECT_GE(stats->width(), stats->minimumWidth());
  // On a screen 1200 pixels wide starting at 0, the left edge must lie beyond 400.
  EXPECT_GT(stats->frameGeometry().left(), screen.left() + screen.width() / 3) << "over the right side";
  EXPECT_TRUE(Main().isMaximized());
}

TEST_F(LayoutTest, ShutdownStoresTheSizeOfTheProjectionShown) {
  Start();
  Resize(600, Main().height());
  const int height = Main().height();
  Main().close();
  // Sizes are stored in twips, 15 to a pixel: a height of 480 gives 7200. A missing or unreadable
  // value becomes 0 and fails.
  EXPECT_EQ(ParseWholeNumber(S().ReadIniString("Globals", "GCHeight")).value_or(0), height * 15);
  // The projection not shown must not take this window's width, which would be 600 x 15 = 9000.
  EXPECT_EQ(S().ReadIniString("Globals", "MlWidth"), "7000");
}

// The operating aids through the real menu and the status line under the map.
TEST_F(LayoutTest, AidsItemsTickAndSaveAndThePointerLineFollowsThePointer) {
  Start();
  for (const MenuId id :
       {MenuId::GrayLine, MenuId::LongPath, MenuId::DistanceRings, MenuId::GridSquares, MenuId::Miles}) {
    QAction* action = Main().Action(id);
    ASSERT_NE(action, nullptr) << MenuEntryOf(id).name;
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked()) << MenuEntryOf(id).name;
    EXPECT_TRUE(Main().Menu(MenuId::Appearance)->actions().contains(action)) << MenuEntryOf(id).name;
  }
  EXPECT_EQ(S().ReadIniString("GCMapOptions", "GrayLine"), "") << "nothing written before a change";
  Main().Action(MenuId::GrayLine)->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Main().Action(MenuId::GrayLine)->isChecked());
  EXPECT_TRUE(S().aids.grayLineTimer.Enabled());
  EXPECT_EQ(S().ReadIniString("GCMapOptions", "GrayLine"), "True");
  // No events are processed after this second trigger, so the timer and the stored setting must
  // change within the call itself.
  Main().Action(MenuId::GrayLine)->trigger();
  EXPECT_FALSE(S().aids.grayLineTimer.Enabled());
  EXPECT_EQ(S().ReadIniString("GCMapOptions", "GrayLine"), "False");

  // The map's centre is home; a corner of the square window is off the disc.
  MapPicture* picture = Main().Picture();
  // The event is sent directly, not posted, so the pointer line can be read as soon as this
  // returns.
  const auto moveTo = [picture](QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
  };
  const RasterSurface& p2 = S().visibleMap;
  moveTo(QPointF(p2.ToPixelX(0), p2.ToPixelY(0)));
  const QString home = Main().PointerLine()->text();
  // The degree sign is the single Latin-1 byte B0, hence fromLatin1. The locator follows from the
  // home position: longitude -71.06 + 180 = 108.94 gives F, 4 and l, latitude 42.36 + 90 = 132.36
  // gives N, 2 and i. The distance is in km because Miles is not ticked.
  EXPECT_TRUE(home.startsWith(QString::fromLatin1("42.36\xB0 N  71.06\xB0 W   FN42li   0 km")))
      << home.toStdString();
  moveTo(QPointF(1, 1));
  EXPECT_EQ(Main().PointerLine()->text(), QString());
  // Back over home first, so that there is text for the leave event to clear.
  moveTo(QPointF(p2.ToPixelX(0), p2.ToPixelY(0)));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(picture, &leave);
  EXPECT_EQ(Main().PointerLine()->text(), QString());
}

}  // namespace
}  // namespace tolvane
