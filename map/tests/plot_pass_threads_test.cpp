/*
 * Checks that plotting a log with several reading threads leaves the same counts, lists, messages
 * and picture as plotting it with one. A test generates a log or takes one from the source tree,
 * runs it through a Pass, which sets up a session and copies the results into an Outcome, and
 * hands a threaded and a one-thread Outcome to ExpectSame. Compared runs each get a new Pass, so
 * that no state carries over between them. The last two tests instead hook event calls during a
 * threaded run, to abort it or to sample the progress bar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "loginput/FilterOptions.h"
#include "loginput/PositionSources.h"
#include "map/MapGeometry.h"
#include "map/MapSession.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

// The plot pass read on several threads against the same pass on one thread.
namespace tolvane {
namespace {

using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// Everything a pass leaves behind that the threads could change.
struct Outcome {
  PlotPassEnd end = PlotPassEnd::Completed;
  PlotPassCounts counts;
  // Compared as whole vectors, so a change in the order of the lines fails as well as a change in
  // their text.
  std::vector<std::string> stats, notPlotted, confirmed, worked, heard, messages;
  std::vector<std::string> collected;  // each kept QSO as one line of text
  QImage picture;
};

// Uses EXPECT throughout, so that one run reports every difference and not just the first. Callers
// pass the threaded result as a and the one-thread result as b.
void ExpectSame(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.end, b.end);
  const PlotPassCounts &x = a.counts, &y = b.counts;
  EXPECT_EQ(x.QsosRead, y.QsosRead);
  EXPECT_EQ(x.QsosPlotted, y.QsosPlotted);
  EXPECT_EQ(x.WorkedCount, y.WorkedCount);
  EXPECT_EQ(x.ConfirmedCount, y.ConfirmedCount);
  EXPECT_EQ(x.HeardCount, y.HeardCount);
  EXPECT_EQ(x.NotPlottedCount, y.NotPlottedCount);
  EXPECT_EQ(x.NotPlacedCount, y.NotPlacedCount);
  EXPECT_EQ(x.LogHasLongitude, y.LogHasLongitude);
  EXPECT_EQ(x.AnyQsoPassedFilter, y.AnyQsoPassedFilter);
  EXPECT_EQ(x.LogFileLength, y.LogFileLength);
  EXPECT_EQ(x.BytesConsumed, y.BytesConsumed);
  EXPECT_EQ(x.FromSource, y.FromSource);
  EXPECT_EQ(x.StandardFieldsWouldPlace, y.StandardFieldsWouldPlace);
  EXPECT_EQ(a.stats, b.stats);
  EXPECT_EQ(a.notPlotted, b.notPlotted);
  EXPECT_EQ(a.confirmed, b.confirmed);
  EXPECT_EQ(a.worked, b.worked);
  EXPECT_EQ(a.heard, b.heard);
  EXPECT_EQ(a.messages, b.messages);
  EXPECT_EQ(a.collected, b.collected);
  // QImage's == compares the image contents. Wrapping it in EXPECT_TRUE means gtest has no image
  // to print when they differ.
  EXPECT_TRUE(a.picture == b.picture) << "the pictures differ";
}

// A pass in a program folder of its own.
class Pass {
 public:
  // Members are built from dir_ first, then the body prepares the field list, canvases, map,
  // position fields, filter and home, so the session is ready for Run when the constructor
  // returns.
  explicit Pass(PositionFields positions = PositionFields::Logger32, bool onlyTwentyMetres = false)
      : settings_(dir_.File("Tolvane.ini"), IniFile::Mode::MemoryOnly),
        session_(toolkit_, settings_, dir_.Path()) {
    WriteDefaultFieldList(dir_.Path());
    // Both surfaces get the same size, scale and background; the outcome's picture is later taken
    // from visibleMap.
    for (RasterSurface* s : {&session_.baseCanvas, &session_.visibleMap}) {
      s->SetSizeTwips(6000, 6000);
      s->SetScale(-22000, 22000, 44000, -44000);
      s->SetBackColour(colours::kWhite);
      s->Clear();
    }
    ShowProjection(session_, AzimuthalMap());
    session_.gcOptions.marker.Select(1);
    SelectPositionFields(session_.positionsFrom, positions);
    if (onlyTwentyMetres) {
      // A check box and its caption share an index, so each box is set explicitly: 1 for 20M and 0
      // for the others, whatever they held before.
      CheckGroup& bands = session_.gcOptions.filter.chkBand;
      const auto& captions = BandCaptions();
      for (std::size_t i = 0; i < captions.size(); ++i)
        bands.SetValue(static_cast<int>(i), captions[i] == "20M" ? 1 : 0);
    }
    SetHome(session_, 40, -75);
  }

  HeadlessToolkit& Toolkit() { return toolkit_; }
  MapSession& GetSession() { return session_; }

  // Plots the log in this session and copies the results out, so the Outcome stays valid after a
  // temporary Pass is gone. Run does not clear the toolkit's message list before plotting and
  // copies all of it, which is why comparisons don't reuse a Pass.
  Outcome Run(const std::string& logPath, const ReadingSplit& split) {
    session_.AdifFileName = logPath;
    const PlotPassResult r = PlotADIFLog(session_, split);
    Outcome o;
    o.end = r.end;
    o.counts = r.counts;
    const StatsWindowState& s = session_.stats;
    o.stats = s.lstStats.Items();
    o.notPlotted = s.lstPfxNotPlotted.Items();
    o.confirmed = s.lstConfirmed.Items();
    o.worked = s.lstWorked.Items();
    o.heard = s.lstHeard.Items();
    for (const auto& m : toolkit_.messages) o.messages.push_back(m.text);
    // Each kept QSO becomes one line joined with bars, so that a mismatch prints readable text and
    // the order of the QSOs is compared too.
    for (const StoredQso q : session_.plot.Qsos()) {
      std::string line(q.Call);
      line += "|" + std::to_string(q.Latitude) + "|" + std::to_string(q.Longitude) + "|" +
              std::to_string(static_cast<int>(q.Class)) + "|";
      line += q.Country;
      line += "|" + std::to_string(static_cast<int>(q.Source)) + "|" + (q.Approximate ? "a" : "") + "|";
      line += q.SourceLabel;
      o.collected.push_back(std::move(line));
    }
    o.picture = session_.visibleMap.Image();
    return o;
  }

 private:
  // The order of these members matters: settings_ and session_ take paths from dir_, and session_
  // also takes toolkit_ and settings_. Destruction runs in reverse, so the session goes first and
  // the folder last.
  TempDir dir_;
  HeadlessToolkit toolkit_;
  IniFile settings_;
  MapSession session_;
};

// How Generate lays out a log. recordsPerLine is a divisor there and must not be 0; afterEnd is
// text put directly behind each end of record.
struct Shape {
  const char* name;
  const char* lineEnd;
  int recordsPerLine;
  bool fieldsOnLines;
  const char* afterEnd;
  bool lastWithoutEnd;
};

// The length is taken from the value, so the tag always agrees with its data: BAND and 20M give
// <BAND:3>20M.
std::string Field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// Placed and unplaced QSOs of every class, on several bands, some placed only by a grid square.
std::string Generate(const Shape& shape, int records) {
  std::string text = "test log";
  text += shape.lineEnd;
  text += "<ADIF_VER:5>3.1.4<EOH>";
  text += shape.lineEnd;
  static const char* const kBands[] = {"20M", "40M", "15M"};
  for (int i = 0; i < records; ++i) {
    // Record 1, for example, is W1XY on 40M in CW with country "Country z" and, from the lines
    // below, QSL_RCVD Y, latitude -43.25 and longitude -117.5. The changing country length varies
    // the record sizes, so part boundaries fall at different places inside records.
    std::vector<std::string> fields{
        Field("CALL", "W" + std::to_string(i) + (i % 11 == 0 ? "XY=" : "XY")), Field("BAND", kBands[i % 3]),
        Field("MODE", i % 2 ? "CW" : "FT8"),
        Field("COUNTRY", "Country " + std::string(static_cast<std::size_t>(i % 13), 'z'))};
    if (i % 4 == 1) fields.push_back(Field("QSL_RCVD", "Y"));
    // Records with i % 7 == 3 get no coordinates: even ones such as 10 carry a grid square
    // instead, odd ones such as 3 carry no position field. Elsewhere latitudes run from -80.25 to
    // 79.25 and longitudes from -170.5 to 169.5, within the valid ranges.
    if (i % 7 != 3) {
      fields.push_back(Field("APP_LOGGER32_LAT", std::to_string((i * 37) % 160 - 80) + ".25"));
      fields.push_back(Field("APP_LOGGER32_LNG", std::to_string((i * 53) % 340 - 170) + ".5"));
    } else if (i % 2 == 0) {
      fields.push_back(Field("GRIDSQUARE", "JO62qm"));
    }
    for (const std::string& f : fields) {
      text += f;
      text += shape.fieldsOnLines ? shape.lineEnd : " ";
    }
    text += "<EOR>";
    text += shape.afterEnd;
    // With three records a line, the line end follows records 2, 5, 8 and so on.
    if ((i + 1) % shape.recordsPerLine == 0) text += shape.lineEnd;
  }
  // Leaves a last record with a call and a latitude but no longitude and no <EOR>, so the log ends
  // in the middle of a record.
  if (shape.lastWithoutEnd) text += Field("CALL", "K9LAST") + " " + Field("APP_LOGGER32_LAT", "10");
  return text;
}

const Shape kShapes[] = {
    {"CrLfOneRecordALine", "\r\n", 1, false, "", false},
    {"LfOneRecordALine", "\n", 1, false, "", false},
    {"RecordsOverSeveralLines", "\r\n", 1, true, "", false},
    {"SeveralRecordsOnALine", "\n", 3, false, "   ", false},
    {"MissingLastEndOfRecord", "\r\n", 2, true, " ", true},
};

TEST(ThreadedPlotPass, GivesTheOneThreadResultOnGeneratedLogsOfEveryShape) {
  TempDir logs;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const std::string path = logs.File(std::string(shape.name) + ".adi");
    WriteFileBytes(path, Generate(shape, 600));
    for (const PositionFields positions : {PositionFields::Logger32, PositionFields::Standard}) {
      SCOPED_TRACE(static_cast<int>(positions));
      for (const bool filtered : {false, true}) {
        const Outcome one = Pass(positions, filtered).Run(path, {.threads = 1});
        // These checks keep the comparison from passing on two equally empty results. The 20M
        // filter leaves 200 of the 600 records, 29 of them without coordinates, so the limits have
        // to stay low enough for the filtered runs.
        ASSERT_EQ(one.end, PlotPassEnd::Completed);
        ASSERT_GT(one.counts.QsosPlotted, 100);
        ASSERT_GT(one.counts.NotPlottedCount, 10);
        // Parts of a few records and parts cut inside nearly every record; more threads than processors.
        for (const ReadingSplit split : {ReadingSplit{2, 4000}, ReadingSplit{5, 97}, ReadingSplit{3, 1}}) {
          SCOPED_TRACE(split.partBytes);
          ExpectSame(Pass(positions, filtered).Run(path, split), one);
        }
      }
    }
  }
}

TEST(ThreadedPlotPass, GivesTheOneThreadResultOnTheTestLogs) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  // GTEST_SKIP returns from the test, so the null pointer never reaches the path below.
  if (source == nullptr) GTEST_SKIP() << "TOLVANE_SOURCE_DIR is not set";
  const std::filesystem::path root(source);
  for (const char* log :
       {"data/samples/sample.adi", "shell/tests/logs/location.adi", "shell/tests/logs/lotw.adi",
        "shell/tests/logs/wsjtx.adi", "fuzz/corpus/adif/logger32.adi", "fuzz/corpus/adif/cr_broken_tags.adi",
        "fuzz/corpus/adif_reader/sample_head.adi"}) {
    SCOPED_TRACE(log);
    const std::string path = (root / log).string();
    for (const PositionFields positions : {PositionFields::Logger32, PositionFields::Standard}) {
      // No minimum is asked of the one-thread result here; whatever it makes of a log, broken tags
      // included, is what the threads have to match.
      const Outcome one = Pass(positions).Run(path, {.threads = 1});
      for (const ReadingSplit split : {ReadingSplit{4, 1}, ReadingSplit{3, 1000}})
        ExpectSame(Pass(positions).Run(path, split), one);
    }
  }
}

TEST(ThreadedPlotPass, LogsWithoutPositionsGiveTheSameMessages) {
  TempDir logs;
  const std::string path = logs.File("log.adi");
  std::string text = "<EOH>\n";
  // Each record takes 27 to 29 bytes, so a 50-byte part is shorter than two records and the log
  // splits into many parts.
  for (int i = 0; i < 300; ++i)
    text += Field("CALL", "K" + std::to_string(i)) + Field("BAND", "20M") + "<EOR>\n";
  WriteFileBytes(path, text);
  const Outcome one = Pass().Run(path, {.threads = 1});
  // Fixes the one-thread result at a single message, so the comparison below also fails if the
  // threads repeat it for each part.
  EXPECT_EQ(one.messages.size(), 1u);  // no coordinates anywhere
  ExpectSame(Pass().Run(path, {4, 50}), one);
}

TEST(ThreadedPlotPass, AbortStopsTheThreadsAndDrawsNothing) {
  TempDir logs;
  const std::string path = logs.File("log.adi");
  WriteFileBytes(path, Generate(kShapes[0], 20000));
  Pass pass;
  MapSession& session = pass.GetSession();
  bool runningThen = false;
  // The first call comes after the first record, the second while the threads read: Abort Function there.
  pass.Toolkit().AtEventCall(2, [&] {
    runningThen = session.running == LongWork::PlotPass && session.progress.Visible();
    session.AbortRequested = true;
  });
  const Outcome o = pass.Run(path, {4, 2000});
  EXPECT_TRUE(runningThen);
  EXPECT_EQ(o.end, PlotPassEnd::Aborted);
  // A record of this shape takes at least 63 bytes, so a 2000-byte part holds about 32 at most,
  // well under the limit.
  EXPECT_LT(o.counts.QsosRead, 100);  // the first record and one part at most
  EXPECT_TRUE(o.stats.empty());
  EXPECT_TRUE(o.collected.empty());
  EXPECT_TRUE(o.worked.empty());
  // The pass has to clear the request itself: nothing here resets it before the second Run, which
  // must complete.
  EXPECT_FALSE(session.AbortRequested);
  EXPECT_EQ(session.running, LongWork::None);
  EXPECT_FALSE(session.progress.Visible());

  // The session plots the log in full afterwards.
  const Outcome again = pass.Run(path, {4, 2000});
  EXPECT_EQ(again.end, PlotPassEnd::Completed);
  EXPECT_EQ(again.counts.QsosRead, 20000);
}

TEST(ThreadedPlotPass, TheBarMovesAndTheEventsRunWhileTheThreadsRead) {
  TempDir logs;
  const std::string path = logs.File("log.adi");
  WriteFileBytes(path, Generate(kShapes[1], 20000));
  Pass pass;
  MapSession& session = pass.GetSession();
  std::vector<double> shown;
  // Starts at 2 because the first event call comes after the first record, before the threads
  // read. Hooks numbered beyond the last event call simply add nothing to shown.
  for (int call = 2; call < 40; ++call)
    pass.Toolkit().AtEventCall(call, [&] { shown.push_back(session.progress.Value()); });
  // Taken after the Pass is built, so event calls made during its setup don't count.
  const long long before = pass.Toolkit().eventCalls;
  const Outcome o = pass.Run(path, {3, 3000});
  EXPECT_EQ(o.end, PlotPassEnd::Completed);
  EXPECT_GT(pass.Toolkit().eventCalls - before, 2);
  // Must be an ASSERT, since back() on an empty vector below would be undefined.
  ASSERT_FALSE(shown.empty());
  // Equal neighbours are allowed: the bar may stand still between two event calls but must not go
  // back.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown.back(), 0);
}

}  // namespace
}  // namespace tolvane
