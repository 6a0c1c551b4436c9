// The window's map drawn at the size it is shown at, in the screen's own pixels. The same cases run on a
// plain screen (windows_tests) and on one of twice the density (windows_dense_screen_tests, built with
// TOLVANE_SCREEN_RATIO=2 and run with QT_SCALE_FACTOR=2).
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/tests/WindowTestSupport.h"

#ifndef TOLVANE_SCREEN_RATIO
#define TOLVANE_SCREEN_RATIO 1
#endif
#if TOLVANE_SCREEN_RATIO == 1
#define SHOWN_SIZE_MAP ShownSizeMap
#else
#define SHOWN_SIZE_MAP ShownSizeMapOnADenseScreen
#endif

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr int kRatio = TOLVANE_SCREEN_RATIO;

// A started window program around a home in Kansas, far from any coast, with the shipped data files.
class SHOWN_SIZE_MAP : public ::testing::Test {
 protected:
  // With `meridianCoast` the coastline file holds one line only, the meridian of home from 50 S to 80 N: on
  // the azimuthal map a straight line down the middle, whose width a row shows. The real coastlines are too
  // dense at these sizes for that (their wiggles within a pixel or two thicken them).
  void Start(bool meridianCoast = false) {
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    fs::copy_file(fs::path(bin) / "paintma.txt", dir_.Path() / "paintma.txt");
    if (meridianCoast) {
      std::string records;
      const auto put = [&](int value) {
        records += static_cast<char>(value & 0xFF);
        records += static_cast<char>((value >> 8) & 0xFF);
      };
      for (int latitude = -50; latitude <= 80; ++latitude) {
        put(latitude == -50 ? 1001 : 1);
        put(latitude * 60);
        put(-98 * 60);
      }
      WriteFileBytes(dir_.File("Mapper.pnt"), records);
    } else {
      fs::copy_file(fs::path(bin) / "Mapper.pnt", dir_.Path() / "Mapper.pnt");
    }
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=K0ABC\r\nLatitude=39.0\r\nLongitude=-98.0\r\n"
                   "[GCMapOptions]\r\nMarker=Large\r\nCall=1\r\n");
    app_ = std::make_unique<Application>(session_, toolkit_);
    app_->Start();
    QCoreApplication::processEvents();
    ASSERT_EQ(app_->Main().Picture()->devicePixelRatioF(), kRatio);
  }
  void TearDown() override {
    if (app_) app_->Main().close();
  }

  // A resize as the window system delivers it, without waiting for the size to settle: a square window, so
  // the map's size follows the width.
  void Drag(int width) {
    app_->Main().resize(width, width);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void Settle() { QTest::qWait(Application::kResizeSettleMs + 150); }
  void ResizeTo(int width) {
    Drag(width);
    Settle();
  }
  const RasterSurface& Shown() { return session_.visibleMap; }
  const ShownBaseMap& ShownBase() { return session_.layers.shownBaseMap; }

  // The black runs of the rows that cross the meridian coastline away from home (1,500 to 4,000 km north and
  // south): their lengths, each row's runs one after the other.
  std::vector<int> MeridianRuns() {
    const RasterSurface& s = Shown();
    std::vector<int> runs;
    for (int y = 0; y < s.PixelHeight(); ++y) {
      const double mapY = s.FromPixelY(y);
      if (std::abs(mapY) < 1500 || std::abs(mapY) > 4000) continue;
      int run = 0;
      for (int x = 0; x <= s.PixelWidth(); ++x) {
        if (x < s.PixelWidth() && std::abs(s.FromPixelX(x)) < 5000 && s.ReadPixel(x, y) == colours::kBlack) {
          ++run;
          continue;
        }
        if (run > 0) runs.push_back(run);
        run = 0;
      }
    }
    return runs;
  }
  int MeridianRows() {
    int rows = 0;
    for (int y = 0; y < Shown().PixelHeight(); ++y) {
      const double mapY = Shown().FromPixelY(y);
      if (std::abs(mapY) >= 1500 && std::abs(mapY) <= 4000) ++rows;
    }
    return rows;
  }

  // The home marker's dots on the row through its middle: the run of the home colour and the run of home or
  // outline colour around it.
  std::pair<int, int> HomeMarkerWidths() {
    const RasterSurface& s = Shown();
    const int cx = static_cast<int>(std::nearbyint(s.ToPixelX(0)));
    const int cy = static_cast<int>(std::nearbyint(s.ToPixelY(0)));
    const Colour home = session_.stats.cmdHome.BackColour();
    const Colour outline = session_.stats.cmdPlotOutline.BackColour();
    const auto span = [&](auto within) {
      int left = cx, right = cx;
      while (within(s.ReadPixel(left - 1, cy))) --left;
      while (within(s.ReadPixel(right + 1, cy))) ++right;
      return right - left + 1;
    };
    if (s.ReadPixel(cx, cy) != home) return {0, 0};
    return {span([&](Colour c) { return c == home; }),
            span([&](Colour c) { return c == home || c == outline; })};
  }

  // A pointer move over the map at a map position, as the widget receives it.
  void PointAt(double x, double y) {
    MapPicture* picture = app_->Main().Picture();
    const QPointF at =
        picture->MapRect().topLeft() + QPointF(Shown().ToPixelX(x) / kRatio, Shown().ToPixelY(y) / kRatio);
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
  }

  TempDir dir_;
  testing::RecordingToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
};

