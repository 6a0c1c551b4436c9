#include "map/PlotModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/ScriptedPlotCanvas.h"

namespace tolvane {
namespace {

using enum QsoClass;

struct ModelFixture {
  PlotModel model;
  ClassList& confirmed = model.Lists().lstConfirmed;
  ClassList& worked = model.Lists().lstWorked;
  ClassList& heard = model.Lists().lstHeard;
  int announcements = 0;
  ModelFixture() {
    model.AddObserver([this] { ++announcements; });
  }
};

std::vector<std::string> Calls(const PlotPointsView& points) {
  std::vector<std::string> calls;
  for (const PlotPoint& p : points) calls.emplace_back(p.Call);
  return calls;
}

std::string Entry(const std::string& call, const std::string& y, const std::string& x) {
  return call + std::string(60, ' ') + "|" + y + "|" + x;
}

TEST(PlotModel, APassKeepsTheLogOrderInPlotPointsAndDrawsClassByClass) {
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  canvas.Then(MapPoint{10.5, -20.25}).Then(std::nullopt).Then(MapPoint{3, 4}).Then(MapPoint{-7, 8});
  const ClassCounts counts = f.model.Plot(canvas, {QsoAt("C1", Confirmed, 1.23456f, 2), QsoAt("H1=", Heard),
                                                   QsoAt("W1", Worked), QsoAt("H2=", Heard)});

  EXPECT_EQ(Calls(f.model.PlotPoints()), (std::vector<std::string>{"C1", "H1=", "W1", "H2="}));
  EXPECT_EQ(f.model.PlotPoints()[0].X, 10);  // 10.5 to even
  EXPECT_EQ(f.model.PlotPoints()[0].Y, -20);
  EXPECT_DOUBLE_EQ(f.model.PlotPoints()[0].Latitude, 1.2346);
  EXPECT_FALSE(f.model.PlotPoints()[1].Placed);
  // Markers: Heard, then Worked, then Confirmed on top; the unplaced QSO has none.
  ASSERT_EQ(canvas.markers.size(), 3u);
  EXPECT_EQ(canvas.markers[0].second, Heard);
  EXPECT_EQ(canvas.markers[0].first.x, -7);
  EXPECT_EQ(canvas.markers[1].second, Worked);
  EXPECT_EQ(canvas.markers[2].second, Confirmed);
  // The unplaced QSO is listed at the home position.
  EXPECT_EQ(f.heard.Items(), (std::vector<std::string>{Entry("H1=", "0", "0"), Entry("H2=", "8", "-7")}));
  EXPECT_EQ(f.confirmed.Items(), (std::vector<std::string>{Entry("C1", "-20.25", "10.5")}));
  EXPECT_EQ(counts.Heard, 2);
  EXPECT_EQ(counts.Worked, 1);
  EXPECT_EQ(counts.Confirmed, 1);
  EXPECT_EQ(counts.NotPlaced, 1);
  EXPECT_EQ(f.announcements, 1);

  // A redraw composes the same markers from the model.
  ScriptedPlotCanvas redraw;
  f.model.DrawMarkers(redraw);
  ASSERT_EQ(redraw.markers.size(), canvas.markers.size());
  for (std::size_t i = 0; i < redraw.markers.size(); ++i) {
    EXPECT_EQ(redraw.markers[i].second, canvas.markers[i].second);
    EXPECT_EQ(redraw.markers[i].first.x, canvas.markers[i].first.x);
    EXPECT_EQ(redraw.markers[i].first.y, canvas.markers[i].first.y);
  }

  f.model.Clear();
  EXPECT_TRUE(f.model.PlotPoints().empty());
  EXPECT_TRUE(f.model.Qsos().empty());
  EXPECT_EQ(f.model.Counts().Heard, 0);
  EXPECT_EQ(f.announcements, 2);
}

TEST(PlotModel, AQsoAddedOutsideAPassIsPlacedDrawnListedCountedAndAnnounced) {
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  f.model.Plot(canvas.Then(MapPoint{1, 1}), {QsoAt("W1", Worked)});
  const int before = f.announcements;

  f.model.AddQso(canvas.Then(MapPoint{100.25, -3}), QsoAt("C9", Confirmed, 0, 0, "Chile"));
  EXPECT_EQ(Calls(f.model.PlotPoints()), (std::vector<std::string>{"W1", "C9"}));
  EXPECT_EQ(f.model.PlotPoints()[1].Country, "Chile");
  EXPECT_EQ(f.confirmed.Items(), (std::vector<std::string>{Entry("C9", "-3", "100.25")}));
  EXPECT_EQ(f.model.Counts().Confirmed, 1);
  EXPECT_EQ(f.model.Counts().Worked, 1);
  ASSERT_EQ(canvas.markers.size(), 2u);
  EXPECT_EQ(canvas.markers[1].second, Confirmed);
  EXPECT_EQ(f.announcements, before + 1);

  // A QSO of a stream: only one with a position is added.
  Qso without;
  without.Call = "K0NO";
  EXPECT_FALSE(f.model.AddQso(canvas, without));
  EXPECT_EQ(f.model.PlotPoints().size(), 2u);
  EXPECT_EQ(f.announcements, before + 1);
  Qso with = without;
  with.Call = "K0YES=";
  with.Class = Heard;
  with.Position.emplace();
  with.Position->At = GeoPosition{45.5f, -93.25f};
  EXPECT_TRUE(f.model.AddQso(canvas.Then(MapPoint{2, 2}), with));
  EXPECT_EQ(f.model.Qsos().back().Call, "K0YES=");
  EXPECT_EQ(f.model.Qsos().back().Latitude, 45.5f);
  EXPECT_EQ(f.model.Qsos().back().Longitude, -93.25f);
  EXPECT_EQ(f.heard.Count(), 1);
  EXPECT_EQ(f.announcements, before + 2);
}

TEST(PlotModel, SeveralQsosAddedAtOnceAreAddedInTurnWithOneAnnouncement) {
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  f.model.AddQsos(canvas, {});
  EXPECT_EQ(f.announcements, 0) << "nothing added, nothing to announce";
  f.model.AddQsos(canvas.Then(MapPoint{5, 6}).Then(std::nullopt).Then(MapPoint{-1.5, 2}),
                  {QsoAt("W1", Worked), QsoAt("H1=", Heard), QsoAt("C1", Confirmed)});
  EXPECT_EQ(Calls(f.model.PlotPoints()), (std::vector<std::string>{"W1", "H1=", "C1"}));
  EXPECT_FALSE(f.model.PlotPoints()[1].Placed);
  EXPECT_EQ(f.heard.Items(), (std::vector<std::string>{Entry("H1=", "0", "0")}));
  EXPECT_EQ(f.confirmed.Items(), (std::vector<std::string>{Entry("C1", "2", "-1.5")}));
  // In arrival order, not class by class: they are not a pass.
  ASSERT_EQ(canvas.markers.size(), 2u);
  EXPECT_EQ(canvas.markers[0].second, Worked);
  EXPECT_EQ(canvas.markers[1].second, Confirmed);
  EXPECT_EQ(f.model.Counts().NotPlaced, 1);
  EXPECT_EQ(f.announcements, 1);
}

}  // namespace
}  // namespace tolvane
