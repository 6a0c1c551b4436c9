// tolvane-cli live as a running program on the loopback address: both protocols, a few thousand datagrams a
// second for ten seconds, with garbage and duplicates among them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "live/tests/WsjtxBytes.h"
#include "loginput/AdifReader.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WsjtxBytes;

// 10 seconds of 200 ticks with 10 QSOs each make 20,000 QSOs. The tick count is the product of the
// first two, so changing one of the three scales the expected counts with it.
constexpr int kSendSeconds = 10;
constexpr int kTicksPerSecond = 200;
constexpr int kQsosPerTick = 10;  // 2,000 QSOs a second, 3,400 datagrams with duplicates and garbage

// The length in the tag is the byte count of the value: Tag("CALL", "K1A") gives <CALL:3>K1A.
std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// What QSO number i is sent as, and where it must end up.
enum class Kind {
  AdifPlaced,
  AdifWithEarlierDuplicate,
  LoggedAdifPlaced,
  QsoLoggedTwice,
  AdifWithoutPosition
};
// The four lists a QSO can end in. A QSO belongs to exactly one of them.
enum class Where { Confirmed, Worked, Heard, NotPlotted };

// The tally kept while sending, which the program's summary and lists are compared with at the
// end.
struct Expected {
  std::map<std::string, Where> where;  // by call
  int duplicates = 0, dropped = 0;
};

// The kinds take turns by the enumerators' order, so the 5 must stay equal to their number. The
// order matters as well: an AdifWithEarlierDuplicate directly follows an AdifPlaced, whose record
// it repeats.
Kind KindOf(int i) {
  return static_cast<Kind>(i % 5);
}
bool Placed(Kind k) {
  return k == Kind::AdifPlaced || k == Kind::AdifWithEarlierDuplicate || k == Kind::LoggedAdifPlaced;
}
// Six digits from 100000 up keep the calls distinct and of equal length. Number 12 is placed and
// 12 / 5 % 3 is 2, so its call is LV100012= with the sign that marks a station only heard.
std::string CallOf(int i) {
  std::string call = "LV" + std::to_string(100000 + i);
  if (Placed(KindOf(i)) && i / 5 % 3 == 2) call += "=";  // only heard
  return call;
}
// Placed QSOs change class with every group of five: numbers 0 to 2 are worked, 5 to 7 confirmed,
// 10 to 12 heard, then it starts again. The third class must agree with the "=" that CallOf
// appends.
Where WhereOf(int i) {
  if (!Placed(KindOf(i))) return Where::NotPlotted;
  return i / 5 % 3 == 0 ? Where::Worked : i / 5 % 3 == 1 ? Where::Confirmed : Where::Heard;
}
// Takes the number as seconds since midnight: 3725 gives 010205. The 20,000 QSOs end at 053319, so
// each has a time of its own.
std::string TimeOn(int i) {
  const int s = i % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
  return text;
}

// A confirmed QSO differs from a worked one only by QSL_RCVD. Positions are spread over the map by
// the number: 7 gives latitude -53.5 and longitude -121.25. The fraction is appended as text, so
// -60 becomes -60.5 and not -59.5.
std::string AdifRecord(int i) {
  std::string r = Tag("CALL", CallOf(i)) + " " + Tag("BAND", "20M") + Tag("MODE", "CW") +
                  Tag("QSO_DATE", "20261218") + Tag("TIME_ON", TimeOn(i));
  if (WhereOf(i) == Where::Confirmed) r += Tag("QSL_RCVD", "Y");
  if (Placed(KindOf(i)))
    r += Tag("APP_LOGGER32_LAT", std::to_string(-60 + i % 120) + ".5") +
         Tag("APP_LOGGER32_LNG", std::to_string(-170 + i * 7 % 340) + ".25");
  return r + "<EOR>\r\n";
}

// The binary form of a QSO. Its Julian day 2461393 is 18 December 2026 and its milliseconds count
// the same seconds as TimeOn, so it agrees with the ADIF form from LoggedAdifOfQsoLogged. If date
// or time drifted apart, the pair would no longer describe one QSO.
WsjtxBytes QsoLogged(int i) {
  const std::uint32_t ms = static_cast<std::uint32_t>(i % 86400) * 1000;
  return WsjtxBytes::QsoLogged(CallOf(i), 14080000, "FT4", 2461393, ms, ms).Utf8("").Utf8("W1XYZ");
}

// The same QSO as QsoLogged(i), written another way: mode MFSK with submode FT4 instead of FT4,
// and the band instead of the frequency. The receiver has to see through these differences to
// count the second one as a duplicate.
std::string LoggedAdifOfQsoLogged(int i) {
  const std::string adif = "\n<adif_ver:5>3.1.0\n<EOH>\n" + Tag("call", CallOf(i)) + Tag("mode", "MFSK") +
                           Tag("submode", "FT4") + Tag("qso_date", "20261218") + Tag("time_on", TimeOn(i)) +
                           Tag("band", "20m") + " <eor>";
  return WsjtxBytes::Header(12).Utf8(adif).Bytes();
}

