#include "map/ProjectionTable.h"
#include "shell/LiveMap.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "live/tests/WsjtxBytes.h"
#include "loginput/FieldTable.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "shell/LiveMapCommands.h"
#include "shell/LiveMapOptions.h"
#include "shell/LiveMapRunner.h"
#include "shell/Settings.h"
#include "testsupport/SessionFolder.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::SessionFolder;
using testing::TempDir;
using testing::WriteFileBytes;

// The number in an ADIF tag is the length of the value, and a reader takes exactly that many
// bytes; computing it here keeps the test records well formed.
std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// An empty latitude leaves out both position fields, which makes a QSO without a position. Further
// fields go in through more, ahead of the position and the end-of-record tag.
std::string Record(const std::string& call, const std::string& band, const std::string& lat,
                   const std::string& lng, const std::string& more = "") {
  std::string r = Tag("CALL", call) + Tag("BAND", band) + Tag("MODE", "CW") + more;
  if (!lat.empty()) r += Tag("APP_LOGGER32_LAT", lat) + Tag("APP_LOGGER32_LNG", lng);
  return r + "<EOR>";
}

// A session as start-up leaves it on the azimuthal map around 42 N 71 W, with only 20M ticked in its filter.
struct LiveSession : SessionFolder<> {
  LiveSession() {
    WriteDefaultFieldList(dir.Path());
    ShowProjection(session, AzimuthalMap());
    session.gcOptions.marker.Select(2);
    SetUpMapSurfaces(session);
    session.visibleMap.SetSizePixels(667, 667);
    SetHome(session, 42, -71);
    session.gcOptions.filter.chkBand.SetValue(7, 1);  // 20M
    session.hooks.setMainWindowTitle = [this](const std::string& t) { titles.push_back(t); };
  }
  std::vector<std::string> Entries(const ListControl& list) const {
    std::vector<std::string> items = list.Items();
    std::sort(items.begin(), items.end());
    return items;
  }
  std::vector<std::string> titles;
};

// Longitudes in these fields count west as positive, the reverse of SetHomeReference: home is
// given as -71 for 71 W, while -109 here means 109 E, exactly 180 degrees away. Each record takes
// a different path through filtering, classing and placing, so adding or changing one alters the
// counts that the tests below expect.
const std::vector<std::string> kRecords{
    Record("K1AB", "20M", "40.5", "75.25"),       Record("G4CD", "20M", "51.5", "0.13", Tag("QSL_RCVD", "Y")),
    Record("VK2EF=", "20M", "-33.87", "-151.21"), Record("ZS6GH", "20M", "", ""),  // no position
    Record("JA1IJ", "40M", "35.7", "-139.7"),                                      // filtered out
    Record("VK6KL", "20M", "-42", "-109"),  // the antipode of home: listed, not placed
};

