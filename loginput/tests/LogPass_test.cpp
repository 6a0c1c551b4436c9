#include "loginput/LogPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "loginput/PositionSources.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

// The one log pass that the plot pass, the export and the live map read through: what its sink is given,
// on one thread or several, and how its work context sees it.
namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

std::string Field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// Every field a sink may read, on every kind of record: heard calls, QSLs of each kind, Logger32 positions,
// grid squares only, none, empty values, several bands and IOTA groups.
std::string Log(int records) {
  std::string text = "generated\r\n<EOH>\r\n";
  static const char* const kBands[] = {"20M", "40M", ""};
  for (int i = 0; i < records; ++i) {
    text += Field("CALL", "K" + std::to_string(i) + (i % 5 == 0 ? "=" : "")) + Field("BAND", kBands[i % 3]) +
            Field("MODE", i % 2 ? "CW" : "SSB") + Field("IOTA", i % 4 ? "EU-005" : "") +
            Field("COUNTRY", "Land " + std::to_string(i % 9));
    if (i % 3 == 1) text += Field(i % 2 ? "LOTW_QSL_RCVD" : "QSL_RCVD", "Y");
    if (i % 6 != 2) {
      text += Field("APP_LOGGER32_LAT", std::to_string(i % 80) + ".5");
      text += Field("APP_LOGGER32_LNG", std::to_string(i % 170) + ".25");
    } else if (i % 4 == 0) {
      text += Field("GRIDSQUARE", "JO62qm");
    }
    text += "<EOR>\r\n";
  }
  return text;
}

// Every field of a QSO as one line.
std::string Describe(const Qso& q, std::uint8_t note) {
  std::string s(q.Call);
  for (const std::string_view v :
       {q.Band, q.Mode, q.Iota, q.Country, q.Logger32Latitude, q.Logger32Longitude}) {
    s += '|';
    s += v;
  }
  s += '|' + std::to_string(q.HeardCall) + std::to_string(q.QslReceived) + std::to_string(q.GivesLongitude) +
       std::to_string(static_cast<int>(q.Class)) + '|' + std::to_string(note);
  if (q.Position)
    s += '|' + std::to_string(q.Position->At.Latitude) + ',' + std::to_string(q.Position->At.Longitude) +
         ',' + std::to_string(static_cast<int>(q.Position->Source)) +
         std::to_string(q.Position->Approximate) + q.Position->Label;
  return s;
}

// Takes the QSOs on 20 metres and notes which of them came with a grid square; records what it is given.
class RecordingSink : public QsoSink {
 public:
  QsoVerdict Select(const Qso& qso, const QsoFieldValues& values) const override {
    if (qso.Band != "20M") return {};
    return {true, static_cast<std::uint8_t>(values.GridSquare.empty() ? 1 : 2)};
  }
  bool Take(const Qso& qso, std::uint8_t note) override {
    taken.push_back(Describe(qso, note));
    return wanted < 0 || static_cast<int>(taken.size()) < wanted;
  }
  std::vector<std::string> taken;
  int wanted = -1;  // Take says no more after this many
};

// Counts the calls and stops when told to.
class ScriptedWork : public WorkContext {
 public:
  void Progress(const WorkProgress& p) override {
    EXPECT_LE(p.done, p.total);
    EXPECT_GE(p.done, last.done);
    last = p;
  }
  void Yield() override {
    ++yields;
    if (onYield) onYield(yields);
  }
  bool StopRequested() const override { return stop; }
  WorkProgress last;
  int yields = 0;
  bool stop = false;
  std::function<void(int)> onYield;
};

class LogPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteDefaultFieldList(dir.Path()));
    WriteFileBytes(path, Log(900));
  }
  // A pass with a fresh work context that keeps its `onYield`.
  LogPassResult Run(const ReadingSplit& split, StopCheck check = StopCheck::BeforeYield) {
    work.last = {};
    work.yields = 0;
    work.stop = false;
    const LogSource source{path,    dir.Path(),
                           toolkit, PositionResolver(PositionSourceOrder(PositionFields::Standard)),
                           split,   check};
    return RunLogPass(source, sink, work);
  }

  TempDir dir;
  const std::string path = dir.File("log.adi");
  HeadlessToolkit toolkit;
  RecordingSink sink;
  ScriptedWork work;
};

