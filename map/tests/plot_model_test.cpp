#include "map/PlotModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "map/QsoPlotting.h"
#include "testsupport/ScriptedPlotCanvas.h"

namespace tolvane {
namespace {

using enum QsoClass;

// The list references point into the model beside them, so the model must be declared first. The
// observer captures this, so a copied or moved fixture would still count on the old object.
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

// Copies the call texts out, so that a whole sequence can be compared in one assertion that also
// shows the order.
std::vector<std::string> Calls(const PlotPointsView& points) {
  std::vector<std::string> calls;
  for (const PlotPoint& p : points) calls.emplace_back(p.Call);
  return calls;
}

// Builds the expected list text, with y written before x: Entry("C1", "-20.25", "10.5") is C1,
// sixty blanks, then |-20.25|10.5.
std::string Entry(const std::string& call, const std::string& y, const std::string& x) {
  return call + std::string(60, ' ') + "|" + y + "|" + x;
}

TEST(PlotModel, APassKeepsTheLogOrderInPlotPointsAndDrawsClassByClass) {
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  // One answer per QSO in log order: C1 gets the first, H1= gets none, W1 gets (3, 4) and H2= gets
  // (-7, 8).
  canvas.Then(MapPoint{10.5, -20.25}).Then(std::nullopt).Then(MapPoint{3, 4}).Then(MapPoint{-7, 8});
  const ClassCounts counts = f.model.Plot(canvas, {QsoAt("C1", Confirmed, 1.23456f, 2), QsoAt("H1=", Heard),
                                                   QsoAt("W1", Worked), QsoAt("H2=", Heard)});

  EXPECT_EQ(Calls(f.model.PlotPoints()), (std::vector<std::string>{"C1", "H1=", "W1", "H2="}));
  EXPECT_EQ(f.model.PlotPoints()[0].X, 10);  // 10.5 to even
  EXPECT_EQ(f.model.PlotPoints()[0].Y, -20);
  // Plot points carry degrees rounded to four decimals, so the float 1.23456 reads back as 1.2346.
  EXPECT_DOUBLE_EQ(f.model.PlotPoints()[0].Latitude, 1.2346);
  EXPECT_FALSE(f.model.PlotPoints()[1].Placed);
  // Markers: Heard, then Worked, then Confirmed on top; the unplaced QSO has none.
  ASSERT_EQ(canvas.markers.size(), 3u);
  EXPECT_EQ(canvas.markers[0].second, Heard);
  // The x of -7 belongs to H2=, because H1= comes earlier in the log but has no position to draw
  // at.
  EXPECT_EQ(canvas.markers[0].first.x, -7);
  EXPECT_EQ(canvas.markers[1].second, Worked);
  EXPECT_EQ(canvas.markers[2].second, Confirmed);
  // The unplaced QSO is listed at the home position.
  EXPECT_EQ(f.heard.Items(), (std::vector<std::string>{Entry("H1=", "0", "0"), Entry("H2=", "8", "-7")}));
  EXPECT_EQ(f.confirmed.Items(), (std::vector<std::string>{Entry("C1", "-20.25", "10.5")}));
  // An unplaced QSO still counts in its class: H1= is one of the two Heard here and also the one
  // in NotPlaced.
  EXPECT_EQ(counts.Heard, 2);
  EXPECT_EQ(counts.Worked, 1);
  EXPECT_EQ(counts.Confirmed, 1);
  EXPECT_EQ(counts.NotPlaced, 1);
  // The pass announces once for its four QSOs, not once per QSO.
  EXPECT_EQ(f.announcements, 1);

  // A redraw composes the same markers from the model.
  ScriptedPlotCanvas redraw;
  // The redraw canvas has no scripted positions, so matching coordinates must come from what the
  // model stored during the pass.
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
  // Clearing is one more change, which takes the count from 1 to 2.
  EXPECT_EQ(f.announcements, 2);
}

TEST(PlotModel, AQsoAddedOutsideAPassIsPlacedDrawnListedCountedAndAnnounced) {
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  f.model.Plot(canvas.Then(MapPoint{1, 1}), {QsoAt("W1", Worked)});
  const int before = f.announcements;

  // The added QSO is appended to what the pass left behind: W1 stays in the points, the counts and
  // the markers.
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
  // The refusal is reported by the return value and leaves the points and the announcement count
  // as they were.
  EXPECT_FALSE(f.model.AddQso(canvas, without));
  EXPECT_EQ(f.model.PlotPoints().size(), 2u);
  EXPECT_EQ(f.announcements, before + 1);
  Qso with = without;
  with.Call = "K0YES=";
  with.Class = Heard;
  // The optional position has to exist before its coordinates can be written.
  with.Position.emplace();
  with.Position->At = GeoPosition{45.5f, -93.25f};
  EXPECT_TRUE(f.model.AddQso(canvas.Then(MapPoint{2, 2}), with));
  EXPECT_EQ(f.model.Qsos().back().Call, "K0YES=");
  // 45.5 and -93.25 are exact in binary floating point, so exact comparison is right here. The
  // stored QSO keeps the unrounded float.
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
  // The answers again go by arrival: W1 at (5, 6), H1= nowhere, C1 at (-1.5, 2).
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
  // The empty batch added nothing to the count, and the batch of three added one.
  EXPECT_EQ(f.announcements, 1);
}

// What the lists and PlotPoints read back is what the QSOs were: each class, each source, hollow and solid
// markers, QSOs the map could not place, and texts that are long, empty or shared.
TEST(PlotModel, EntriesAndPlotPointsAreMadeFromTheQsosAsTheyWereAdded) {
  struct Case {
    const char* call;
    QsoClass cls;
    PositionSource source;
    bool approximate;
    const char* label;
    const char* country;
    float latitude, longitude;
    std::optional<MapPoint> at;
    const char* y;  // the entry's map position
    const char* x;
  };
  const std::string longCall(300, 'Q');
  const Case cases[] = {
      {"K1ZZ", Confirmed, PositionSource::Logger32, false, "", "United States", 42.5f, -71.25f,
       MapPoint{1234.5678, -987.25}, "-987.25", "1234.5678"},
      {"DL1ABC", Worked, PositionSource::Grid, false, "JO62qm", "Germany", 52.5f, 13.4f,
       MapPoint{-0.0001, 0.5}, "0.5", "-0.0001"},
      {"JA1XYZ=", Heard, PositionSource::Country, true, "country", "Japan", 35.68f, 139.69f,
       MapPoint{21960, -21600}, "-21600", "21960"},
      {"VK9ZZ", Worked, PositionSource::Vucc, true, "QG62,QG63", "", -10.5f, 105.6f, std::nullopt, "0", "0"},
      {"G4ZZ", Confirmed, PositionSource::LatLon, false, "LAT/LON", "England", 51.12345f, -0.98765f,
       MapPoint{2.5, 3.5}, "3.5", "2.5"},
      {"", Heard, PositionSource::Logger32, false, "", "United States", 0, 0, MapPoint{0, 0}, "0", "0"},
      {longCall.c_str(), Worked, PositionSource::Logger32, false, "", "Germany", 1, 2, MapPoint{-5, 7}, "7",
       "-5"},
  };
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  std::vector<CollectedQso> qsos;
  for (const Case& c : cases) {
    canvas.Then(c.at);
    CollectedQso q = QsoAt(c.call, c.cls, c.latitude, c.longitude, c.country);
    q.Source = c.source;
    q.Approximate = c.approximate;
    q.SourceLabel = c.label;
    qsos.push_back(std::move(q));
  }
  f.model.Plot(canvas, qsos);

  std::vector<std::string> confirmed, worked, heard;
  for (const Case& c : cases)
    (c.cls == Confirmed ? confirmed : c.cls == Worked ? worked : heard).push_back(Entry(c.call, c.y, c.x));
  EXPECT_EQ(f.confirmed.Items(), confirmed);
  EXPECT_EQ(f.worked.Items(), worked);
  EXPECT_EQ(f.heard.Items(), heard);

  ASSERT_EQ(f.model.PlotPoints().size(), std::size(cases));
  ASSERT_EQ(f.model.Qsos().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    const PlotPoint p = f.model.PlotPoints()[i];
    EXPECT_EQ(p.Call, c.call);
    EXPECT_EQ(p.Class, c.cls);
    EXPECT_EQ(p.Country, c.country);
    EXPECT_EQ(p.SourceLabel, c.label);
    EXPECT_EQ(p.Placed, c.at.has_value());
    EXPECT_EQ(p.X, c.at ? std::nearbyint(c.at->x) : 0);
    EXPECT_EQ(p.Y, c.at ? std::nearbyint(c.at->y) : 0);
    EXPECT_EQ(p.Latitude, RoundToFourDecimals(c.latitude));
    EXPECT_EQ(p.Longitude, RoundToFourDecimals(c.longitude));
    const StoredQso q = f.model.Qsos()[i];
    EXPECT_EQ(q.Call, c.call);
    EXPECT_EQ(q.Class, c.cls);
    EXPECT_EQ(q.Country, c.country);
    EXPECT_EQ(q.Source, c.source);
    EXPECT_EQ(q.Approximate, c.approximate);
    EXPECT_EQ(q.SourceLabel, c.label);
    EXPECT_EQ(q.Latitude, c.latitude);
    EXPECT_EQ(q.Longitude, c.longitude);
  }
  EXPECT_DOUBLE_EQ(f.model.PlotPoints()[4].Latitude, 51.1235);
  EXPECT_EQ(f.model.PlotPoints()[4].X, 2) << "2.5 to even";
  EXPECT_EQ(f.model.PlotPoints()[4].Y, 4) << "3.5 to even";

  // The markers carry the hollow flag of their QSO.
  std::vector<bool> hollow;
  struct Recorder final : PlotCanvas {
    std::vector<bool>& hollow;
    explicit Recorder(std::vector<bool>& h) : hollow(h) {}
    std::optional<MapPoint> Place(float, float) override { return MapPoint{}; }
    void DrawQsoMarker(const MapPoint&, const MarkerKind& kind) override {
      hollow.push_back(kind.Approximate);
    }
  } recorder(hollow);
  f.model.DrawMarkers(recorder);
  // Heard (JA1XYZ=, ""), Worked (DL1ABC, the long call; VK9ZZ has no marker), Confirmed (K1ZZ, G4ZZ).
  EXPECT_EQ(hollow, (std::vector<bool>{true, false, false, false, false, false}));
}

// A stream's QSOs go into the store as they are read, its texts copied out of the record.
TEST(PlotModel, TheStoreTakesQsosOfAStreamAndManyCountries) {
  CollectedQsos store;
  Qso qso;
  std::string call = "W1AW";
  qso.Call = call;
  EXPECT_FALSE(store.Add(qso)) << "no position";
  EXPECT_TRUE(store.empty());
  std::vector<std::string> countries;
  // With 700 names for 3000 QSOs each country comes back four or five times, so the store has to
  // return the right text for repeated names as well as new ones.
  for (int i = 0; i < 3000; ++i) countries.push_back("Country " + std::to_string(i % 700));
  for (int i = 0; i < 3000; ++i) {
    std::string text = "C" + std::to_string(i);
    qso.Call = text;
    qso.Country = countries[static_cast<std::size_t>(i)];
    // Multiples of three are Heard, which gives 1000 Heard and 2000 Worked.
    qso.Class = i % 3 == 0 ? Heard : Worked;
    // Starts a new position for each round, so nothing set for the QSO before carries over.
    qso.Position.emplace();
    qso.Position->At = GeoPosition{static_cast<float>(i % 90), static_cast<float>(-(i % 180))};
    qso.Position->Source = i % 2 == 0 ? PositionSource::Grid : PositionSource::Logger32;
    qso.Position->Label = i % 2 == 0 ? "FN" + std::to_string(i % 100) : "";
    qso.Position->Approximate = i % 5 == 0;
    ASSERT_TRUE(store.Add(qso));
    text.assign(text.size(), 'X');  // the record's text goes; the store kept its own copy
  }
  ASSERT_EQ(store.size(), 3000u);
  std::size_t i = 0;
  for (const StoredQso q : store) {
    SCOPED_TRACE(i);
    // The text this call was read from has been overwritten with X characters, so a match shows
    // that the store holds its own characters.
    EXPECT_EQ(q.Call, "C" + std::to_string(i));
    EXPECT_EQ(q.Country, "Country " + std::to_string(i % 700));
    EXPECT_EQ(q.Class, i % 3 == 0 ? Heard : Worked);
    EXPECT_EQ(q.Latitude, static_cast<float>(i % 90));
    EXPECT_EQ(q.SourceLabel, i % 2 == 0 ? "FN" + std::to_string(i % 100) : "");
    EXPECT_EQ(q.Approximate, i % 5 == 0);
    ++i;
  }
  EXPECT_EQ(i, 3000u);
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  // The store is handed over by move; the checks that follow read from the model alone.
  f.model.Plot(canvas, std::move(store));
  EXPECT_EQ(f.model.Qsos().size(), 3000u);
  EXPECT_EQ(f.heard.Count(), 1000);
  EXPECT_EQ(f.worked.Count(), 2000);
  // C0 is Heard, so the first Worked entry is C1. No position was scripted, and the entry reads 0
  // and 0.
  EXPECT_EQ(f.worked.Item(0), Entry("C1", "0", "0"));
  // 2999 leaves 199 when divided by 700.
  EXPECT_EQ(f.model.PlotPoints()[2999].Country, "Country 199");
}

// The class lists answer selections and picks as list boxes do; clearing them leaves the map's QSOs, clearing
// the model empties them.
TEST(PlotModel, ClassListsSelectPickAndClear) {
  ModelFixture f;
  std::vector<std::pair<std::string, int>> picks;
  for (ClassList* list : {&f.confirmed, &f.worked, &f.heard})
    list->SetPickHandler([&picks, list](int i) { picks.emplace_back(list->Name(), i); });
  int worked = 0;
  // Watches this one list, apart from the model's own announcements.
  f.worked.AddObserver([&worked] { ++worked; });
  ScriptedPlotCanvas canvas;
  canvas.Then(MapPoint{1, 2}).Then(MapPoint{3, 4}).Then(MapPoint{5, 6});
  f.model.Plot(canvas, {QsoAt("W1", Worked), QsoAt("C1", Confirmed), QsoAt("W2", Worked)});
  EXPECT_EQ(worked, 1) << "a pass announces each list once";

  f.worked.Select(1);
  EXPECT_EQ(f.worked.Selected(), 1);
  // Maps a row of the list to a position in the model's QSOs: row 1 is W2, which was the third QSO
  // of the log, index 2.
  EXPECT_EQ(f.worked.QsoIndex(1), 2u);
  f.confirmed.Select(0);
  f.heard.Select(0);  // no entry: nothing selected, nothing picked
  EXPECT_EQ(f.heard.Selected(), -1);
  // An index past the two entries drops the selection made earlier, and the handler is not called
  // for it.
  f.worked.Select(7);
  EXPECT_EQ(f.worked.Selected(), -1);
  // Just the two selections that hit an entry were picked, in the order they were made.
  EXPECT_EQ(picks, (std::vector<std::pair<std::string, int>>{{"lstWorked", 1}, {"lstConfirmed", 0}}));
  EXPECT_EQ(f.worked.Item(1), Entry("W2", "6", "5"));
  EXPECT_THROW(f.worked.Item(2), std::out_of_range);

  // Emptied as the statistics window's lists are (Load ADIF, an export): the QSOs stay; what is added later
  // is listed alone.
  f.worked.Select(0);
  // Read after the selection, so the difference below belongs to Clear alone.
  const int before = worked;
  f.worked.Clear();
  EXPECT_EQ(worked, before + 1);
  EXPECT_EQ(f.worked.Count(), 0);
  EXPECT_EQ(f.worked.Selected(), -1);
  f.worked.Clear();
  EXPECT_EQ(worked, before + 1) << "nothing to clear, nothing announced";
  EXPECT_EQ(f.model.PlotPoints().size(), 3u);
  f.model.AddQso(canvas.Then(MapPoint{7, 8}), QsoAt("W3", Worked));
  EXPECT_EQ(f.worked.Items(), (std::vector<std::string>{Entry("W3", "8", "7")}));
  // Clearing the list does not renumber the QSOs. The model still holds three, so W3 has index 3
  // although it is the first row.
  EXPECT_EQ(f.worked.QsoIndex(0), 3u);

  // A new pass starts the lists afresh, selection too.
  f.confirmed.Select(0);
  // A pass replaces the model's contents, so the Worked list is empty afterwards although nothing
  // cleared it directly.
  f.model.Plot(canvas.Then(MapPoint{9, 9}), {QsoAt("C2", Confirmed)});
  EXPECT_EQ(f.confirmed.Items(), (std::vector<std::string>{Entry("C2", "9", "9")}));
  EXPECT_EQ(f.confirmed.Selected(), -1);
  EXPECT_EQ(f.worked.Count(), 0);

  f.model.Clear();
  for (const ClassList* list : {&f.confirmed, &f.worked, &f.heard})
    EXPECT_EQ(list->Count(), 0) << list->Name();
}

// A pure placement that leaves a band of places off the map, on one thread or on several.
class FormulaCanvas final : public PlotCanvas {
 public:
  explicit FormulaCanvas(bool concurrently) : concurrently_(concurrently) {}
  std::optional<MapPoint> Place(float latitude, float longitude) override {
    if (latitude > 80) return std::nullopt;
    return MapPoint{RoundToFourDecimals(longitude * 122.37), RoundToFourDecimals(std::sin(latitude) * 9000)};
  }
  void DrawQsoMarker(const MapPoint& at, const MarkerKind& kind) override {
    markers.emplace_back(at, kind.Class);
  }
  bool PlacesConcurrently() const override { return concurrently_; }
  std::vector<std::pair<MapPoint, QsoClass>> markers;