TEST(LiveMap, PutsEachQsoWhereAPassOfTheSameRecordsPutsIt) {
  LiveSession pass, live;
  std::string log = "<EOH>\r\n";
  for (const std::string& r : kRecords) log += r + "\r\n";
  WriteFileBytes(pass.dir.File("log.adi"), log);
  pass.session.AdifFileName = pass.dir.File("log.adi");
  const PlotPassResult expected = PlotADIFLog(pass.session);

  LiveMap map(live.session);
  map.Begin();
  std::string datagram;
  for (const std::string& r : kRecords) datagram += r + "\r\n";
  map.TakeDatagram(LiveProtocol::AdifText, datagram);
  map.ShowChanges();

  for (const auto& [a, b] : std::initializer_list<std::pair<const ListControl*, const ListControl*>>{
           {&pass.session.stats.lstConfirmed, &live.session.stats.lstConfirmed},
           {&pass.session.stats.lstWorked, &live.session.stats.lstWorked},
           {&pass.session.stats.lstHeard, &live.session.stats.lstHeard},
           {&pass.session.stats.lstPfxNotPlotted, &live.session.stats.lstPfxNotPlotted}}) {
    SCOPED_TRACE(a->Name());
    EXPECT_EQ(live.Entries(*b), pass.Entries(*a));
  }
  const auto points = [](const Session& s) {
    std::vector<std::string> text;
    for (const PlotPoint& p : s.plot.PlotPoints())
      text.push_back(std::string(p.Call) + " " + std::to_string(p.X) + " " + std::to_string(p.Y) + " " +
                     ClassLetter(p.Class) + (p.Placed ? " placed" : " not placed"));
    std::sort(text.begin(), text.end());
    return text;
  };
  EXPECT_EQ(points(live.session), points(pass.session));
  // The counts are the pass's, so its summary lines follow the live heading.
  const std::vector<std::string> passLines = SummaryLines(expected.counts);
  std::vector<std::string> liveLines = live.session.stats.lstStats.Items();
  ASSERT_EQ(liveLines.size(), passLines.size() + 3);
  EXPECT_EQ(std::vector<std::string>(liveLines.begin() + 1, liveLines.begin() + 9), passLines);
  EXPECT_EQ(live.titles.back(), "Tolvane - Azimuthal Equidistant Projection - Live: 6 received");
  // Both drew the same markers (Heard, Worked and Confirmed do not overlap here).
  EXPECT_TRUE(live.session.visibleMap.Image() == pass.session.visibleMap.Image());

  // A refresh of the visible map composes the live markers again, as it does a log's.
  const QImage drawn = live.session.visibleMap.Image().copy();
  RefreshVisibleMap(live.session);
  EXPECT_TRUE(live.session.visibleMap.Image() == drawn);

  map.End();
  EXPECT_EQ(live.titles.back(), "Tolvane - Azimuthal Equidistant Projection");
}

// With the settings of a first start the live map places WSJT-X's QSOs by their grid squares: messages as
// the programs put them on the wire (schema 2 and 3, each kind of time spec, null strings, the shorter QSO
// Logged of JTDX without the exchange fields, a Logged ADIF message).
TEST(LiveMap, AtAFirstStartTheFt8ProgramsQsosArePlacedByTheirSquares) {
  using testing::WsjtxBytes;
  SessionFolder<> first;
  WriteDefaultFieldList(first.dir.Path());
  LoadSettings(first.session);  // no settings file: the first start's
  ASSERT_EQ(SelectedPositionFields(first.session.positionsFrom), PositionFields::Standard);
  Session& session = first.session;
  ShowProjection(session, AzimuthalMap());
  SetUpMapSurfaces(session);
  session.visibleMap.SetSizePixels(667, 667);
  SetHome(session, 42, -71);

  const std::int64_t day = 2460311;  // 2024-01-01
  // QSO Logged up to the start time: time off, call, square, frequency, mode, reports, power, comments, name.
  const auto qsoLogged = [&](std::uint32_t schema, const std::string& call, const std::string& grid,
                             std::uint8_t spec, bool nullStrings) {
    WsjtxBytes b = WsjtxBytes::Header(5, schema);
    b.DateTime(day, 3600000, spec, spec == 2 ? 3600 : 0).Utf8(call).Utf8(grid).U64(14074000).Utf8("FT8");
    b.Utf8("-10").Utf8("-12");
    if (nullStrings)
      b.Null().Null().Null();  // power, comments, name: QString() goes out as 0xFFFFFFFF
    else
      b.Utf8("100").Utf8("").Utf8("Ana");
    b.DateTime(day, 3540000, spec, spec == 2 ? 3600 : 0);
    return b;
  };
  std::vector<std::string> datagrams;
  // WSJT-X 2.x, schema 3, UTC, with the operator, own call and square and the exchange fields.
  datagrams.push_back(qsoLogged(3, "EA4QXS", "IN80", 1, false)
                          .Utf8("")
                          .Utf8("W1QXA")
                          .Utf8("FN42")
                          .Utf8("")
                          .Utf8("")
                          .Utf8("")
                          .Bytes());
  // Schema 2, a time given with its offset from UTC, null strings.
  datagrams.push_back(
      qsoLogged(2, "JA1QXT", "PM95vq", 2, true).Null().Utf8("W1QXA").Utf8("FN42").Null().Null().Bytes());
  // JTDX: the message ends after the own square, local time.
  datagrams.push_back(qsoLogged(2, "VK3QXU", "QF22", 0, false).Utf8("").Utf8("W1QXA").Utf8("FN42").Bytes());
  // Logged ADIF: the record WSJT-X writes to its log, band in small letters.
  datagrams.push_back(WsjtxBytes::Header(12)
                          .Utf8("\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n<call:6>ZS6QXV "
                                "<gridsquare:4>KG44 <mode:3>FT8 <qso_date:8>20240101 <time_on:6>010000 "
                                "<band:3>20m <freq:9>14.074512 <eor>")
                          .Bytes());

  LiveMap map(session);
  map.Begin();
  for (const std::string& d : datagrams) map.TakeDatagram(LiveProtocol::Wsjtx, d);
  map.ShowChanges();
  EXPECT_EQ(map.Received(), 4);
  std::vector<std::string> placed;
  for (const PlotPoint& p : session.plot.PlotPoints())
    if (p.Placed) placed.push_back(std::string(p.Call));
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, (std::vector<std::string>{"EA4QXS", "JA1QXT", "VK3QXU", "ZS6QXV"}));
  EXPECT_EQ(session.stats.lstPfxNotPlotted.Count(), 0);
  const std::vector<std::string> lines = session.stats.lstStats.Items();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " 4 QSOs Plotted"), lines.end()) << lines.size();
  map.End();
}

