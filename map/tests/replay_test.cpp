#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/MapLayers.h"
#include "map/MapSession.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "map/ReplayFrames.h"
#include "map/ReplayTimeline.h"
#include "map/ShownFrame.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

CollectedQso Timed(const char* call, QsoClass cls, std::optional<UtcSeconds> at) {
  CollectedQso q = QsoAt(call, cls);
  q.When = at;
  return q;
}

const UtcSeconds kDay = 86400;
const UtcSeconds k2024 = UtcSecondsOf(2024, 1, 1);

TEST(ReplayTimeline, OrdersTheQsosByTimeAndCountsThemBeforeAnInstant) {
  PlotModel model;
  ScriptedPlotCanvas canvas;
  // Out of order, two at one instant (kept in log order), one without a date.
  model.Plot(canvas, {Timed("C", QsoClass::Worked, k2024 + 2 * kDay), Timed("A", QsoClass::Confirmed, k2024),
                      Timed("U", QsoClass::Worked, std::nullopt), Timed("B1", QsoClass::Heard, k2024 + kDay),
                      Timed("B2", QsoClass::Confirmed, k2024 + kDay)});
  const ReplayTimeline timeline(model);
  ASSERT_EQ(timeline.size(), 4u);
  EXPECT_EQ(timeline.Undated(), 1u);
  std::vector<std::string> calls;
  for (std::size_t k = 0; k < timeline.size(); ++k) calls.emplace_back(model.Qsos()[timeline.QsoAt(k)].Call);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B1", "B2", "C"}));
  EXPECT_EQ(timeline.Start(), k2024);
  EXPECT_EQ(timeline.End(), k2024 + 2 * kDay + 1);  // just past the last, so that the last frame shows it

  struct Case {
    UtcSeconds before;
    std::size_t shown;
    std::int64_t confirmed, worked, heard;
  } cases[] = {{k2024, 0, 0, 0, 0},
               {k2024 + 1, 1, 1, 0, 0},
               {k2024 + kDay, 1, 1, 0, 0},
               {k2024 + kDay + 1, 3, 2, 0, 1},
               {timeline.End(), 4, 2, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(timeline.ShownBefore(c.before), c.shown) << c.before - k2024;
    const ReplayCounts n = timeline.CountsBefore(c.before);
    EXPECT_EQ(n.qsos, c.confirmed + c.worked + c.heard);
    EXPECT_EQ(n.confirmed, c.confirmed);
    EXPECT_EQ(n.worked, c.worked);
    EXPECT_EQ(n.heard, c.heard);
  }

  // The first frame stands at the start (nothing shown yet), the last at the end (everything).
  EXPECT_EQ(FrameInstant(timeline, 0, 5), timeline.Start());
  EXPECT_EQ(FrameInstant(timeline, 2, 5), k2024 + kDay);
  EXPECT_EQ(FrameInstant(timeline, 4, 5), timeline.End());
  EXPECT_EQ(FrameInstant(timeline, 0, 1), timeline.End()) << "a replay of one frame shows the whole span";

  // A filter's bounds are the span, whatever the QSOs.
  const ReplayTimeline bounded(model, k2024 - kDay, k2024 + 10 * kDay);
  EXPECT_EQ(bounded.Start(), k2024 - kDay);
  EXPECT_EQ(bounded.End(), k2024 + 10 * kDay);
  PlotModel undated;
  undated.Plot(canvas, {Timed("U", QsoClass::Worked, std::nullopt)});
  EXPECT_TRUE(ReplayTimeline(undated).Empty());
}

// A plotted log of a week in a session with the home marker over the markers: Heard QSOs first, then Worked,
// then Confirmed, so that the order of their time is the order the plot draws them in. Some are placed by a
// 4-character grid square (hollow markers), one has no date.
class ReplayFramesTest : public ::testing::Test {
 protected:
  ReplayFramesTest()
      : settings(dir.File("Tolvane.ini"), IniFile::Mode::MemoryOnly), session(toolkit, settings, dir.Path()) {
    WriteDefaultFieldList(dir.Path());
    for (RasterSurface* s : {&session.baseCanvas, &session.visibleMap}) {
      s->SetSizeTwips(6000, 6000);
      s->SetScale(-22000, 22000, 44000, -44000);
      s->SetBackColour(MakeColour(200, 220, 255));
      s->Clear();
    }
    ShowProjection(session, AzimuthalMap());
    session.gcOptions.marker.Select(2);
    SetHome(session, 42.36f, -71.06f);
    session.menus.mnuShowMe.SetChecked(true);
    std::string log = "<EOH>\r\n";
    const char* grids[] = {"JO62", "PM95", "QF56", "IO91", "FN42"};
    for (int i = 0; i < 30; ++i) {
      const char* qsl = i < 8 ? "" : i < 20 ? "N" : "Y";
      std::string call = "K" + std::to_string(i) + (i < 8 ? "=" : "");
      const int day = 1 + i / 5, hour = (i % 5) * 4 + 1;
      char date[24], time[16];
      std::snprintf(date, sizeof date, "202406%02d", day);
      std::snprintf(time, sizeof time, "%02d00", hour);
      log += tag("CALL", call) + tag("BAND", "20M") + tag("MODE", "CW") + tag("QSL_RCVD", qsl) +
             tag("QSO_DATE", i == 29 ? "2024061" : date) + tag("TIME_ON", time);
      if (i % 6 == 5)
        log += tag("GRIDSQUARE", grids[i % 5]);
      else
        log += tag("LAT", "N0" + std::to_string(10 + i * 2) + " 00.000") +
               tag("LON", (i % 2 ? "W" : "E") + std::to_string(100 + i * 2) + " 00.000");
      log += "<EOR>\r\n";
    }
    session.AdifFileName = dir.File("log.adi");
    WriteFileBytes(session.AdifFileName, log);
  }

  void PlotLog() {
    ASSERT_EQ(PlotADIFLog(session).end, PlotPassEnd::Completed);
    RefreshVisibleMap(session);
    plotted = session.visibleMap.Image().copy();
  }
  // The picture above the caption's band.
  static QImage AboveCaption(const QImage& image) {
    return image.copy(0, 0, image.width(), image.height() - ReplayCaptionHeight(image.height()));
  }
  QImage Paint(ReplayPainter& painter, const ReplayMoment& m) {
    RasterSurface frame;
    painter.Paint(m, frame);
    return frame.Image().copy();
  }

  TempDir dir;
  HeadlessToolkit toolkit;
  IniFile settings;
  MapSession session;
  QImage plotted;
};

TEST_F(ReplayFramesTest, TheLastFrameIsThePlotAndTheFirstHoldsNoMarker) {
  PlotLog();
  const ReplayTimeline timeline(session.plot);
  ASSERT_EQ(timeline.size(), 29u);
  const ReplayScene scene(session, timeline, ReplayLook{.fadeSeconds = 0});
  ReplayPainter painter(scene);
  EXPECT_EQ(AboveCaption(Paint(painter, {.instant = timeline.End(), .whole = true})), AboveCaption(plotted));

  // The first frame is the map without its markers.
  RasterSurface bare;
  bare.SetSizePixels(plotted.width(), plotted.height());
  const LayerStack noMarkers =
      session.layers.stack.Where([](const MapLayer& l) { return l.Id() != layer_ids::kQsoMarkers; });
  ComposeMap(session, noMarkers, session.frame, bare);
  const QImage first = Paint(painter, {.instant = timeline.Start()});
  EXPECT_EQ(AboveCaption(first), AboveCaption(bare.Image()));
  EXPECT_NE(AboveCaption(first), AboveCaption(plotted));
}

TEST_F(ReplayFramesTest, MarkersLaidOverTheMapInTheOrderOfTimeAreThoseThePlotDraws) {
  // Time order is class order here, so a frame past the last QSO drawn from the painter's plane of markers
  // (hollow markers and all, the home marker over them) is the plot itself.
  PlotLog();
  const ReplayTimeline timeline(session.plot);
  const ReplayScene scene(session, timeline, ReplayLook{.fadeSeconds = 0});
  ReplayPainter painter(scene);
  const QImage through = Paint(painter, {.instant = timeline.End()});
  EXPECT_EQ(AboveCaption(through), AboveCaption(plotted));
}

TEST_F(ReplayFramesTest, FramesPaintedForwardOrBackAreThoseOfAFreshPainterAndMarkersOnlyGrow) {
  PlotLog();
  const ReplayTimeline timeline(session.plot);
  const ReplayScene scene(session, timeline, ReplayLook{.fadeSeconds = 2});
  const long long frames = 12;
  ReplayPainter forward(scene);
  std::vector<QImage> painted;
  for (long long f = 0; f < frames; ++f)
    painted.push_back(Paint(
        forward,
        {.instant = FrameInstant(timeline, f, frames), .second = f * 0.5, .spanSecond = (frames - 1) * 0.5}));
  for (const long long f : {7LL, 3LL, 11LL, 0LL}) {
    ReplayPainter fresh(scene);
    const ReplayMoment m{
        .instant = FrameInstant(timeline, f, frames), .second = f * 0.5, .spanSecond = (frames - 1) * 0.5};
    EXPECT_EQ(Paint(fresh, m), painted[static_cast<std::size_t>(f)]) << "frame " << f;
    EXPECT_EQ(Paint(forward, m), painted[static_cast<std::size_t>(f)]) << "frame " << f << " painted back";
  }

  // Without highlights, each frame's markers are those of the one before and more.
  const ReplayScene plain(session, timeline, ReplayLook{.fadeSeconds = 0});
  ReplayPainter painter(plain);
  const QImage bare = AboveCaption(Paint(painter, {.instant = timeline.Start()}));
  int before = 0;
  for (long long f = 1; f < frames; ++f) {
    const QImage frame = AboveCaption(Paint(painter, {.instant = FrameInstant(timeline, f, frames)}));
    int changed = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) changed += frame.pixel(x, y) != bare.pixel(x, y);
    EXPECT_GE(changed, before) << "frame " << f;
    before = changed;
  }
  EXPECT_GT(before, 29 * 20);
}