TEST_F(LogPassTest, ThreadsGiveTheSinkWhatOneReaderGivesInLogOrder) {
  const LogPassResult one = Run({.threads = 1});
  const std::vector<std::string> taken = sink.taken;
  ASSERT_EQ(one.end, LogPassEnd::Completed);
  EXPECT_EQ(one.counts.records, 900);
  EXPECT_EQ(one.counts.bytes, work.last.done);
  EXPECT_TRUE(one.readToEnd);
  EXPECT_TRUE(one.fieldListRead);
  ASSERT_EQ(taken.size(), 300u);
  // Parts of a record or two, parts cut inside records, more threads than parts.
  for (const ReadingSplit split : {ReadingSplit{2, 5000}, ReadingSplit{4, 90}, ReadingSplit{9, 1}}) {
    SCOPED_TRACE(split.partBytes);
    sink.taken.clear();
    const LogPassResult r = Run(split);
    EXPECT_EQ(r.end, LogPassEnd::Completed);
    EXPECT_EQ(r.counts.records, one.counts.records);
    EXPECT_EQ(r.counts.withLongitude, one.counts.withLongitude);
    EXPECT_EQ(r.counts.bytes, one.counts.bytes);
    EXPECT_TRUE(r.readToEnd);
    EXPECT_EQ(sink.taken, taken);
  }
}

TEST_F(LogPassTest, ASinkThatWantsNoMoreEndsTheReading) {
  for (const ReadingSplit split : {ReadingSplit{1, 0}, ReadingSplit{3, 200}}) {
    SCOPED_TRACE(split.threads);
    sink.taken.clear();
    sink.wanted = 7;
    const LogPassResult r = Run(split);
    EXPECT_EQ(r.end, LogPassEnd::SinkDone);
    EXPECT_EQ(sink.taken.size(), 7u);
    EXPECT_FALSE(r.readToEnd);
  }
}

TEST_F(LogPassTest, AStopIsSeenAfterTheNextRecordOrRightAfterTheEvents) {
  // Chosen during the events after the third record: before the yield the pass looks after the fourth.
  for (const auto& [check, records] :
       {std::pair{StopCheck::BeforeYield, 4}, std::pair{StopCheck::AfterYield, 3}}) {
    work.onYield = [&](int n) { work.stop = work.stop || n == 3; };
    const LogPassResult r = Run({.threads = 1}, check);
    EXPECT_EQ(r.end, LogPassEnd::Stopped);
    EXPECT_EQ(r.counts.records, records);
    EXPECT_FALSE(r.readToEnd);
  }
  // While threads read: the QSOs taken are those of the log up to where it stopped, in order.
  work.onYield = nullptr;
  sink.taken.clear();
  Run({.threads = 1});
  const std::vector<std::string> all = sink.taken;
  sink.taken.clear();
  work.onYield = [&](int n) { work.stop = n == 2; };
  const LogPassResult r = Run({3, 300});
  EXPECT_EQ(r.end, LogPassEnd::Stopped);
  EXPECT_LT(r.counts.records, 900);
  ASSERT_LE(sink.taken.size(), all.size());
  EXPECT_TRUE(std::equal(sink.taken.begin(), sink.taken.end(), all.begin()));
}

TEST_F(LogPassTest, AnUnreadableLogFailsWithItsReason) {
  std::filesystem::remove(path);
  const LogPassResult r = Run({});
  EXPECT_EQ(r.end, LogPassEnd::Failed);
  EXPECT_NE(r.error.find("log.adi"), std::string::npos) << r.error;
  EXPECT_TRUE(sink.taken.empty());
}

}  // namespace
}  // namespace tolvane