TEST(LiveMap, QsosArrivingDuringALongOperationWaitForItsEnd) {
  LiveSession s;
  LiveMap map(s.session);
  map.Begin();
  map.ShowChanges();
  const std::vector<std::string> linesBefore = s.session.stats.lstStats.Items();
  // Setting the flag by hand stands for a pass in progress; no pass really runs, so any change to
  // the lists in the meantime could only come from the live map.
  s.session.running = LongWork::PlotPass;
  map.TakeDatagram(LiveProtocol::AdifText, kRecords[0]);
  map.TakeDatagram(LiveProtocol::AdifText, "garbage");
  map.TakeDatagram(LiveProtocol::AdifText, kRecords[0]);
  map.ShowChanges();
  EXPECT_EQ(s.session.stats.lstWorked.Count(), 0);
  EXPECT_TRUE(s.session.plot.PlotPoints().empty());
  EXPECT_EQ(s.session.stats.lstStats.Items(), linesBefore) << "the pass owns the summary list meanwhile";
  s.session.running = LongWork::None;
  // The three waiting datagrams are now worked off: the first is a new QSO, the garbage is
  // dropped, and the repeated record counts as a duplicate without a second list entry.
  map.ShowChanges();
  EXPECT_EQ(s.session.stats.lstWorked.Count(), 1);
  EXPECT_EQ(map.Received(), 1);
  EXPECT_EQ(map.Duplicates(), 1);
  EXPECT_EQ(map.Dropped(), 1);
}

TEST(LiveMap, ItsLinesStayTheLastOnesOfTheSummaryList) {
  LiveSession s;
  ListBox& stats = s.session.stats.lstStats;
  // A line from elsewhere, which the live map must leave in place above its own.
  stats.AddItem(" 3 QSOs Read");
  LiveMap map(s.session);
  map.Begin();
  map.TakeDatagram(LiveProtocol::AdifText, kRecords[0]);
  map.TakeDatagram(LiveProtocol::AdifText, "not a datagram of ours");
  map.ShowChanges();
  map.TakeDatagram(LiveProtocol::AdifText, kRecords[1]);
  // The second update has to replace the live lines of the first. Were they appended instead, the
  // list would hold two sets and differ from the single one expected below.
  map.ShowChanges();
  std::vector<std::string> expected{" 3 QSOs Read"};
  for (const std::string& line : map.StatsLines()) expected.push_back(line);
  EXPECT_EQ(stats.Items(), expected);
  EXPECT_EQ(stats.Items().back(), " 1 Datagrams Dropped");

  // A pass clears the list and writes its own lines; the live lines come after them again.
  stats.Clear();
  stats.AddItem(" 9 QSOs Read");
  // The live lines went with the cleared list, so this update must add them afresh and must not
  // take the new pass line for one of its own.
  map.TakeDatagram(LiveProtocol::AdifText, kRecords[2]);
  map.ShowChanges();
  expected = {" 9 QSOs Read"};
  for (const std::string& line : map.StatsLines()) expected.push_back(line);
  EXPECT_EQ(stats.Items(), expected);
}

