// The pointer over the map in the real window: the status line names the QSO under it at every zoom, a click
// on a marker opens its details and draws its path.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/MapView.h"
#include "map/Projection.h"
#include "shell/Session.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/QsoDetailsPanel.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// Logger32 fields: the longitude west positive.
std::string Record(const std::string& call, const std::string& band, const std::string& lat,
                   const std::string& lng) {
  return Tag("CALL", call) + Tag("BAND", band) + Tag("MODE", "CW") + Tag("QSO_DATE", "20250102") +
         Tag("TIME_ON", "1234") + Tag("APP_LOGGER32_LAT", lat) + Tag("APP_LOGGER32_LNG", lng) + "<EOR>\r\n";
}

// The window around a home in Kansas with a log of two stations 10 km apart in Brussels and one in Tokyo.
class PointerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    for (const char* file : {"paintma.txt", "Mapper.pnt"})
      fs::copy_file(fs::path(bin) / file, dir_.Path() / file);
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=K0ABC\r\nLatitude=39.0\r\nLongitude=-98.0\r\n"
                   "[GCMapOptions]\r\nCall=1\r\n");
    WriteFileBytes(dir_.File("log.adi"), "<EOH>\r\n" + Record("ON4AAA", "20M", "50.85", "-4.35") +
                                             Record("ON4BBB", "40M", "50.85", "-4.49") +
                                             Record("JA1CCC", "15M", "35.68", "-139.69"));
    app_ = std::make_unique<Application>(session_, toolkit_);
    app_->Start();
    app_->Main().resize(700, 700);
    QCoreApplication::processEvents();
    app_->LoadLog(dir_.File("log.adi"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session_.plot.Qsos().size() == 3 && !app_->LongWorkRunning(); }, 20000));
  }
  void TearDown() override {
    if (app_) app_->Main().close();
  }

  MapPoint MapOf(std::string_view call) const {
    for (std::uint32_t i = 0; i < session_.plot.Qsos().size(); ++i)
      if (session_.plot.Qsos()[i].Call == call) return session_.plot.PlotPoints().At(i);
    ADD_FAILURE() << call;
    return {};
  }
  // The window's map zoomed round a place, composed again as a settled zoom does.
  void ZoomTo(double zoom, MapPoint centre) {
    session_.frame = session_.frame.WithRegion(zoom == 1 ? MapRegion{} : MapRegion{zoom, centre});
    ComposeVisibleMap(session_);
    QCoreApplication::processEvents();
  }
  // Where the widget shows a map position.
  QPointF WidgetAt(MapPoint p) {
    const PixelPoint px = session_.frame.ToPixels(p);
    return app_->Main().Picture()->MapRect().topLeft() +
           QPointF(px.x, px.y) / session_.visibleMap.DeviceScale();
  }
  std::string StatusOver(MapPoint p) {
    MapPicture* picture = app_->Main().Picture();
    const QPointF at = WidgetAt(p);
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &move);
    return app_->Main().PointerLine()->text().toStdString();
  }

  TempDir dir_;
  testing::RecordingToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
};

TEST_F(PointerWindow, StatusLineNamesTheQsoUnderThePointerAt1x16xAnd64x) {
  const MapPoint a = MapOf("ON4AAA"), b = MapOf("ON4BBB");
  struct Case {
    double zoom;
    MapPoint over;
    std::string starts;
  };
  // 10 km apart: under a pixel at 1x, some pixels at 16x, about a dozen at 64x.
  const Case cases[] = {
      {1, a, "ON4AAA and 1 more   20M   CW   2025-01-02 12:34 UTC   Logger32 fields   "},
      {16, a, "ON4AAA and 1 more   20M   CW   "},
      {64, a, "ON4AAA   20M   CW   2025-01-02 12:34 UTC   Logger32 fields   "},
      {64, b, "ON4BBB   40M   CW   "},
      {64, {(a.x + b.x) / 2, a.y + 100}, ""},  // no QSO: the place under the pointer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ZoomTo(c.zoom, a);
    const std::string status = StatusOver(c.over);
    if (c.starts.empty()) {
      EXPECT_NE(status.find(" N  "), std::string::npos) << status;
      EXPECT_EQ(status.find("ON4"), std::string::npos) << status;
    } else {
      EXPECT_EQ(status.substr(0, c.starts.size()), c.starts) << status;
      EXPECT_NE(status.find(" km   short path "), std::string::npos) << status;
    }
  }
  // A table's filter that takes ON4AAA off the map: the status line names the one left.
  std::vector<bool> shown(session_.plot.Qsos().size(), true);
  for (std::uint32_t i = 0; i < shown.size(); ++i) shown[i] = session_.plot.Qsos()[i].Call != "ON4AAA";
  session_.plot.ShowOnly(shown);
  ZoomTo(1, a);
  EXPECT_EQ(StatusOver(a).substr(0, 10), "ON4BBB   4") << StatusOver(a);
}