 private:
  bool concurrently_;
};

TEST(PlotModel, ABigPassPlacedOnSeveralThreadsIsThePassOfOne) {
  std::vector<CollectedQso> qsos;
  // Latitudes step from -90 to 89.9. Of each 1800 QSOs the last 99 lie above 80, so 166 full
  // rounds give 16434 unplaced QSOs, and the remaining 1200 QSOs add none.
  for (int i = 0; i < 300'000; ++i)
    qsos.push_back(QsoAt("C" + std::to_string(i),
                         i % 3 == 0   ? Confirmed
                         : i % 3 == 1 ? Worked
                                      : Heard,
                         static_cast<float>(i % 1800) / 10 - 90, static_cast<float>(i % 3600) / 10 - 180));
  ModelFixture one, several;
  FormulaCanvas sequential(false), concurrent(true);
  const ClassCounts a = one.model.Plot(sequential, qsos);
  const ClassCounts b = several.model.Plot(concurrent, qsos);
  EXPECT_EQ(a.NotPlaced, b.NotPlaced);
  // Makes sure the unplaced path was really taken, since two zero counts would agree as well.
  EXPECT_GT(a.NotPlaced, 0);
  EXPECT_EQ(a.Heard, b.Heard);
  ASSERT_EQ(sequential.markers.size(), concurrent.markers.size());
  // ASSERT ends the test at the first difference, so a mismatch does not print hundreds of
  // thousands of failures.
  for (std::size_t i = 0; i < sequential.markers.size(); ++i) {
    ASSERT_EQ(sequential.markers[i].first.x, concurrent.markers[i].first.x) << i;
    ASSERT_EQ(sequential.markers[i].first.y, concurrent.markers[i].first.y) << i;
    ASSERT_EQ(sequential.markers[i].second, concurrent.markers[i].second) << i;
  }
  // The markers cover placed QSOs only; this loop compares the unplaced ones too.
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const PlotPoint p = one.model.PlotPoints()[i], q = several.model.PlotPoints()[i];
    ASSERT_EQ(p.X, q.X) << i;
    ASSERT_EQ(p.Y, q.Y) << i;
    ASSERT_EQ(p.Placed, q.Placed) << i;
  }
  EXPECT_EQ(one.worked.Items(), several.worked.Items());
}

// Markers of one stamp per whole map unit of x: a later one covers an earlier one of the same x.
class StampCanvas final : public PlotCanvas {
 public:
  std::optional<MapPoint> Place(float latitude, float) override { return MapPoint{latitude, 0}; }
  void DrawQsoMarker(const MapPoint& at, const MarkerKind&) override { drawn.push_back(at.x); }
  std::size_t MarkerSlots() const override { return 100; }
  std::optional<std::size_t> MarkerSlot(const MapPoint& at) const override {
    return static_cast<std::size_t>(at.x);
  }
  std::vector<double> drawn;
};

TEST(PlotModel, ShowOnlyDrawsTheChosenMarkersAndAHiddenOneCoversNone) {
  ModelFixture f;
  StampCanvas canvas;
  // The Heard QSO at 5 lies under the Confirmed one at 5: the full map draws only the Confirmed one.
  f.model.Plot(canvas, {QsoAt("H5", Heard, 5), QsoAt("C5", Confirmed, 5), QsoAt("W7", Worked, 7)});
  const auto drawn = [&] {
    StampCanvas c;
    f.model.DrawMarkers(c);
    return c.drawn;
  };
  EXPECT_EQ(drawn(), (std::vector<double>{7, 5}));

  const int before = f.announcements;
  f.model.ShowOnly({true, false, true});
  EXPECT_EQ(f.announcements, before + 1);
  EXPECT_TRUE(f.model.Hidden(1));
  EXPECT_FALSE(f.model.Hidden(0));
  EXPECT_EQ(drawn(), (std::vector<double>{5, 7}));  // the Heard one shows now that nothing covers it

  f.model.ShowOnly({false, false});  // QSOs past the mask's end are shown
  EXPECT_EQ(drawn(), (std::vector<double>{7}));

  f.model.ShowAll();
  EXPECT_EQ(drawn(), (std::vector<double>{7, 5}));
  f.model.ShowOnly({false, false, false});
  f.model.Plot(canvas, {QsoAt("H5", Heard, 5)});  // a new pass shows its whole log
  EXPECT_FALSE(f.model.ShowsOnlySome());
  EXPECT_EQ(drawn(), (std::vector<double>{5}));
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A switch there and back places once each way: the positions of the map left are kept and taken back,
// while the QSOs are the same; a QSO added, or another pass, places anew.
TEST(PlotModel, PlacingAgainTakesBackThePositionsKeptForTheMapSwitchedBackTo) {
  ModelFixture f;
  ScriptedPlotCanvas canvas;
  canvas.Then(MapPoint{1, 1}).Then(std::nullopt);
  f.model.Plot(canvas, {QsoAt("W1", Worked), QsoAt("C1", Confirmed)});
  const auto at = [&](std::size_t i) { return f.model.PlotPoints().At(i); };

  canvas.Then(MapPoint{2, 2}).Then(MapPoint{3, 3});
  f.model.PlaceAgain(canvas, "miller");
  canvas.Then(MapPoint{4, 4}).Then(std::nullopt);
  f.model.PlaceAgain(canvas, "azimuthal");
  EXPECT_EQ(f.model.Counts().NotPlaced, 1);
  // Back on the Miller map: its positions come back, the canvas is not asked (it would answer 9, 9).
  canvas.Then(MapPoint{9, 9}).Then(MapPoint{9, 9});
  f.model.PlaceAgain(canvas, "miller");
  EXPECT_EQ(at(0).x, 2);
  EXPECT_EQ(at(1).x, 3);
  EXPECT_TRUE(f.model.PlotPoints().Placed(1));
  EXPECT_EQ(f.model.Counts().NotPlaced, 0);
  f.model.PlaceAgain(canvas, "azimuthal");
  EXPECT_EQ(at(0).x, 4);
  EXPECT_FALSE(f.model.PlotPoints().Placed(1));
  EXPECT_EQ(f.model.Counts().NotPlaced, 1);

  // Another QSO: nothing kept holds; the canvas places them all (the scripted 9, 9 first).
  canvas.Then(MapPoint{5, 5});
  f.model.AddQso(canvas, QsoAt("H1=", Heard));
  canvas.Then(MapPoint{6, 6}).Then(MapPoint{7, 7}).Then(MapPoint{8, 8});
  f.model.PlaceAgain(canvas, "miller");
  EXPECT_NE(at(0).x, 2) << "placed anew, not the kept positions of two QSOs";
  // Unnamed, nothing is kept or taken back.
  canvas.Then(MapPoint{1, 1}).Then(MapPoint{1, 1}).Then(MapPoint{1, 1});
  f.model.PlaceAgain(canvas);
  EXPECT_EQ(at(2).x, 1);
}

}  // namespace
}  // namespace tolvane