TEST(LiveMap, AnAppendFileThatCannotBeOpenedIsOneMessageAndTheMapGoesOn) {
  struct Row {
    const char* name;
    std::string (*make)(const TempDir& dir);
    const char* reason;
  };
  const Row rows[] = {
      {"a missing folder", [](const TempDir& d) { return d.File("missing/received.adi"); },
       "No such file or directory"},
      // The window must not wait for a reader of the pipe.
      {"a named pipe",
       [](const TempDir& d) {
         mkfifo(d.File("pipe.adi").c_str(), 0600);
         return d.File("pipe.adi");
       },
       "it is a named pipe, not a file"},
      {"the settings file", [](const TempDir& d) { return d.File("Tolvane.ini"); },
       "it is the settings file"},
      {"a data file of the program folder",
       [](const TempDir& d) {
         WriteFileBytes(d.File("paintma.txt"), "1 2\r\n");
         return d.File("paintma.txt");
       },
       "it is a file of the program folder"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LiveSession s;
    const std::string path = row.make(s.dir);
    const bool file = std::filesystem::is_regular_file(path);
    const std::string before = file ? ReadFileBytes(path) : "";
    LiveMap map(s.session);
    map.Begin(path);
    ASSERT_EQ(s.toolkit.messages.size(), 1u);
    EXPECT_EQ(s.toolkit.messages[0].text, "Cannot open the live QSO file \"" + path + "\": " + row.reason);
    EXPECT_TRUE(map.AppendFailed());
    map.TakeDatagram(LiveProtocol::AdifText, kRecords[0]);
    map.ShowChanges();
    EXPECT_EQ(s.session.stats.lstWorked.Count(), 1);
    EXPECT_EQ(s.toolkit.messages.size(), 1u);
    if (file) {
      EXPECT_EQ(ReadFileBytes(path), before);
    }
  }
}

// A flood of new QSOs is held in bounded memory: beyond MaxQsos they are counted and appended, not kept; the
// duplicate filter forgets the oldest first; and datagrams waiting for a long operation are bounded in bytes.
TEST(LiveMap, WhatAFloodCanHoldIsBounded) {
  LiveSession s;
  s.session.WriteIniString(kLiveMapSection, "MaxQsos", "3");
  LiveMap map(s.session);
  map.SetMaxQsos(ReadLiveMapSettings(s.session).maxQsos);
  map.Begin(s.dir.File("received.adi"));
  for (int i = 0; i < 5; ++i)
    map.TakeDatagram(LiveProtocol::AdifText, Record("C" + std::to_string(i), "20M", "45", "-2"));
  map.ShowChanges();
  EXPECT_EQ(map.Received(), 3);
  EXPECT_EQ(map.OverLimit(), 2);
  EXPECT_EQ(s.session.stats.lstWorked.Count(), 3);
  // C0 left the filter when C3 came, and comes back as new (and over the limit); C4 is a duplicate.
  map.TakeDatagram(LiveProtocol::AdifText, Record("C0", "20M", "45", "-2"));
  map.TakeDatagram(LiveProtocol::AdifText, Record("C4", "20M", "45", "-2"));
  map.ShowChanges();
  EXPECT_EQ(map.OverLimit(), 3);
  EXPECT_EQ(map.Duplicates(), 1);
  const std::vector<std::string> lines = map.StatsLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " 3 QSOs Beyond the Limit of 3"), lines.end());
  const std::string appended = ReadFileBytes(s.dir.File("received.adi"));
  int records = 0;
  for (std::size_t at = appended.find("<EOR>"); at != std::string::npos; at = appended.find("<EOR>", at + 1))
    ++records;
  EXPECT_EQ(records, 6) << "every new QSO is kept in the append file";

  // While a long operation runs, 64 MB of datagrams wait at most.
  s.session.running = LongWork::PlotPass;
  const std::string big(kMaxLiveDatagramBytes, '<');
  for (int i = 0; i < 2000; ++i) map.TakeDatagram(LiveProtocol::AdifText, big);
  EXPECT_GE(map.Dropped(), 2000 - (64 << 20) / static_cast<int>(kMaxLiveDatagramBytes));
  s.session.running = LongWork::None;
  map.End();
}

