// Rows of the bad-input table for tolvane-cli live: outputs over inputs, append files that are no file or
// that fill up, and the stopping signals. Each row runs the program itself and compares the folders it must
// not touch before and after.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/badinput/BadInput.h"
#include "testsupport/TempDir.h"

namespace tolvane::badinput {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Runs tolvane-cli live as a process of its own and judges it by its exit status, its messages and
// the files it leaves. Starts that must be refused come from a table, and one test runs each row
// through RunCli between two fingerprints of the row's folder. The other tests talk to the program
// while it listens: RunningLive starts it, learns the port from stderr and sends records as UDP
// datagrams. There the order is fixed: check Port, Send, wait, then Finish before Status and Out
// are read.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class LiveRows : public CliRowsTest {};

// [LiveMap] comes last so that the lines in `more` land in it, as MaxQsos=5 does; each must bring
// its own CRLF. An empty appendFile leaves the key out instead of writing it without a value.
std::string Settings(const std::string& appendFile, const std::string& more = "") {
  std::string s = "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42\r\nLongitude=-71\r\n[LiveMap]\r\n";
  if (!appendFile.empty()) s += "AppendFile=" + appendFile + "\r\n";
  return s + more;
}

struct RefusedRow {
  const char* name;
  // Prepares the folder and returns the arguments after "live --seconds 60 --port 0 --wsjtx-port 0".
  std::function<std::vector<std::string>(const TempDir&)> prepare;
  // Matched as a part of stderr, so it leaves out the path of the temporary folder, which differs
  // from run to run.
  const char* stderrHas;
};

const RefusedRow kRefusedRows[] = {
    {"the picture over the settings file",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.png"), Settings(""));
       return std::vector<std::string>{"--settings", d.File("S.png"), "--image", d.File("S.png")};
     },
     "S.png\": it is the settings file"},
    {"a list over the settings file",
     [](const TempDir& d) {
       fs::create_directory(d.Path() / "LV");
       // Only the folder goes to --lists; the clash appears once the name of a list, worked.txt,
       // is joined to it.
       WriteFileBytes(d.File("LV/worked.txt"), Settings(""));
       return std::vector<std::string>{"--settings", d.File("LV/worked.txt"), "--lists", d.File("LV")};
     },
     "worked.txt\": it is the settings file"},
    {"the append file inside the lists folder",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.ini"), Settings(d.File("LV/received.adi")));
       return std::vector<std::string>{"--settings", d.File("S.ini"), "--lists", d.File("LV")};
     },
     "received.adi\" (AppendFile of [LiveMap]): it is inside the --lists folder"},
    {"the append file is the picture",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.ini"), Settings(d.File("m.png")));
       // The ./ spells the same file in another way, so comparing the two strings alone would miss
       // the clash.
       return std::vector<std::string>{"--settings", d.File("S.ini"), "--image", d.File("./m.png")};
     },
     "m.png\" (AppendFile of [LiveMap]): it is the --image file"},
    {"the picture over an icon of the program folder",
     [](const TempDir&) {
       return std::vector<std::string>{"--image", (ProgramFolder() / "Google_Heard.png").string()};
     },
     "Google_Heard.png\": it is a file of the program folder"},
    {"the append file is the settings file",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.ini"), Settings(d.File("S.ini")));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "S.ini\": it is the settings file"},
    {"the append file is a data file of the program folder",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.ini"), Settings((ProgramFolder() / "Mapper.pnt").string()));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "Mapper.pnt\": it is a file of the program folder"},
    {"the append file is a named pipe nobody reads",
     [](const TempDir& d) {
       // An ordinary open of a pipe for writing blocks until somebody opens it for reading. A run
       // that opened first and looked at the kind later would hang here and meet the time limit.
       mkfifo(d.File("pipe.adi").c_str(), 0600);
       WriteFileBytes(d.File("S.ini"), Settings(d.File("pipe.adi")));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "pipe.adi\": it is a named pipe, not a file"},
    {"the append file is a folder",
     [](const TempDir& d) {
       fs::create_directory(d.Path() / "folder.adi");
       WriteFileBytes(d.File("S.ini"), Settings(d.File("folder.adi")));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "folder.adi\": it is a folder"},
    {"the append file is a device that is always full",
     [](const TempDir& d) {
       // /dev/full can be opened, and only writing to it fails, so a trial open would not find
       // this one.
       WriteFileBytes(d.File("S.ini"), Settings("/dev/full"));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "\"/dev/full\": it is a device, not a file"},
    {"the picture into a folder that does not exist",
     [](const TempDir& d) {
       return std::vector<std::string>{"--image", d.File("missing/m.png")};
     },
     "missing/m.png\": "},
    {"all addresses written as 0.0.0.0",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.ini"), Settings("", "Address=0.0.0.0\r\n"));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "\"0.0.0.0\" would listen on every address of this computer; to do so, give the address any"},
    {"all addresses written as ::",
     [](const TempDir& d) {
       WriteFileBytes(d.File("S.ini"), Settings("", "Address=::\r\n"));
       return std::vector<std::string>{"--settings", d.File("S.ini")};
     },
     "\"::\" would listen on every address"},
    {"the lists where no folder can be made",
     [](const TempDir&) {
       // /proc takes no new folders even from root, so the row also holds where tests run as root
       // and permission bits would stop nothing.
       return std::vector<std::string>{"--lists", "/proc/tolvane-lists"};
     },
     "\"/proc/tolvane-lists\": "},
};

// Each is found before listening: the run ends at once (a run that listened would take its 60 seconds and
// meet the time limit), with one line, and leaves every file as it was.
TEST_F(LiveRows, OutputsOverInputsAndFilesThatAreNoFilesAreRefusedBeforeListening) {
  for (const RefusedRow& row : kRefusedRows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    std::vector<std::string> args{"live", "--seconds", "60", "--port", "0", "--wsjtx-port", "0"};
    for (std::string& a : row.prepare(dir)) args.push_back(std::move(a));
    // Taken after prepare, so that the row's own files count as the state to keep: a picture
    // written over S.png in the first row would show as a change.
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli(args, TimeLimit(20));
    EXPECT_TRUE(r.finished) << "still running after the time limit";
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    EXPECT_FALSE(Contains(r.err, "listening for")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "") << "a file was left, changed or removed";
  }
}

// tolvane-cli live as a running program: started, fed over the loopback address, ended.
class RunningLive {
 public:
  // Returns when the port has been read, the program has ended or 20 seconds have passed. Port()
  // stays 0 if none was read, so tests assert on it before they send.
  RunningLive(const std::vector<std::string>& args, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    if (fileSizeLimit)
      process_.setChildProcessModifier([limit = *fileSizeLimit] {
        // Runs in the child before the program starts, so the limit does not touch the test
        // process. With soft and hard limit equal, the program cannot raise it again without
        // privileges.
        const rlimit l{limit, limit};
        setrlimit(RLIMIT_FSIZE, &l);
      });
    // waitForReadyRead watches the current read channel only, and the port is announced on stderr.
    process_.setReadChannel(QProcess::StandardError);
    process_.start(QString::fromStdString((ProgramFolder() / "tolvane-cli").string()), list);
    QElapsedTimer clock;
    clock.start();
    while (port_ == 0 && clock.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(100);
      err_ += process_.readAllStandardError().toStdString();
      const std::size_t on = err_.find("listening for ADIF text on ");
      const std::size_t at = on == std::string::npos ? on : err_.find(" port ", on);
      // Waits for the line end as well, since a read may stop inside the number: with " port 54"
      // received and "321" still to come, stoi would give 54. The 6 skips " port ".
      if (at != std::string::npos && err_.find('\n', at) != std::string::npos)
        port_ = static_cast<std::uint16_t>(std::stoi(err_.substr(at + 6)));
    }
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
  }
  // A failed ASSERT leaves the test while the program may still have most of its 600 seconds to
  // run; the kill keeps it from outliving the test.
  ~RunningLive() {
    ::close(fd_);
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  std::uint16_t Port() const { return port_; }
  // One call is one datagram. UDP does not tell whether the program took it, which is why tests
  // watch the append file afterwards.
  void Send(const std::string& bytes) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  // Call it only while the program runs: processId() is 0 after the end, and kill with 0 signals
  // the test's own process group.
  void Signal(int sig) { ::kill(static_cast<pid_t>(process_.processId()), sig); }
  // Waits for the end; false when it did not end by itself within the time.
  bool Finish(int ms) {
    if (!process_.waitForFinished(ms)) return false;
    err_ += process_.readAllStandardError().toStdString();
    out_ = process_.readAllStandardOutput().toStdString();
    // Death by a signal counts as a crash exit, so a program that left SIGTERM at its default
    // action gives false here, however quickly it ended.
    return process_.exitStatus() == QProcess::NormalExit;
  }
  int Status() const { return process_.exitCode(); }
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  QProcess process_;
  std::uint16_t port_ = 0;
  int fd_ = -1;
  std::string out_, err_;
};

// A different call for each i, LR1000 for 0 and LR1019 for 19, so that no two records are the same
// QSO. Up to i = 8999 a record is 132 bytes long.
std::string LiveRecord(int i) {
  const std::string call = "LR" + std::to_string(1000 + i);
  return "<CALL:" + std::to_string(call.size()) + ">" + call +
         " <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <APP_LOGGER32_LAT:5>42.50 "
         "<APP_LOGGER32_LNG:5>71.25 <EOR>";
}

// Counts end marks, so a record that is only partly written does not count yet.
int RecordsIn(const std::string& path) {
  const std::string text = ReadFileBytes(path);
  int n = 0;
  for (std::size_t at = text.find("<EOR>"); at != std::string::npos; at = text.find("<EOR>", at + 1)) ++n;
  return n;
}

// A stopping signal ends the listening, and the run then writes what --seconds would have ended with.
TEST_F(LiveRows, AStoppingSignalEndsTheListeningAndTheOutputsAreWritten) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    WriteFileBytes(dir.File("S.ini"), Settings(dir.File("got.adi")));
    // 600 seconds is far beyond the 20 that Finish waits, so an end within that time comes from
    // the signal.
    RunningLive live({"live", "--seconds", "600", "--settings", dir.File("S.ini"), "--port", "0",
                      "--wsjtx-port", "off", "--image", dir.File("m.png"), "--lists", dir.File("LV")});
    ASSERT_NE(live.Port(), 0) << live.Err();
    for (int i = 0; i < 3; ++i) live.Send(LiveRecord(i));
    // The program reads the datagrams in its own time. A signal sent before all three are in the
    // file could end the listening with some unread, and the counts below would be too low.
    QElapsedTimer clock;
    clock.start();
    while (RecordsIn(dir.File("got.adi")) < 3 && clock.elapsed() < 10000) usleep(20000);
    ASSERT_EQ(RecordsIn(dir.File("got.adi")), 3);
    live.Signal(sig);
    ASSERT_TRUE(live.Finish(20000)) << "it did not end by itself: " << live.Err();
    EXPECT_EQ(live.Status(), 0) << live.Err();
    EXPECT_TRUE(Contains(live.Err(), "ended the listening")) << live.Err();
    EXPECT_TRUE(Contains(live.Out(), " Live Map\n")) << live.Out();
    EXPECT_TRUE(Contains(live.Out(), " 3 QSOs Plotted\n")) << live.Out();
    const std::string worked = ReadFileBytes(dir.File("LV/worked.txt"));
    EXPECT_EQ(std::count(worked.begin(), worked.end(), '\n'), 3) << worked;
    // A PNG file starts with one byte that is no letter, then the letters PNG.
    EXPECT_EQ(ReadFileBytes(dir.File("m.png")).substr(1, 3), "PNG");
    EXPECT_EQ(TempFilesIn(dir.Path()), "");
  }
}

// The file-size limit stands in for a disk that fills while QSOs arrive: the listening ends, the run says
// why in the system's own words, its summary is still printed, and the append file keeps whole records
// only.
TEST_F(LiveRows, AnAppendFileThatCannotTakeMoreEndsTheRunWithStatusOneAndTheRealReason) {
  TempDir dir;
  WriteFileBytes(dir.File("S.ini"), Settings(dir.File("got.adi")));
  // Twenty records of 132 bytes are 2640 bytes, far past the limit of 600, yet the first ones fit
  // below it.
  RunningLive live(
      {"live", "--seconds", "600", "--settings", dir.File("S.ini"), "--port", "0", "--wsjtx-port", "off"},
      rlim_t{600});
  ASSERT_NE(live.Port(), 0) << live.Err();
  for (int i = 0; i < 20; ++i) live.Send(LiveRecord(i));
  // No signal is sent: the failed append itself must end the run. Writing past the limit raises
  // SIGXFSZ, which by default kills the process, and Finish would then give false.
  ASSERT_TRUE(live.Finish(20000)) << "it did not end by itself: " << live.Err();
  EXPECT_EQ(live.Status(), 1) << live.Err();
  EXPECT_TRUE(Contains(live.Err(), "got.adi\": file size limit exceeded")) << live.Err();
  EXPECT_TRUE(Contains(live.Out(), " Live Map\n")) << live.Out();
  const std::string kept = ReadFileBytes(dir.File("got.adi"));
  EXPECT_GT(RecordsIn(dir.File("got.adi")), 0);
  // Five characters of end mark and a CRLF. LiveRecord sends no line end, so the CRLF is added by
  // the program.
  EXPECT_EQ(kept.substr(kept.size() - 7), "<EOR>\r\n") << "a record was cut";
}

// A flood of new QSOs: the session keeps MaxQsos of them and says how many more came; every one of them is
// in the append file. Address=any listens on every address, and says so.
TEST_F(LiveRows, AFloodBeyondMaxQsosIsCountedAndAppendedAndAnyAddressIsSaid) {
  TempDir dir;
  WriteFileBytes(dir.File("S.ini"), Settings(dir.File("got.adi"), "MaxQsos=5\r\nAddress=any\r\n"));
  RunningLive live(
      {"live", "--seconds", "600", "--settings", dir.File("S.ini"), "--port", "0", "--wsjtx-port", "off"});
  ASSERT_NE(live.Port(), 0) << live.Err();
  EXPECT_TRUE(Contains(live.Err(), "listening on all addresses (Address=any)")) << live.Err();
  // RunningLive searches for the same words to find the port, so rewording this message leaves
  // Port() at 0 in each test that uses it.
  EXPECT_TRUE(Contains(live.Err(), "listening for ADIF text on 0.0.0.0 port ")) << live.Err();
  for (int i = 0; i < 20; ++i) live.Send(LiveRecord(i));
  QElapsedTimer clock;
  clock.start();
  while (RecordsIn(dir.File("got.adi")) < 20 && clock.elapsed() < 10000) usleep(20000);
  // Sent even when the wait ran out; the last check then reports how many records arrived.
  live.Signal(SIGTERM);
  ASSERT_TRUE(live.Finish(20000)) << live.Err();
  EXPECT_EQ(live.Status(), 0) << live.Err();
  EXPECT_TRUE(Contains(live.Out(), " 5 QSOs Plotted\n")) << live.Out();
  EXPECT_TRUE(Contains(live.Out(), " 15 QSOs Beyond the Limit of 5\n")) << live.Out();
  EXPECT_EQ(RecordsIn(dir.File("got.adi")), 20);
}

}  // namespace
}  // namespace tolvane::badinput
