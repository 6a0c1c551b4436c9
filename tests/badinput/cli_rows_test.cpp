// Rows of the bad-input table that go through tolvane-cli: hostile logs, outputs that cannot be written, a
// full disk, nonsense settings. Each row checks that the program ends by itself (no signal, no hang), says
// what the user needs to know, and leaves every file alone that it should not touch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/badinput/BadInput.h"
#include "testsupport/TempDir.h"

namespace tolvane::badinput {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void ExpectEndedByItself(const CliResult& r) {
  EXPECT_TRUE(r.finished) << "still running after the time limit";
  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "; stderr: " << r.err;
}

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramFolder().empty() || !fs::exists(ProgramFolder() / "tolvane-cli"))
      GTEST_SKIP() << "TOLVANE_BIN_DIR does not name a program folder with tolvane-cli";
    programBefore_ = FingerprintOf(ProgramFolder());
  }
  void TearDown() override {
    if (!programBefore_.empty()) {
      EXPECT_EQ(Changes(programBefore_, FingerprintOf(ProgramFolder())), "") << "the program folder changed";
    }
  }
  Fingerprint programBefore_;
};

// ---- Logs

struct LogRow {
  const char* name;
  // Makes the log in the folder and returns its path.
  std::function<std::string(const TempDir&)> make;
  int status;
  const char* stderrHas;  // the message the user sees; "" for none
  const char* stdoutHas;
};

std::string Make(const TempDir& dir, const std::string& name, const std::string& bytes) {
  WriteFileBytes(dir.File(name), bytes);
  return dir.File(name);
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

const LogRow kLogRows[] = {
    {"binary log", [](const TempDir& d) { return Make(d, "binary.adi", RandomBytes(100000, 1)); }, 0,
     "It appears that your ADIF file does not contain", " 0 QSOs Plotted"},
    {"a file of nothing but \"<\"",
     [](const TempDir& d) { return Make(d, "lt.adi", std::string(1 << 20, '<')); }, 0,
     "found nothing to display", " 0 QSOs Read"},
    {"a record of 1,000,000 fields",
     [](const TempDir& d) {
       std::string log = "<EOH>\r\n";
       for (int i = 0; i < 1000000; ++i) log += "<F" + std::to_string(i) + ":1>x";
       return Make(d, "fields.adi", log + Record("K1ABC", "10.5", "20.5"));
     },
     0, "", " 1 QSOs Plotted"},
    {"truncated inside a tag of the last record",
     [](const TempDir& d) {
       const std::string log = SmallLog(10);
       return Make(d, "cut.adi", log.substr(0, log.size() - 30));
     },
     0, "", " 9 QSOs Plotted"},
    {"truncated inside the header",
     [](const TempDir& d) { return Make(d, "head.adi", "Log <PROGRAMID:7>Tol"); }, 0,
     "found nothing to display", " 0 QSOs Read"},
    {"an empty file", [](const TempDir& d) { return Make(d, "empty.adi", ""); }, 0,
     "found nothing to display", " 0 QSOs Read"},
    {"a folder",
     [](const TempDir& d) {
       fs::create_directory(d.Path() / "folder.adi");
       return d.File("folder.adi");
     },
     1, "folder.adi", ""},
    {"a device that never ends", [](const TempDir&) { return std::string("/dev/zero"); }, 1, "/dev/zero", ""},
    {"a named pipe without a writer",
     [](const TempDir& d) {
       mkfifo(d.File("pipe.adi").c_str(), 0600);
       return d.File("pipe.adi");
     },
     1, "pipe.adi", ""},
    {"a missing file", [](const TempDir& d) { return d.File("missing.adi"); }, 1, "missing.adi", ""},
    {"a path through a regular file", [](const TempDir& d) { return Make(d, "plain", "x") + "/log.adi"; }, 1,
     "plain/log.adi", ""},
};

TEST_F(BadInputTest, HostileLogsAreReadOrRefusedWithOneMessage) {
  for (const LogRow& row : kLogRows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string log = row.make(dir);
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli({"plot", log}, TimeLimit(60));
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    EXPECT_TRUE(Contains(r.out, row.stdoutHas)) << r.out;
    if (row.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "") << "the log folder changed";
  }
}

TEST_F(BadInputTest, ALogWithoutReadPermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: permission bits do not stop reading";
  TempDir dir;
  const std::string log = Make(dir, "locked.adi", SmallLog());
  chmod(log.c_str(), 0);
  const CliResult r = RunCli({"plot", log});
  ExpectEndedByItself(r);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "locked.adi")) << r.err;
}