TEST(LiveMapRunner, APortInUseIsAClearMessageAndTheOtherPortListens) {
  LiveSession s;
  QUdpSocket taken;
  // Port 0 lets the system choose a free port, which this socket then holds for the whole test.
  ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));
  LiveMapRunner runner(s.session);
  LiveMapSettings settings;
  settings.wsjtxPort = taken.localPort();
  settings.adifPort = 0;
  // One working port is enough for a successful start; the failure of the other is only reported.
  EXPECT_TRUE(runner.Start(settings));
  ASSERT_EQ(s.toolkit.messages.size(), 1u);
  // Compared up to the colon only, since the reason that follows depends on the system.
  const std::string expected = "Live Map: cannot listen for WSJT-X messages on 127.0.0.1 port " +
                               std::to_string(taken.localPort()) + ": ";
  EXPECT_EQ(s.toolkit.messages[0].text.substr(0, expected.size()), expected);
  EXPECT_EQ(runner.BoundPort(LiveProtocol::Wsjtx), 0);
  EXPECT_NE(runner.BoundPort(LiveProtocol::AdifText), 0);

  // Nothing to listen on at all: the live session does not start.
  settings.adifPort = taken.localPort();
  settings.address = "192.0.2.1";  // not an address of this machine
  settings.wsjtxPort.reset();
  // The ADIF port is now the only one wanted and it cannot be opened. The same runner was live
  // after the first start, so this also shows that a failed restart leaves the map inactive.
  EXPECT_FALSE(runner.Start(settings));
  EXPECT_FALSE(runner.Map().Active());
  EXPECT_EQ(s.toolkit.messages.size(), 2u);
}