// Owns one UDP socket that serves both ports, since the destination is given with each datagram.
class Sender {
 public:
  Sender() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {}
  ~Sender() { ::close(fd_); }
  // ASSERT_EQ needs a function returning void and leaves only this function: a failed send marks
  // the test as failed, but the flood goes on.
  void Send(std::uint16_t port, const std::string& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
  }

 private:
  int fd_;
};

// A newline at the end adds no empty last line, and empty text gives no lines, which lets whole
// outputs be compared as vectors.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Returns 0 while the line has not appeared. That can stand for "not yet" because a listening
// socket never has port 0.
std::uint16_t PortFrom(const std::string& err, const std::string& what) {
  const std::size_t at = err.find("listening for " + what + " on 127.0.0.1 port ");
  if (at == std::string::npos) return 0;
  return static_cast<std::uint16_t>(std::atoi(err.c_str() + err.find("port ", at) + 5));
}

// Starts the program, waits for its ports, sends the flood while noting what must come of it, then
// compares summary, lists, append file and settings with those notes.
TEST(CliLiveLoopback, EveryQsoOfAFloodIsPlottedAndListedOnceWithTheCountsRight) {
  TempDir dir;
  const std::string settings = dir.File("Tolvane.ini");
  const std::string appendFile = dir.File("received.adi");
  const std::string settingsText =
      // The Logger32 fields only: the flood's WSJT-X QSOs (square FN42) stay unplaced, as the counts expect.
      "[Globals]\r\nLatitude=42\r\nLongitude=-71\r\nDisplay=Azimuthal\r\nPositions=logger32\r\n"
      "[LiveMap]\r\nAppendFile=" +
      appendFile + "\r\n";
  WriteFileBytes(settings, settingsText);

  QProcess cli;
  const std::string bin = std::getenv("TOLVANE_BIN_DIR") ? std::getenv("TOLVANE_BIN_DIR") : "build/bin";
  // Port 0 lets the system choose free ports, so parallel runs do not collide. The program runs 6
  // seconds longer than the sending, which starts only after both ports are known.
  cli.start(QString::fromStdString(bin + "/tolvane-cli"),
            QStringList{"live", "--seconds", QString::number(kSendSeconds + 6), "--settings",
                        QString::fromStdString(settings), "--port", "0", "--wsjtx-port", "0", "--lists",
                        QString::fromStdString(dir.File("lists")), "--image",
                        QString::fromStdString(dir.File("map.png"))});
  ASSERT_TRUE(cli.waitForStarted(10000));
  // The ports the system chose, once both listen.
  std::string err;
  std::uint16_t adifPort = 0, wsjtxPort = 0;
  // Up to 60 rounds of at most half a second. The text is collected across rounds because the two
  // lines can arrive in separate reads.
  for (int waited = 0; (adifPort == 0 || wsjtxPort == 0) && waited < 60; ++waited) {
    cli.waitForReadyRead(500);
    err += cli.readAllStandardError().toStdString();
    adifPort = PortFrom(err, "ADIF text");
    wsjtxPort = PortFrom(err, "WSJT-X messages");
  }
  ASSERT_NE(adifPort, 0) << err;
  ASSERT_NE(wsjtxPort, 0) << err;

  Expected expected;
  Sender send;
  // The fixed seed gives the same garbage on every run.
  std::mt19937 random(19);
  const auto start = std::chrono::steady_clock::now();
  int i = 0;
  for (int tick = 0; tick < kSendSeconds * kTicksPerSecond; ++tick) {
    // Each tick is due at a multiple of 5,000 microseconds from the start, so a late tick is
    // caught up and delays do not add up.
    std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 / kTicksPerSecond * tick));
    for (int n = 0; n < kQsosPerTick; ++n, ++i) {
      expected.where[CallOf(i)] = WhereOf(i);
      switch (KindOf(i)) {
        case Kind::AdifPlaced:
        case Kind::AdifWithoutPosition:
          send.Send(adifPort, AdifRecord(i));
          break;
        case Kind::AdifWithEarlierDuplicate:
          // One datagram with a header and two records. The second record was sent by the previous
          // number in this same tick, so exactly one duplicate is added.
          send.Send(adifPort, "header <EOH>\r\n" + AdifRecord(i) + AdifRecord(i - 1));
          ++expected.duplicates;
          break;
        case Kind::LoggedAdifPlaced:
          send.Send(wsjtxPort, WsjtxBytes::Header(12).Utf8(AdifRecord(i)).Bytes());
          break;
        case Kind::QsoLoggedTwice:
          // As the FT8 programs log: the fields first, then the same QSO as ADIF.
          send.Send(wsjtxPort, QsoLogged(i).Bytes());
          send.Send(wsjtxPort, LoggedAdifOfQsoLogged(i));
          ++expected.duplicates;
          break;
      }
    }
    // Garbage on both ports, a message cut short, and a heartbeat (a message, not garbage).
    std::string noise(1 + random() % 300, '\0');
    for (char& c : noise) c = static_cast<char>('a' + random() % 26);
    send.Send(adifPort, noise);
    noise[0] = '\0';
    send.Send(wsjtxPort, noise);
    // By now i is one past the QSOs of this tick, so the cut message carries a call that has not
    // been sent yet.
    const std::string whole = QsoLogged(i).Bytes();
    // Keeps between 20 bytes and 21 fewer than the whole. The message must be longer than 40 bytes
    // for the subtraction and the remainder to work.
    send.Send(wsjtxPort, whole.substr(0, 20 + random() % (whole.size() - 40)));
    // The two pieces of garbage and the cut message, 6,000 over the whole run. The heartbeat below
    // is in no count.
    expected.dropped += 3;
    send.Send(wsjtxPort, WsjtxBytes::Header(0).U32(3).Utf8("2.6.1").Utf8("").Bytes());
  }
  const int qsos = i;

  ASSERT_TRUE(cli.waitForFinished(60000));
  EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli.exitCode(), 0) << err << cli.readAllStandardError().toStdString();

  // For 20,000 QSOs this comes to 4,002 worked, 3,999 confirmed, 3,999 heard and 8,000 not
  // plotted.
  std::map<Where, int> count;
  for (const auto& [call, where] : expected.where) ++count[where];
  const int plotted = count[Where::Confirmed] + count[Where::Worked] + count[Where::Heard];
  const std::vector<std::string> summary{
      " Live Map",
      " " + std::to_string(qsos) + " QSOs Read",
      " --------------------",
      " " + std::to_string(plotted) + " QSOs Plotted",
      "   " + std::to_string(count[Where::Worked]) + " Worked",
      "   " + std::to_string(count[Where::Confirmed]) + " Confirmed",
      "   " + std::to_string(count[Where::Heard]) + " Heard",
      " --------------------",
      " " + std::to_string(count[Where::NotPlotted]) + " Not Plotted",
      " " + std::to_string(expected.duplicates) + " Duplicates",
      " " + std::to_string(expected.dropped) + " Datagrams Dropped",
  };
  EXPECT_EQ(Lines(cli.readAllStandardOutput().toStdString()), summary);

  // Every QSO in the list of its class, once; nothing else in any list.
  std::map<std::string, std::vector<Where>> listed;
  const std::pair<const char*, Where> files[] = {{"confirmed.txt", Where::Confirmed},
                                                 {"worked.txt", Where::Worked},
                                                 {"heard.txt", Where::Heard},
                                                 {"notplotted.txt", Where::NotPlotted}};
  // The call is the entry up to its first blank, or the whole line if there is none. Collecting
  // the lists per call shows a QSO that is listed twice or in two lists.
  for (const auto& [name, where] : files)
    for (const std::string& entry : Lines(ReadFileBytes(dir.File(std::string("lists/") + name))))
      listed[entry.substr(0, entry.find(' '))].push_back(where);
  // Equal sizes rule out a call that was never sent, and the loop below looks for each one that
  // was.
  EXPECT_EQ(listed.size(), expected.where.size());
  int wrong = 0;
  for (const auto& [call, where] : expected.where) {
    const auto it = listed.find(call);
    if (it == listed.end() || it->second != std::vector<Where>{where}) {
      // Only the first five are spelled out, so that a broad failure does not print thousands of
      // lines.
      if (++wrong <= 5)
        ADD_FAILURE() << call << " is listed " << (it == listed.end() ? 0 : it->second.size())
                      << " times or in the wrong list";
    }
  }
  EXPECT_EQ(wrong, 0);

  // Each QSO appended once, whole, and the settings untouched.
  AdifReader reader;
  std::string error, record;
  // The file is read back with the program's own reader. Duplicates must not be in it, so the
  // record count equals the number of distinct QSOs.
  ASSERT_TRUE(reader.Open(appendFile, error)) << error;
  int appended = 0;
  while (reader.ReadNextRecord(record)) ++appended;
  EXPECT_EQ(appended, qsos);
  EXPECT_EQ(ReadFileBytes(settings), settingsText);
  EXPECT_TRUE(std::filesystem::file_size(dir.File("map.png")) > 0);
}

}  // namespace
}  // namespace tolvane