// 200 MB without a line end or a record end: refused as a record longer than 64 MB, naming where it starts,
// in memory bounded by that limit and not by the line.
TEST_F(BadInputTest, ARecordBeyond64MegabytesIsRefusedInBoundedMemory) {
  TempDir dir;
  constexpr size_t kSize = 200u << 20;
  {
    std::string chunk(1 << 20, 'x');
    FILE* f = fopen(dir.File("line.adi").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("Header\r\n<CALL:4>K1AB ", f);
    for (size_t i = 0; i < kSize / chunk.size(); ++i) fwrite(chunk.data(), 1, chunk.size(), f);
    fclose(f);
  }
  for (const char* command : {"plot", "kmz"}) {
    SCOPED_TRACE(command);
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli({command, dir.File("line.adi")}, TimeLimit(120));
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "the record at byte offset 8 is longer than 64 MB")) << r.err;
    EXPECT_LT(r.peakKb, static_cast<long>((kSize >> 10) - (32 << 10))) << "memory of the line's size";
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
  }
}

TEST_F(BadInputTest, AbsurdCoordinatesAreListedAsNotPlotted) {
  TempDir dir;
  std::string log = "<EOH>\r\n";
  const std::pair<const char*, const char*> absurd[] = {
      {"999", "10"},  {"45", "abc"}, {"NaN", "10"},    {"45", "nan"}, {"1e308", "10"},
      {"45", "inf"},  {"-91", "10"}, {"45", "-180.5"}, {"", "10"},    {"45", ""},
      {"0x10", "10"}, {"45", "1,5"}, {"4 5", "10"},    {"45N", "10"}, {"1e-400", "1e400"}};
  int n = 0;
  for (const auto& [lat, lon] : absurd) log += Record("K" + std::to_string(n++) + "AB", lat, lon);
  const std::string path = Make(dir, "absurd.adi", log);
  const CliResult r = RunCli({"plot", path, "--lists", dir.File("lists")});
  ExpectEndedByItself(r);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, " 0 QSOs Plotted")) << r.out;
  EXPECT_TRUE(Contains(r.out, " " + std::to_string(n) + " Not Plotted")) << r.out;
  for (const char* list : {"confirmed.txt", "worked.txt", "heard.txt"})
    EXPECT_EQ(ReadFileBytes(dir.File("lists/") + list), "") << list;
  const std::string notPlotted = ReadFileBytes(dir.File("lists/notplotted.txt"));
  EXPECT_EQ(std::count(notPlotted.begin(), notPlotted.end(), '\n'), n) << notPlotted;
}

// ---- Outputs

struct OutputRow {
  const char* name;
  // Prepares the folder (the log is log.adi in it) and returns the command's arguments.
  std::function<std::vector<std::string>(const TempDir&)> prepare;
  std::optional<rlim_t> fileSizeLimit;
  const char* stderrHas;
};

const OutputRow kOutputRows[] = {
    {"a read-only KMZ file of the same name",
     [](const TempDir& d) {
       WriteFileBytes(d.File("log.kmz"), "an older archive");
       chmod(d.File("log.kmz").c_str(), 0444);
       return std::vector<std::string>{"kmz", d.File("log.adi")};
     },
     std::nullopt, "log.kmz"},
    {"a KMZ file under a regular file",
     [](const TempDir& d) {
       WriteFileBytes(d.File("plain"), "x");
       return std::vector<std::string>{"kmz", d.File("log.adi"), "--out", d.File("plain/out.kmz")};
     },
     std::nullopt, "plain/out.kmz"},
    {"a disk that fills up while the KML document is written",
     [](const TempDir& d) {
       return std::vector<std::string>{"kmz", d.File("log.adi")};
     },
     8 << 10, "log.kml"},
    {"a base map under a regular file",
     [](const TempDir& d) {
       WriteFileBytes(d.File("plain"), "x");
       return std::vector<std::string>{"basemap", "--out", d.File("plain/map.bmp")};
     },
     std::nullopt, "plain/map.bmp"},
    {"a disk that fills up while the base map is written",
     [](const TempDir& d) {
       return std::vector<std::string>{"basemap", "--out", d.File("map.bmp")};
     },
     64 << 10, "map.bmp"},
    {"a disk that fills up while the map image is written",
     [](const TempDir& d) {
       return std::vector<std::string>{"plot", d.File("log.adi"), "--image", d.File("map.bmp")};
     },
     64 << 10, "map.bmp"},
    {"lists into a regular file",
     [](const TempDir& d) {
       WriteFileBytes(d.File("plain"), "x");
       return std::vector<std::string>{"plot", d.File("log.adi"), "--lists", d.File("plain")};
     },
     std::nullopt, "plain"},
};

