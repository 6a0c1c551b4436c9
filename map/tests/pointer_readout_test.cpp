/*
 * Exercises the text shown for QSOs under the pointer, mostly by asking for it twice: once from a
 * plain scan of the plotted points and once from an index over them, which have to agree to the
 * character. Rows go through a scripted canvas into a real plot model, so the readout sees points
 * just as a plot pass leaves them, including QSOs the canvas could not place. Table order matters
 * throughout, because it decides which hit gives position and country and which calls are listed.
 * The last tests keep one index while the table or the shown projection changes under it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "map/MapSession.h"
#include "map/PointerReadout.h"
#include "map/ProjectionTable.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/ScriptedPlotCanvas.h"

namespace tolvane {
namespace {

// A QSO of a table as the map holds it: where the canvas placed it, its call and the rest.
struct Row {
  double Y = 0, X = 0;
  std::string Call, Country;
  float Latitude = 0, Longitude = 0;
  bool Placed = true;
  std::string SourceLabel;
};

// Takes y before x, the order of the fields in Row, whereas MapPoint is built as {x, y}. A swapped
// pair still compiles and silently moves the QSO.
Row At(double y, double x, std::string call, std::string country = "", float lat = 0, float lon = 0) {
  return Row{y, x, std::move(call), std::move(country), lat, lon, true, ""};
}

// The rows plotted by a model, whose PlotPoints the readout reads.
struct Table {
  explicit Table(const std::vector<Row>& rows) { Plot(rows); }
  // Queues one canvas answer per row, in row order, before the model plots, so answer and QSO pair
  // up by position alone. An unplaced row queues nullopt, which keeps the later rows in step. A
  // second call on the same Table stands for the next plot pass.
  void Plot(const std::vector<Row>& rows) {
    ScriptedPlotCanvas canvas;
    std::vector<CollectedQso> qsos;
    for (const Row& r : rows) {
      canvas.Then(r.Placed ? std::optional(MapPoint{r.X, r.Y}) : std::nullopt);
      CollectedQso q = QsoAt(r.Call, QsoClass::Worked, r.Latitude, r.Longitude, r.Country);
      q.SourceLabel = r.SourceLabel;
      qsos.push_back(std::move(q));
    }
    model.Plot(canvas, qsos);
  }
  PlotPointsView Points() const { return model.PlotPoints(); }
  PlotModel model;
};

// The flags are calls, position and country, in that order, followed by the decimal separator.
constexpr TooltipContents kCallsOnly{true, false, false, '.'};
constexpr TooltipContents kEverything{true, true, true, '.'};

// Both the reference scan and the index must give the same text.
std::string Both(const std::vector<Row>& rows, double x, double y, const TooltipContents& c) {
  const Table table(rows);
  // This index is never told to rebuild, so each use also checks that Text picks up a table it has
  // not seen before.
  PointerReadout index;
  const std::string scanned = PointerReadoutByScan(table.Points(), x, y, c);
  EXPECT_EQ(index.Text(table.Points(), x, y, c), scanned) << "pointer " << x << ", " << y;
  return scanned;
}

// Pointer and QSO are each divided by 100 and rounded half to even, and a hit needs the two cells
// to differ by less than 5 on both axes. The reach in map units therefore depends on where the QSO
// lies: at x 450 (cell 4) a pointer at -50 (cell 0) hits from 500 units away, while at x 550 (cell
// 6) a pointer at 149 (cell 1) misses from 401. Rounding the difference instead of each side would
// break these cases.
TEST(PointerReadout, HitTestUsesCellsOfHundredUnitsWithHalvesToEven) {
  struct Case {
    const char* what;
    double qsoX, qsoY, x, y;
    bool hit;
  };
  const Case cases[] = {
      {"y 449 over a QSO at 0: R(4.49) = 4", 0, 0, 0, 449, true},
      {"y 451: R(4.51) = 5 is not strictly inside", 0, 0, 0, 451, false},
      {"y -449", 0, 0, 0, -449, true},
      {"y -451", 0, 0, 0, -451, false},
      {"x 250: R(2.5) = 2", 0, 0, 250, 0, true},
      {"x 350: R(3.5) = 4", 0, 0, 350, 0, true},
      {"x 450: R(4.5) = 4", 0, 0, 450, 0, true},
      {"x 550: R(5.5) = 6", 0, 0, 550, 0, false},
      {"x -450: R(-4.5) = -4", 0, 0, -450, 0, true},
      {"QSO x 450 is cell 4, pointer -50 is cell 0", 450, 0, -50, 0, true},
      {"QSO x 450 is cell 4, pointer -51 is cell -1", 450, 0, -51, 0, false},
      {"QSO x 550 is cell 6, pointer 150 is cell 2", 550, 0, 150, 0, true},
      {"QSO x 550 is cell 6, pointer 149 is cell 1", 550, 0, 149, 0, false},
      {"both axes at the edge", 1000, -1000, 1449, -1449, true},
      {"one axis inside, the other out", 1000, -1000, 1000, -1551, false},
      {"far away on the Miller map", 21960, 21600, -21960, 21600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Row> points{At(c.qsoY, c.qsoX, "K1ZZ")};
    EXPECT_EQ(Both(points, c.x, c.y, kCallsOnly), c.hit ? "K1ZZ  " : "");
  }
}

// The first hit is the first in table order, not the nearest: VE1ZZ lies 100 units from the
// pointer and W1ZZ about 144, yet position and country come from W1ZZ. FAR1 stands ahead of it in
// the table to show that a row out of reach is passed over.
TEST(PointerReadout, FirstHitGivesPositionAndCountryAndEveryHitItsCall) {
  const std::vector<Row> points{
      At(5000, 5000, "FAR1", "Nowhere", 1, 1),
      At(120, -80, "W1ZZ", "United States", 42.3601f, -71.0589f),
      At(5000, -5000, "FAR2", "Nowhere", 2, 2),
      At(100, 0, "VE1ZZ", "Canada", 44.6488f, -63.5752f),
      At(-300, 200, "CT2ZZ", "Portugal", 38.7223f, -9.1393f),
  };
  EXPECT_EQ(Both(points, 0, 0, kEverything), "[42.3601, -71.0589] United States: W1ZZ  VE1ZZ  CT2ZZ  ");
  EXPECT_EQ(Both(points, 0, 0, TooltipContents{false, true, false, '.'}), "[42.3601, -71.0589] ");
  EXPECT_EQ(Both(points, 0, 0, TooltipContents{false, false, true, '.'}), "United States: ");
  EXPECT_EQ(Both(points, 0, 0, TooltipContents{true, false, true, '.'}),
            "United States: W1ZZ  VE1ZZ  CT2ZZ  ");
  EXPECT_EQ(Both(points, 0, 0, TooltipContents{false, false, false, '.'}), "")
      << "with all three boxes cleared there is no tooltip";
  // The separator replaces only the decimal point. The comma and space between latitude and
  // longitude stay, giving "42,3601, -71,0589".
  EXPECT_EQ(Both(points, 0, 0, TooltipContents{true, true, true, ','}),
            "[42,3601, -71,0589] United States: W1ZZ  VE1ZZ  CT2ZZ  ");
}

// QSOs at identical coordinates are not merged; each hit adds its own call.
TEST(PointerReadout, TwoQsosInOnePlaceGiveBothCalls) {
  const std::vector<Row> points{At(-987, 1235, "DL1ZZ"), At(-987, 1235, "DL2ZZ")};
  EXPECT_EQ(Both(points, 1235, -987, kCallsOnly), "DL1ZZ  DL2ZZ  ");
}

// The label goes in brackets between the call and its two trailing spaces, and an empty label adds
// nothing. It belongs to the call, so a text with only the position leaves it out.
TEST(PointerReadout, PositionsNotFromTheLogger32FieldsNameTheirSourceAfterTheCall) {
  std::vector<Row> points{At(0, 0, "DL1ABC"), At(0, 0, "JA1XYZ"), At(0, 0, "W1AW")};
  points[0].SourceLabel = "JO62";
  points[1].SourceLabel = "country";
  EXPECT_EQ(Both(points, 0, 0, kCallsOnly), "DL1ABC (JO62)  JA1XYZ (country)  W1AW  ");
  EXPECT_EQ(Both(points, 0, 0, TooltipContents{false, true, false, '.'}), "[0, 0] ") << "only with the calls";
}

// The unplaced row comes first and would lie right under the pointer, so a readout that forgot to
// skip it would show its position and country as well as its call.
TEST(PointerReadout, QsosWithoutMarkerAreNotHit) {
  std::vector<Row> points{At(0, 0, "UNPLACED", "Antipodes", 1, 1), At(0, 0, "PLACED", "Here", 2, 2)};
  points[0].Placed = false;
  EXPECT_EQ(Both(points, 0, 0, kEverything), "[2, 2] Here: PLACED  ");
}

// In C++, converting a NaN or an out-of-range double to an integer is undefined, so such values
// matter both as QSO positions and as pointer coordinates. A bad entry must neither hit nor hide
// the good one after it.
TEST(PointerReadout, AbsurdPointerOrEntriesNeverHitAndNeverCrash) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Row> points{At(nan, 0, "NAN"), At(0, inf, "INF"), At(1e300, 1e300, "HUGE"), At(0, 0, "OK")};
  EXPECT_EQ(Both(points, 0, 0, kCallsOnly), "OK  ");
  for (const double v : {nan, inf, -inf, 1e300, -1e300}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Both(points, v, 0, kCallsOnly), "");
    EXPECT_EQ(Both(points, 0, v, kCallsOnly), "");
  }
  EXPECT_EQ(Both({}, 0, 0, kEverything), "") << "no plotted QSO, no tooltip";
}

// Whole numbers carry no decimals, negative zero loses its sign, and small values such as 1e-4 are
// written out without an exponent.
TEST(PointerReadout, NumbersTakeTheirShortestForm) {
  struct Case {
    double value;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {42.3601, '.', "42.3601"}, {-71.0589, '.', "-71.0589"}, {10, '.', "10"},
      {-0.0, '.', "0"},          {0.0001, '.', "0.0001"},     {-89.9999, ',', "-89,9999"},
      {180, ',', "180"},         {12345.5, '.', "12345.5"},   {1e-4, ',', "0,0001"},
      {0.5, '.', "0.5"},         {-0.25, ',', "-0,25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatReadoutNumber(c.value, c.separator), c.text);
  }
}

// The index must reproduce the scan exactly: same hits, same order, same first hit, on clusters as dense as a
// big contest log and on pointers along the cell edges.
TEST(PointerReadout, IndexAgreesWithTheScanOnRandomTables) {
  // The fixed seed gives the same tables on each run with a given standard library. The
  // distributions may draw other values on another library, so nothing here expects a particular
  // text.
  std::mt19937 rng(20240607);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::vector<Row> points;
    std::uniform_real_distribution<double> anywhere(-22000, 22000);
    std::normal_distribution<double> cluster(0, 700);
    const int n = 2000 + round * 1500;
    for (int i = 0; i < n; ++i) {
      // Two rows in three fall into the dense cluster around (-800, 1500), the rest anywhere on
      // the map. Coordinates are rounded to whole units, so the 49, 50 and 51 unit offsets used
      // below keep their exact distance from a QSO.
      const bool clustered = i % 3 != 0;
      const double y = std::nearbyint(clustered ? 1500 + cluster(rng) : anywhere(rng));
      const double x = std::nearbyint(clustered ? -800 + cluster(rng) : anywhere(rng));
      // The coordinates differ from row to row and the country changes with its neighbours, so
      // picking the wrong first hit shows up in the text whenever those parts are on.
      Row p = At(y, x, "C" + std::to_string(i), "Country" + std::to_string(i % 17),
                 static_cast<float>(i * 0.001), static_cast<float>(-i * 0.002));
      p.Placed = i % 11 != 0;
      points.push_back(std::move(p));
    }
    const Table table(points);
    PointerReadout index;
    index.Rebuild(table.Points());
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::uniform_int_distribution<int> edge(-6, 6);
    int withHits = 0;
    for (int move = 0; move < 300; ++move) {
      double x, y;
      if (move % 2 == 0) {
        // Near a QSO, on a half or just beside it.
        const Row& p = points[static_cast<size_t>(pick(rng))];
        // The steps run from -600 to 600 in hundreds plus about half a cell, so these pointers
        // fall on both sides of the 400 to 500 unit limit of a hit.
        x = p.X + edge(rng) * 100 + (move % 4 == 0 ? 50 : 49);
        y = p.Y + edge(rng) * 100 - (move % 8 == 0 ? 50 : 51);
      } else {
        x = anywhere(rng);
        y = anywhere(rng);
      }
      const TooltipContents c{true, move % 3 == 0, move % 5 == 0, '.'};
      const std::string text = index.Text(table.Points(), x, y, c);
      ASSERT_EQ(text, PointerReadoutByScan(table.Points(), x, y, c)) << x << ", " << y;
      // Two empty texts also agree, so the test counts the moves that found something and fails if
      // there are too few for the comparison to mean much.
      withHits += text.empty() ? 0 : 1;
    }
    EXPECT_GT(withHits, 100) << "the moves must find QSOs to compare";
  }
}

// Thousands of QSOs under the pointer (a contest station's home region): the first 20 calls in table order
// and how many more there are.
TEST(PointerReadout, ACrowdedSpotListsTwentyCallsInTableOrderAndCountsTheRest) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> near(-400, 400);
  std::vector<Row> points;
  std::string expected;
  int under = 0;
  for (int i = 0; i < 5000; ++i) {
    // Offsets of up to 400 round to cells -4 to 4, so each near row that is placed is a hit for a
    // pointer at 0, 0. The far rows and the unplaced ones are mixed in to be skipped without being
    // counted.
    const bool far = i % 7 == 3;
    Row p = At(far ? 9000 : near(rng), far ? -9000 : near(rng), "N" + std::to_string(i));
    p.Placed = i % 13 != 5;
    // The increment runs for each hit, also past the twentieth, because it stands before the
    // comparison. Of 5000 rows 714 are far and another 330 are unplaced, which leaves 3956 hits
    // and the ending "and 3936 more".
    if (!far && p.Placed && ++under <= 20) expected += p.Call + "  ";
    points.push_back(std::move(p));
  }
  expected += "and " + std::to_string(under - 20) + " more";
  const Table table(points);
  PointerReadout index;
  EXPECT_EQ(index.Text(table.Points(), 0, 0, kCallsOnly), expected);
  EXPECT_EQ(index.Text(table.Points(), 0, 0, kEverything),
            PointerReadoutByScan(table.Points(), 0, 0, kEverything));
}

// Calls are numbered from Q0, so Q19 is the twentieth. With exactly 20 hits the text ends in the
// usual two spaces, and with 21 it goes on with "and 1 more".
TEST(PointerReadout, TheCountOfMoreStartsAtTheTwentyFirstCall) {
  const struct {
    int qsos;
    TooltipContents contents;
    std::string tail;  // the end of the text
  } cases[] = {
      {20, kCallsOnly, "Q19  "},
      {21, kCallsOnly, "Q19  and 1 more"},
      {22, kCallsOnly, "Q19  and 2 more"},
      {40, TooltipContents{false, false, true, '.'}, "Here: "},  // no calls shown: nothing to count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qsos);
    std::vector<Row> rows;
    for (int i = 0; i < c.qsos; ++i) rows.push_back(At(0, 0, "Q" + std::to_string(i), "Here"));
    const std::string text = Both(rows, 0, 0, c.contents);
    // Without this check a text shorter than the tail would wrap the unsigned subtraction below,
    // and substr would throw instead of giving a readable failure.
    ASSERT_GE(text.size(), c.tail.size());
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
    EXPECT_EQ(text.find("Q20 "), std::string::npos) << "the 21st call is not listed";
  }
}

// Rebuild is called only once, so the later texts show that the index notices a changed table by
// itself. The last table has as many QSOs as the one before and is read at the same pointer, so
// neither comparing sizes nor remembering the last pointer would be enough.
TEST(PointerReadout, IndexFollowsATableThatChanged) {
  Table table({At(0, 0, "FIRST")});
  PointerReadout index;
  index.Rebuild(table.Points());
  EXPECT_EQ(index.Text(table.Points(), 0, 0, kCallsOnly), "FIRST  ");
  table.model.Clear();  // Clear Map
  EXPECT_EQ(index.Text(table.Points(), 0, 0, kCallsOnly), "");
  table.Plot({At(3000, 3000, "A"), At(0, 0, "B")});  // the next pass
  EXPECT_EQ(index.Text(table.Points(), 0, 0, kCallsOnly), "B  ");
  table.Plot({At(0, 0, "C"), At(3000, 3000, "D")});  // as many QSOs, elsewhere
  EXPECT_EQ(index.Text(table.Points(), 0, 0, kCallsOnly), "C  ");
}

// Each projection has its own set of boxes: the calls are ticked for the azimuthal map and the
// country for the Miller map. The same QSO, pointer and readout must then give different texts.
// The pointer at 10, -20 rounds to cell 0 on both axes, so it hits the QSO at the origin.
TEST(PointerReadout, MouseMoveReadsTheBoxesOfTheProjectionShown) {
  HeadlessToolkit toolkit;
  IniFile ini("", IniFile::Mode::MemoryOnly);
  MapSession session(toolkit, ini, "");
  ScriptedPlotCanvas canvas;
  session.plot.AddQso(canvas.Then(MapPoint{0, 0}),
                      QsoAt("K1ZZ", QsoClass::Worked, 42.5f, -71.25f, "United States"));
  PointerReadout readout;

  ShowProjection(session, AzimuthalMap());
  session.gcOptions.chkCall.SetValue(1);
  session.mcOptions.chkCountry.SetValue(1);
  EXPECT_EQ(PointerReadoutText(session.plot, ShownOptions(session), readout, 10.f, -20.f), "K1ZZ  ");
  ShowProjection(session, MillerMap());
  EXPECT_EQ(PointerReadoutText(session.plot, ShownOptions(session), readout, 10.f, -20.f), "United States: ");
}

}  // namespace
}  // namespace tolvane