// A flood is shown in rounds: at most one repaint (and one rebuild of the pointer readout's index) each 50
// ms, and every QSO of it arrives.
TEST(LiveMapRunner, AFloodIsShownInAtMostTwentyRoundsASecond) {
  LiveSession s;
  int repaints = 0, indexRebuilds = 0;
  s.session.hooks.repaintMap = [&repaints] { ++repaints; };
  s.session.plot.AddObserver([&indexRebuilds] { ++indexRebuilds; });
  LiveMapRunner runner(s.session);
  LiveMapSettings settings;
  settings.wsjtxPort.reset();
  settings.adifPort = 0;
  ASSERT_TRUE(runner.Start(settings));
  // Repaints made by starting are subtracted later, so that only the flood's own rounds are
  // counted.
  const int shownAtStart = repaints;
  QUdpSocket sender;
  QElapsedTimer clock;
  clock.start();
  constexpr int kQsos = 6000;
  for (int i = 0; i < kQsos; ++i) {
    // Each call is different, as a repeated QSO would count as a duplicate and Received would
    // never reach the total.
    const std::string r = Record("F" + std::to_string(i), "20M", "45", "-2");
    sender.writeDatagram(r.data(), static_cast<qint64>(r.size()), QHostAddress::LocalHost,
                         runner.BoundPort(LiveProtocol::AdifText));
    // UDP discards what does not fit in the receive buffer, so the receiver gets a turn after
    // every 50 datagrams sent.
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  while (runner.Map().Received() < kQsos && clock.elapsed() < 20000) QCoreApplication::processEvents();
  while (runner.Map().ChangesPending() && clock.elapsed() < 20000) QCoreApplication::processEvents();
  const qint64 elapsed = clock.elapsed();
  EXPECT_EQ(runner.Map().Received(), kQsos);
  EXPECT_EQ(s.session.stats.lstWorked.Count(), kQsos);
  EXPECT_EQ(static_cast<int>(s.session.plot.PlotPoints().size()), kQsos);
  // The limit below grows with the time taken: 1000 ms allow 1000 / 47 + 1 = 22 rounds, the extra
  // one being for a round right at the start.
  const int rounds = repaints - shownAtStart;
  EXPECT_GE(rounds, 1);
  // 50 ms apart, give or take the 5% a coarse timer may fire early.
  EXPECT_LE(rounds, elapsed / 47 + 1) << elapsed << " ms";
  // The plot model announces once a round, not once a QSO.
  EXPECT_GE(indexRebuilds, 1);
  EXPECT_LE(indexRebuilds, rounds);
}

// The group is joined on the loopback interface and the port bound to the group: what loggers of this
// machine send to the group arrives; the same datagram sent out on the network interface does not, and the
// port takes no unicast at all.
TEST(LiveMapRunner, AMulticastGroupIsJoinedOnTheLoopbackForWsjtxAndTheAdifPortStaysOnTheLoopback) {
  LiveSession s;
  LiveMapRunner runner(s.session);
  LiveMapSettings settings;
  settings.address = "239.255.0.1";
  settings.wsjtxPort = 0;
  settings.adifPort = 0;
  ASSERT_TRUE(runner.Start(settings));
  if (!s.toolkit.messages.empty() && s.toolkit.messages[0].text.find("cannot join") != std::string::npos)
    GTEST_SKIP() << "this machine routes no multicast: " << s.toolkit.messages[0].text;
  EXPECT_EQ(runner.ListeningAddress(LiveProtocol::Wsjtx), "239.255.0.1");
  EXPECT_EQ(runner.ListeningAddress(LiveProtocol::AdifText), "127.0.0.1");
  const std::uint16_t port = runner.BoundPort(LiveProtocol::Wsjtx);
  QNetworkInterface loopback;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
    if (i.flags().testFlag(QNetworkInterface::IsLoopBack)) loopback = i;
  ASSERT_TRUE(loopback.isValid());
  const auto send = [](QUdpSocket& sender, const std::string& bytes, const QHostAddress& to,
                       std::uint16_t at) {
    sender.writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), to, at);
  };
  QUdpSocket outside, unicast, onLoopback;
  send(outside, testing::WsjtxBytes::Header(12).Utf8(kRecords[2]).Bytes(), QHostAddress("239.255.0.1"), port);
  send(unicast, testing::WsjtxBytes::Header(12).Utf8(kRecords[5]).Bytes(), QHostAddress::LocalHost, port);
  onLoopback.bind(QHostAddress::AnyIPv4, 0);
  onLoopback.setMulticastInterface(loopback);
  send(onLoopback, testing::WsjtxBytes::Header(12).Utf8(kRecords[0]).Bytes(), QHostAddress("239.255.0.1"),
       port);
  send(unicast, kRecords[1], QHostAddress::LocalHost, runner.BoundPort(LiveProtocol::AdifText));
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1000) QCoreApplication::processEvents();
  EXPECT_EQ(runner.Map().Received(), 2);
  EXPECT_EQ(s.Entries(s.session.stats.lstWorked).size(), 1u);  // K1AB; G4CD is confirmed
}