TEST_F(BadInputTest, OutputsThatCannotBeWrittenFailWithOneLineAndTouchNothing) {
  for (const OutputRow& row : kOutputRows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteFileBytes(dir.File("log.adi"), SmallLog());
    const std::vector<std::string> args = row.prepare(dir);
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli(args, FileSizeLimit(row.fileSizeLimit));
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "") << "a file was left, changed or removed";
  }
}

// ---- Settings

// A settings file of a later run with every value a user might have, so that one nonsense value can be
// compared with its key left out.
std::string Settings(const std::string& globalsExtra, const std::string& mapExtra,
                     const std::string& dropKey) {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
      {"Globals", {"MyCall=K1ABC", "Latitude=42.3601", "Longitude=-71.0589", "Display=Azimuthal"}},
      {"GCMapOptions",
       {"ShowMe=True", "Marker=Medium", "Line=2", "ConfirmedColor=65280", "WorkedColor=255",
        "HeardColor=16711680", "QTHColor=65535", "OutlineColor=0", "Band0=0", "Band3=1", "Band7=1", "Mode0=1",
        "IOTA0=1"}},
  };
  std::string text;
  for (auto& [section, lines] : sections) {
    text += "[" + section + "]\r\n";
    for (const std::string& line : lines)
      if (line.substr(0, line.find('=')) != dropKey) text += line + "\r\n";
    const std::string& extra = section == "Globals" ? globalsExtra : mapExtra;
    if (!extra.empty()) text += extra + "\r\n";
  }
  return text;
}

struct SettingsRow {
  const char* section;
  const char* key;
  const char* value;
  // The value it must read as; null: as the key left out. Choice words are compared exactly, and one that is
  // not a choice leaves the dialog as it opened (Small Marker) rather than taking the missing key's "Large".
  const char* readsAs = nullptr;
};

const SettingsRow kNonsense[] = {
    {"GCMapOptions", "ConfirmedColor", "abc"},
    {"GCMapOptions", "ConfirmedColor", "-5"},
    {"GCMapOptions", "ConfirmedColor", "99999999999"},
    {"GCMapOptions", "QTHColor", "12abc"},
    {"GCMapOptions", "Line", "7"},
    {"GCMapOptions", "Marker", "large", "Small"},
    {"GCMapOptions", "Band3", "x"},
};

TEST_F(BadInputTest, NonsenseSettingsReadAsTheirMissingValueAndTheFileStays) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  for (const SettingsRow& row : kNonsense) {
    SCOPED_TRACE(std::string(row.key) + "=" + row.value);
    const std::string line = std::string(row.key) + "=" + row.value;
    const bool global = std::string(row.section) == "Globals";
    WriteFileBytes(dir.File("nonsense.ini"), Settings(global ? line : "", global ? "" : line, row.key));
    const std::string same = row.readsAs ? std::string(row.key) + "=" + row.readsAs : "";
    WriteFileBytes(dir.File("missing.ini"), Settings(global ? same : "", global ? "" : same, row.key));
    const std::string nonsenseBefore = ReadFileBytes(dir.File("nonsense.ini"));
    std::string outputs[2];
    int i = 0;
    for (const char* settings : {"nonsense", "missing"}) {
      const std::string out = dir.File(std::string(settings) + "-out");
      const CliResult r =
          RunCli({"plot", dir.File("log.adi"), "--settings", dir.File(std::string(settings) + ".ini"),
                  "--image", out + ".bmp", "--lists", out});
      ExpectEndedByItself(r);
      EXPECT_EQ(r.status, 0) << r.err;
      outputs[i++] = r.out + r.err + ReadFileBytes(out + ".bmp") + ReadFileBytes(out + "/confirmed.txt") +
                     ReadFileBytes(out + "/worked.txt") + ReadFileBytes(out + "/heard.txt") +
                     ReadFileBytes(out + "/notplotted.txt");
    }
    EXPECT_GT(outputs[0].size(), 1000u);
    EXPECT_TRUE(outputs[0] == outputs[1])
        << "the nonsense value does not read as " << (row.readsAs ? row.readsAs : "missing");
    EXPECT_EQ(ReadFileBytes(dir.File("nonsense.ini")), nonsenseBefore) << "the settings file changed";
  }
}

}  // namespace
}  // namespace tolvane::badinput