// The tooltip finds its calls by the cells of map units on the whole map, by pixel on a zoomed one.
TEST_F(PointerWindow, TheTooltipOfAZoomedMapListsTheMarkersUnderThePointerOnly) {
  const MapPoint a = MapOf("ON4AAA"), b = MapOf("ON4BBB");
  const auto tooltip = [&](MapPoint p) { return app_->Main().Picture()->onPointerMove(p.x, p.y); };
  ZoomTo(1, a);
  EXPECT_EQ(tooltip(a), "ON4AAA  ON4BBB  ");
  ZoomTo(64, a);
  EXPECT_EQ(tooltip(a), "ON4AAA  ");
  EXPECT_EQ(tooltip(b), "ON4BBB  ");
  EXPECT_EQ(tooltip({a.x, a.y + 100}), "");
  // A table's filter that takes ON4AAA off the map takes it out of the tooltip too, zoomed or not.
  std::vector<bool> shown(session_.plot.Qsos().size(), true);
  for (std::uint32_t i = 0; i < shown.size(); ++i) shown[i] = session_.plot.Qsos()[i].Call != "ON4AAA";
  session_.plot.ShowOnly(shown);
  EXPECT_EQ(tooltip(a), "");
  ZoomTo(1, a);
  EXPECT_EQ(tooltip(a), "ON4BBB  ");
}

TEST_F(PointerWindow, AClickOnAMarkerOpensItsDetailsAndDrawsItsPathWhichFollowsTheZoom) {
  const MapPoint a = MapOf("ON4AAA");
  ZoomTo(64, a);
  QTest::mouseClick(app_->Main().Picture(), Qt::LeftButton, {}, WidgetAt(a).toPoint());
  auto* panel = app_->Main().findChild<QsoDetailsPanel*>(QStringLiteral("QsoDetails"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  auto* table = panel->findChild<QTableWidget*>(QStringLiteral("tblQsoFields"));
  ASSERT_NE(table, nullptr);
  QStringList rows;
  for (int r = 0; r < table->rowCount(); ++r)
    rows << (table->item(r, 0) ? table->item(r, 0)->text() : QString()) + "=" +
                (table->item(r, 1) ? table->item(r, 1)->text() : QString());
  EXPECT_TRUE(rows.contains(QStringLiteral("CALL=ON4AAA"))) << rows.join(", ").toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("TIME_ON=1234"))) << rows.join(", ").toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("Class=Worked"))) << rows.join(", ").toStdString();
  ASSERT_TRUE(session_.plotLine.visible);
  EXPECT_EQ(session_.plotLine.x2, a.x);
  EXPECT_EQ(session_.plotLine.y2, a.y);
  // The line is drawn on the zoomed map: the pixels beside the marker on its way home carry its colour.
  const Colour line = session_.stats.cmdLine.BackColour();
  const PixelPoint at = session_.frame.ToPixels(a);
  const MapPoint home = session_.frame.Projection().Home();
  const PixelPoint towards = session_.frame.ToPixels(
      {a.x + (home.x - a.x) * 0.001, a.y + (home.y - a.y) * 0.001});  // well inside the picture
  int coloured = 0;
  for (double t = 0.3; t <= 0.7; t += 0.1) {
    const int x = static_cast<int>(std::lround(at.x + (towards.x - at.x) * t));
    const int y = static_cast<int>(std::lround(at.y + (towards.y - at.y) * t));
    for (int dx = -1; dx <= 1; ++dx) coloured += session_.visibleMap.ReadPixel(x + dx, y) == line ? 1 : 0;
  }
  EXPECT_GE(coloured, 3);

  // A click beside every marker picks nothing; Draw Path draws the path of the QSO shown again.
  session_.plotLine.Hide();
  QTest::mouseClick(app_->Main().Picture(), Qt::LeftButton, {}, WidgetAt({a.x, a.y + 100}).toPoint());
  EXPECT_FALSE(session_.plotLine.visible);
  QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("cmdDrawPath")), Qt::LeftButton);
  EXPECT_TRUE(session_.plotLine.visible);
  EXPECT_EQ(session_.plotLine.x2, a.x);
}

// A pick in a class list (the statistics window's tables pick through it) shows the same details.
TEST_F(PointerWindow, PickingInAClassListShowsTheDetailsOfItsQso) {
  ClassList& worked = session_.plot.Lists().lstWorked;
  ASSERT_EQ(worked.Count(), 3);
  worked.Select(2);
  auto* panel = app_->Main().findChild<QsoDetailsPanel*>(QStringLiteral("QsoDetails"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  ASSERT_EQ(panel->Qsos().size(), 1u);
  EXPECT_EQ(session_.plot.Qsos()[panel->Qsos()[0]].Call, session_.plot.Qsos()[worked.QsoIndex(2)].Call);
  EXPECT_TRUE(session_.plotLine.visible);
}

}  // namespace
}  // namespace tolvane