// Every address of the machine is a choice spelled out: "any" listens on all of them and says what that
// means; the unspecified addresses written as numbers are refused, in the options dialog too.
TEST(LiveMapRunner, AllAddressesOnlyWhenSpelledOut) {
  for (const char* address : {"0.0.0.0", "::", " 0.0.0.0 ", "0"}) {
    SCOPED_TRACE(address);
    LiveSession s;
    LiveMapRunner runner(s.session);
    LiveMapSettings settings;
    settings.address = address;
    settings.wsjtxPort = 0;
    settings.adifPort = 0;
    EXPECT_FALSE(runner.Start(settings));
    ASSERT_EQ(s.toolkit.messages.size(), 1u);
    EXPECT_TRUE(s.toolkit.messages[0].text.find("give the address any") != std::string::npos ||
                s.toolkit.messages[0].text.find("is not an IP address") != std::string::npos)
        << s.toolkit.messages[0].text;
    const LiveMapOptionsText opened = ShownLiveMapOptions(s.session);
    EXPECT_TRUE(ApplyLiveMapOptions(s.session, opened, {address, "2237", "2333", ""}).has_value());
  }
  LiveSession s;
  LiveMapRunner runner(s.session);
  LiveMapSettings settings;
  settings.address = "Any";
  settings.wsjtxPort.reset();
  settings.adifPort = 0;
  ASSERT_TRUE(runner.Start(settings));
  ASSERT_EQ(s.toolkit.messages.size(), 1u);
  EXPECT_NE(s.toolkit.messages[0].text.find("listening on all addresses"), std::string::npos);
  EXPECT_EQ(runner.ListeningAddress(LiveProtocol::AdifText), "0.0.0.0");
  QUdpSocket sender;
  sender.writeDatagram(kRecords[0].data(), static_cast<qint64>(kRecords[0].size()), QHostAddress::LocalHost,
                       runner.BoundPort(LiveProtocol::AdifText));
  QElapsedTimer clock;
  clock.start();
  while (runner.Map().Received() < 1 && clock.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(runner.Map().Received(), 1);
  const LiveMapOptionsText opened = ShownLiveMapOptions(s.session);
  EXPECT_EQ(ApplyLiveMapOptions(s.session, opened, {"any", "2237", "2333", ""}), std::nullopt);
}

// Datagrams the system dropped for want of buffer room are counted: each one sent is either received or
// counted as dropped, also at the end of a flood.
TEST(LiveMapRunner, DatagramsTheSystemDroppedAreCounted) {
  LiveSession s;
  LiveMapRunner runner(s.session);
  LiveMapSettings settings;
  settings.wsjtxPort.reset();
  settings.adifPort = 0;
  ASSERT_TRUE(runner.Start(settings));
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(runner.BoundPort(LiveProtocol::AdifText));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Far more than any receive buffer holds, sent while nothing reads.
  int sent = 0;
  const std::string padding(1200, 'x');
  for (int i = 0; i < 20000; ++i) {
    const std::string r = Record("D" + std::to_string(i), "20M", "45", "-2", Tag("COMMENT", padding));
    if (::sendto(fd, r.data(), r.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
        static_cast<ssize_t>(r.size()))
      ++sent;
  }
  ::close(fd);
  QElapsedTimer clock;
  clock.start();
  while (runner.Map().Received() + runner.Map().Dropped() < sent && clock.elapsed() < 20000)
    QCoreApplication::processEvents();
  while (runner.Map().ChangesPending() && clock.elapsed() < 20000) QCoreApplication::processEvents();
  EXPECT_GT(runner.Map().Dropped(), 0) << "the flood fitted the buffer: nothing shows the count";
  EXPECT_EQ(runner.Map().Received() + runner.Map().Dropped(), sent);
  EXPECT_EQ(s.session.stats.lstStats.Items().back(),
            " " + std::to_string(runner.Map().Dropped()) + " Datagrams Dropped");
}

TEST(LiveMapCommand, TheTickIsSavedAndStaysClearWhenNothingCanListen) {
  LiveSession s;
  s.session.WriteIniString(kLiveMapSection, "WsjtxPort", "0");
  s.session.WriteIniString(kLiveMapSection, "AdifPort", "off");
  const std::string before = s.Ini();
  LiveMapRunner runner(s.session);
  ToggleLiveMap(s.session, runner);
  EXPECT_TRUE(s.session.menus.mnuLiveMap.Checked());
  EXPECT_NE(runner.BoundPort(LiveProtocol::Wsjtx), 0);
  EXPECT_EQ(runner.BoundPort(LiveProtocol::AdifText), 0);
  EXPECT_EQ(s.Ini(), before + "Enabled=1\r\n");
  EXPECT_EQ(s.titles.back(), "Tolvane - Azimuthal Equidistant Projection - Live: 0 received");

  ToggleLiveMap(s.session, runner);
  EXPECT_FALSE(s.session.menus.mnuLiveMap.Checked());
  EXPECT_FALSE(runner.Running());
  EXPECT_EQ(s.Ini(), before + "Enabled=0\r\n");
  EXPECT_EQ(s.titles.back(), "Tolvane - Azimuthal Equidistant Projection");

  // Both ports off: one message, no tick, and the choice saved as off.
  s.session.WriteIniString(kLiveMapSection, "WsjtxPort", "off");
  ToggleLiveMap(s.session, runner);
  EXPECT_FALSE(s.session.menus.mnuLiveMap.Checked());
  ASSERT_EQ(s.toolkit.messages.size(), 1u);
  EXPECT_EQ(s.toolkit.messages[0].text, "Live Map: both ports are switched off; nothing is listened for.");
  EXPECT_EQ(s.session.ReadIniString(kLiveMapSection, "Enabled"), "0");

  // Saved on: start-up listens again.
  s.session.WriteIniString(kLiveMapSection, "WsjtxPort", "0");
  s.session.WriteIniString(kLiveMapSection, "Enabled", "1");
  LiveMapRunner next(s.session);
  StartSavedLiveMap(s.session, next);
  EXPECT_TRUE(next.Running());
}

TEST(LiveMapOptions, OnlyChangedFieldsAreWrittenAndBadOnesWriteNothing) {
  LiveSession s;
  int restarts = 0;
  s.session.hooks.liveMapSettingsChanged = [&restarts] { ++restarts; };
  const LiveMapOptionsText opened = ShownLiveMapOptions(s.session);
  // Nothing has been saved yet, so these are the defaults that the dialog shows.
  EXPECT_EQ(opened, (LiveMapOptionsText{"127.0.0.1", "2237", "2333", ""}));
  const std::string before = s.Ini();

  // Passing the opening texts back unchanged must not write the defaults into the file nor restart
  // the listeners.
  EXPECT_EQ(ApplyLiveMapOptions(s.session, opened, opened), std::nullopt);
  EXPECT_EQ(s.Ini(), before);
  EXPECT_EQ(restarts, 0);

  struct Row {
    const char* name;
    LiveMapOptionsText now;
    const char* problem;
  };
  const Row refused[] = {
      {"a host name", {"localhost", "2237", "2333", ""}, "\"localhost\" is not an IP address"},
      {"a port too high", {"127.0.0.1", "70000", "2333", ""}, "\"70000\" is not a port"},
      {"a port of words", {"127.0.0.1", "2237", "two", ""}, "\"two\" is not a port"},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.name);
    const auto problem = ApplyLiveMapOptions(s.session, opened, r.now);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(r.problem), std::string::npos) << *problem;
    EXPECT_EQ(s.Ini(), before);
  }
  EXPECT_EQ(restarts, 0);

  // The comparison is field by field with the texts shown at opening: the address is trimmed and
  // written, the second port is written as typed, and the untouched 2237 is not written. Two
  // changed fields still cause a single restart.
  EXPECT_EQ(ApplyLiveMapOptions(s.session, opened, {" 239.255.0.1 ", "2237", "OFF", ""}), std::nullopt);
  EXPECT_EQ(s.Ini(), before + "[LiveMap]\r\nAddress=239.255.0.1\r\nAdifPort=OFF\r\n");
  EXPECT_EQ(restarts, 1);
  const LiveMapSettings now = ReadLiveMapSettings(s.session);
  EXPECT_EQ(now.address, "239.255.0.1");
  EXPECT_EQ(now.adifPort, std::nullopt);
  // No WsjtxPort key was written, so this value comes from the default.
  EXPECT_EQ(now.wsjtxPort, 2237);
}

TEST(LiveMapSettings, PortsAreNumbersOrOff) {
  struct Row {
    const char* text;
    bool ok;
    std::optional<std::uint16_t> port;
  };
  // An empty optional means switched off, which differs from port 0. The 7 in the refused rows is
  // the value set before the call, showing that a failed parse leaves its output alone; 65536 is
  // one more than 16 bits can hold.
  const Row rows[] = {{"2237", true, 2237},
                      {" 0 ", true, 0},
                      {"OFF", true, std::nullopt},
                      {"off", true, std::nullopt},
                      {"65536", false, 7},
                      {"-1", false, 7},
                      {"", false, 7},
                      {"22x", false, 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::optional<std::uint16_t> port = 7;
    EXPECT_EQ(ParseLivePort(r.text, port), r.ok);
    EXPECT_EQ(port, r.port);
  }
}

}  // namespace
}  // namespace tolvane