TEST_F(SHOWN_SIZE_MAP, ThePictureHasTheShownSizeInTheScreensPixelsAndTheCanvasScale) {
  Start();
  for (const int width : {520, 900}) {
    SCOPED_TRACE(width);
    ResizeTo(width);
    const QSize shown = app_->Main().Picture()->size();
    EXPECT_EQ(Shown().PixelWidth(), std::min(shown.width(), shown.height()) * kRatio);
    EXPECT_EQ(Shown().PixelHeight(), Shown().PixelWidth());
    EXPECT_EQ(Shown().DeviceScale(), kRatio);
    EXPECT_DOUBLE_EQ(Shown().ScaleLeft(), -22000);
    EXPECT_DOUBLE_EQ(Shown().ScaleWidth(), 44000);
    EXPECT_DOUBLE_EQ(Shown().ScaleHeight(), -44000);
    // Drawn at that size, not stretched; the canvas and its saved file keep theirs.
    EXPECT_FALSE(ShownBase().stretched);
    EXPECT_EQ(ShownBase().picture.PixelWidth(), Shown().PixelWidth());
    EXPECT_EQ(session_.baseCanvas.PixelWidth(), 667);
    EXPECT_EQ(QImage(QString::fromStdString(dir_.File("GCBaseMap.map"))).width(), 667);
  }
}

TEST_F(SHOWN_SIZE_MAP, CoastlinesAreOneScreenPixelWideAtEverySize) {
  Start(true);
  for (const int width : {520, 900}) {
    SCOPED_TRACE(width);
    ResizeTo(width);
    // One run a row, as wide as a screen pixel.
    EXPECT_EQ(MeridianRuns(), std::vector<int>(static_cast<std::size_t>(MeridianRows()), kRatio));
  }
}

TEST_F(SHOWN_SIZE_MAP, TheHomeMarkerIsAsLargeOnTheScreenAtEveryMapSize) {
  Start();
  ASSERT_TRUE(session_.menus.mnuShowMe.Checked());
  for (const int width : {520, 900}) {
    SCOPED_TRACE(width);
    ResizeTo(width);
    const auto [inner, outer] = HomeMarkerWidths();
    // The Large marker: a 7-pixel dot inside a 9-pixel one, at 100 %.
    EXPECT_EQ(inner, 7 * kRatio);
    EXPECT_EQ(outer, 9 * kRatio);
  }
}