TEST_F(ReplayFramesTest, TheNewestQsoIsHighlightedUntilItsHighlightHasFaded) {
  PlotLog();
  const ReplayTimeline timeline(session.plot);
  const ReplayScene scene(session, timeline, ReplayLook{.fadeSeconds = 1});
  ReplayPainter painter(scene);
  // The last QSO appears at the end of a 10-second replay.
  const auto at = [&](double second) {
    return AboveCaption(
        Paint(painter, {.instant = timeline.End(), .second = second, .spanSecond = 10, .whole = true}));
  };
  const QImage bright = at(10), dim = at(10.5), gone = at(11);
  EXPECT_NE(bright, dim);
  EXPECT_NE(dim, gone);
  EXPECT_EQ(gone, AboveCaption(plotted));
}

TEST_F(ReplayFramesTest, TheGrayLineFollowsTheReplayedTimeWhenAsked) {
  session.menus.mnuGrayLine.SetChecked(true);
  session.aids.grayLineTime = static_cast<double>(UtcSecondsOf(2024, 6, 1, 12));
  PlotLog();
  const ReplayTimeline timeline(session.plot);
  // Before the first QSO, so that only the gray line can differ.
  const UtcSeconds noon = UtcSecondsOf(2024, 5, 30, 17), midnight = UtcSecondsOf(2024, 5, 31, 5);
  for (const bool follows : {false, true}) {
    const ReplayScene scene(session, timeline, ReplayLook{.fadeSeconds = 0, .grayLineFollows = follows});
    ReplayPainter painter(scene);
    const QImage day = AboveCaption(Paint(painter, {.instant = noon}));
    const QImage night = AboveCaption(Paint(painter, {.instant = midnight}));
    // The map's own gray line stands still; the replay's moves with its time.
    EXPECT_EQ(day == night, !follows);
  }
  EXPECT_EQ(session.aids.grayLineTime, static_cast<double>(UtcSecondsOf(2024, 6, 1, 12)))
      << "the map's own instant is left as it was";
}

TEST(ReplayCaption, NamesTheTimeTheNewestCallAndTheRunningCounts) {
  EXPECT_EQ(ReplayCaption(UtcSecondsOf(2024, 6, 20, 20, 51, 3), "K1ABC",
                          {.qsos = 6, .confirmed = 3, .worked = 2, .heard = 1}),
            "2024-06-20 20:51 UTC   K1ABC   6 QSOs: 3 Confirmed, 2 Worked, 1 Heard");
  EXPECT_EQ(ReplayCaption(UtcSecondsOf(2024, 6, 20), "", {}),
            "2024-06-20 00:00 UTC   0 QSOs: 0 Confirmed, 0 Worked, 0 Heard");
}

}  // namespace
}  // namespace tolvane