TEST_F(SHOWN_SIZE_MAP, ADragStretchesTheLastPictureAndDrawsTheMapOnceWhenItEnds) {
  Start(true);
  ResizeTo(600);
  const long long before = ShownBase().draws;
  for (const int width : {620, 660, 700, 740, 780}) {
    Drag(width);
    // Every step is laid out at its size, on the last picture stretched.
    const QSize shown = app_->Main().Picture()->size();
    EXPECT_EQ(Shown().PixelWidth(), std::min(shown.width(), shown.height()) * kRatio) << width;
    EXPECT_TRUE(ShownBase().stretched) << width;
  }
  EXPECT_EQ(ShownBase().draws, before) << "nothing drawn while the size changes";
  Settle();
  EXPECT_EQ(ShownBase().draws, before + 1);
  EXPECT_FALSE(ShownBase().stretched);
  EXPECT_EQ(ShownBase().picture.PixelWidth(), Shown().PixelWidth());
  EXPECT_EQ(MeridianRuns(), std::vector<int>(static_cast<std::size_t>(MeridianRows()), kRatio));
  Settle();
  EXPECT_EQ(ShownBase().draws, before + 1) << "a settled size is not drawn again";
}

TEST_F(SHOWN_SIZE_MAP, PositionsListsAndTooltipsAreThoseOfTheMapUnitsAtEverySize) {
  Start();
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string log = dir_.File("sample.adi");
  fs::copy_file(fs::path(source) / "data/samples/sample.adi", log);
  ResizeTo(520);
  app_->LoadLog(log);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session_.stats.lstStats.Count() > 0 && !app_->LongWorkRunning(); },
                              20000));
  // The positions as they stand now (a record's texts would not outlive a change of the model).
  std::vector<std::pair<double, double>> points;
  for (const PlotPoint& p : session_.plot.PlotPoints()) points.emplace_back(p.X, p.Y);
  ASSERT_FALSE(points.empty());
  const auto listed = [&] {
    std::vector<std::string> entries;
    for (const ListControl* list :
         {&session_.stats.lstConfirmed, &session_.stats.lstWorked, &session_.stats.lstHeard}) {
      const std::vector<std::string> items = list->Items();
      entries.insert(entries.end(), items.begin(), items.end());
    }
    return entries;
  };
  const std::vector<std::string> entries = listed();
  // The pointer over a plotted QSO, and over home.
  const double qsoX = points.front().first, qsoY = points.front().second;
  const std::string qsoCall(session_.plot.PlotPoints()[0].Call);
  const auto readout = [&] {
    std::vector<std::string> texts;
    PointAt(qsoX, qsoY);
    // The status line names the nearest QSO; how many more lie within a few pixels depends on the size.
    std::string status = app_->Main().PointerLine()->text().toStdString();
    if (const std::size_t and_ = status.find(" and "), more = status.find(" more   ");
        and_ != std::string::npos && more != std::string::npos)
      status.erase(and_, more + 5 - and_);
    texts.push_back(status);
    texts.push_back(app_->Main().Picture()->onPointerMove(qsoX, qsoY));
    PointAt(0, 0);
    texts.push_back(app_->Main().PointerLine()->text().toStdString());
    return texts;
  };
  const std::vector<std::string> small = readout();
  EXPECT_NE(small[1].find(qsoCall), std::string::npos) << small[1];
  EXPECT_NE(small[2].find("0 km"), std::string::npos) << small[2];

  const std::string settings = testing::ReadFileBytes(dir_.File("Tolvane.ini"));
  ResizeTo(900);
  EXPECT_EQ(testing::ReadFileBytes(dir_.File("Tolvane.ini")), settings);
  ASSERT_EQ(session_.plot.PlotPoints().size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(session_.plot.PlotPoints()[i].X, points[i].first);
    EXPECT_EQ(session_.plot.PlotPoints()[i].Y, points[i].second);
  }
  EXPECT_EQ(listed(), entries);
  EXPECT_EQ(readout(), small);
}

}  // namespace
}  // namespace tolvane
