// Rows of the bad-input table that go through tolvane-cli: hostile logs, outputs that cannot be written, a
// full disk, nonsense settings. Each row checks that the program ends by itself (no signal, no hang), says
// what the user needs to know, and leaves every file alone that it should not touch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// An empty part is found in any text, so "" in a table row asks nothing of that stream.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A run that hangs fails both checks, since RunCli ends it with SIGKILL at the time limit. The
// exit status is left to the caller, and a failure here does not stop the rest of the row.
void ExpectEndedByItself(const CliResult& r) {
  EXPECT_TRUE(r.finished) << "still running after the time limit";
  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "; stderr: " << r.err;
}

class BadInputTest : public CliRowsTest {};

// ---- Logs

struct LogRow {
  const char* name;
  // Makes the log in the folder and returns its path.
  std::function<std::string(const TempDir&)> make;
  // 0 for a log that could be read, even if it held no QSO, and 1 for one that was refused. With 1
  // the test also demands exactly one line on standard error.
  int status;
  const char* stderrHas;  // the message the user sees; "" for none
  const char* stdoutHas;
};

// The bytes may contain NUL, as in the binary and UTF-16 rows, because the length travels with the
// string.
std::string Make(const TempDir& dir, const std::string& name, const std::string& bytes) {
  WriteFileBytes(dir.File(name), bytes);
  return dir.File(name);
}

// The generator and its seed are fixed, so each run gets the same bytes and a failure can be
// repeated.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

const LogRow kLogRows[] = {
    {"binary log", [](const TempDir& d) { return Make(d, "binary.adi", RandomBytes(100000, 1)); }, 0,
     "No QSO of this log has a position", " 0 QSOs Plotted"},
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
    {"a UTF-8 byte-order mark before the first record of a log without header",
     [](const TempDir& d) { return Make(d, "bom.adi", "\xEF\xBB\xBF" + SmallLog(5).substr(27)); }, 0, "",
     " 5 QSOs Read"},
    {"a UTF-16 log",
     [](const TempDir& d) {
       std::string wide = "\xFF\xFE";
       for (char c : SmallLog(5)) wide += std::string{c, '\0'};
       return Make(d, "wide.adi", wide);
     },
     1, "it is UTF-16 text", ""},
    {"1000 records on one line, as web exports write them",
     [](const TempDir& d) {
       std::string log = "Web export\r\n<EOH>\r\n";
       for (int i = 0; i < 1000; ++i) {
         std::string r = Record("K" + std::to_string(i) + "OL", "10.5", "20.5");
         log += r.substr(0, r.size() - 2) + (i % 2 ? " " : "");
       }
       return Make(d, "oneline.adi", log + "\r\n");
     },
     0, "", " 1000 QSOs Plotted"},
    {"a gigabyte of NUL bytes, as truncate makes it",
     [](const TempDir& d) {
       Make(d, "zeros.adi", "");
       fs::resize_file(d.File("zeros.adi"), std::uintmax_t{1} << 30);
       return d.File("zeros.adi");
     },
     0, "found nothing to display", " 0 QSOs Read"},
};

TEST_F(BadInputTest, HostileLogsAreReadOrRefusedWithOneMessage) {
  for (const LogRow& row : kLogRows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string log = row.make(dir);
    // Taken after the log is made, so that only what the program does counts. Files of 1 MB and
    // more are compared by size and time, so the gigabyte row is not read here.
    const Fingerprint before = FingerprintOf(dir.Path());
    // Memory for the program and its pictures, not for the file: a log's size must not matter.
    CliOptions options = MemoryLimit(rlim_t{600} << 20);
    options.timeLimitSeconds = 60;
    const CliResult r = RunCli({"plot", log}, options);
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    EXPECT_TRUE(Contains(r.out, row.stdoutHas)) << r.out;
    if (row.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // This also catches a temporary file left beside the log, which would appear as an added name.
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "") << "the log folder changed";
  }
}

// A device, a FIFO, a folder or a missing file: the export says what the plot says.
TEST_F(BadInputTest, EveryCommandNamesAnUnreadableLogInTheSameWords) {
  TempDir dir;
  fs::create_directory(dir.Path() / "folder.adi");
  mkfifo(dir.File("pipe.adi").c_str(), 0600);
  for (const std::string& log :
       {dir.File("folder.adi"), std::string("/dev/zero"), dir.File("pipe.adi"), dir.File("missing.adi")}) {
    SCOPED_TRACE(log);
    const CliResult plot = RunCli({"plot", log});
    const CliResult kmz = RunCli({"kmz", log});
    ExpectEndedByItself(kmz);
    // This covers the way plot ended as well: RunCli leaves the status at -1 unless the program
    // exited by itself.
    EXPECT_EQ(plot.status, 1);
    EXPECT_EQ(kmz.status, 1);
    // The texts must be equal to the byte, so the message cannot contain the name of the command.
    EXPECT_EQ(kmz.err, plot.err);
  }
}

TEST_F(BadInputTest, ALogWithoutReadPermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: permission bits do not stop reading";
  TempDir dir;
  const std::string log = Make(dir, "locked.adi", SmallLog());
  // Without any permission bits even the owner cannot open the file, although it exists and its
  // size can be read.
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
    // The file is written as 200 pieces of 1 MB, so the test itself holds just one of them in
    // memory.
    std::string chunk(1 << 20, 'x');
    FILE* f = fopen(dir.File("line.adi").c_str(), "wb");
    // This has to stop the test, because the writes below would use a null stream.
    ASSERT_NE(f, nullptr);
    // "Header" and CR LF take 8 bytes, so the record that never ends starts at offset 8, the
    // number expected in the message.
    fputs("Header\r\n<CALL:4>K1AB ", f);
    for (size_t i = 0; i < kSize / chunk.size(); ++i) fwrite(chunk.data(), 1, chunk.size(), f);
    fclose(f);
  }
  for (const char* command : {"plot", "kmz"}) {
    SCOPED_TRACE(command);
    const Fingerprint before = FingerprintOf(dir.Path());
    // No memory limit is set here. The run is measured by its peak instead, and gets twice the
    // usual time.
    const CliResult r = RunCli({command, dir.File("line.adi")}, TimeLimit(120));
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "the record at byte offset 8 is longer than 64 MB")) << r.err;
    // Under AddressSanitizer freed buffers wait in its quarantine, so the peak says nothing of what is held.
    if (kMemoryLimitsWork) {
      // Linux counts the peak in KB: 204800 for the line less 32768 gives a bound of 172032 KB, or
      // 168 MB. That leaves room for the 64 MB record limit and for buffers, but not for the whole
      // line.
      EXPECT_LT(r.peakKb, static_cast<long>((kSize >> 10) - (32 << 10))) << "memory of the line's size";
    }
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
  }
}

TEST_F(BadInputTest, AbsurdCoordinatesAreListedAsNotPlotted) {
  TempDir dir;
  std::string log = "<EOH>\r\n";
  // A pair fails if either half does: "45" is a valid latitude, but not together with "abc". An
  // empty half makes Record leave the field out, and the last pair underflows and overflows a
  // double.
  const std::pair<const char*, const char*> absurd[] = {
      {"999", "10"},  {"45", "abc"}, {"NaN", "10"},    {"45", "nan"}, {"1e308", "10"},
      {"45", "inf"},  {"-91", "10"}, {"45", "-180.5"}, {"", "10"},    {"45", ""},
      {"0x10", "10"}, {"45", "1,5"}, {"4 5", "10"},    {"45N", "10"}, {"1e-400", "1e400"}};
  int n = 0;
  // The counter gives the calls K0AB to K14AB and ends at 15, the number of QSOs that must be
  // reported and listed below.
  for (const auto& [lat, lon] : absurd) log += Record("K" + std::to_string(n++) + "AB", lat, lon);
  const std::string path = Make(dir, "absurd.adi", log);
  const CliResult r = RunCli({"plot", path, "--lists", dir.File("lists")});
  ExpectEndedByItself(r);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, " 0 QSOs Plotted")) << r.out;
  EXPECT_TRUE(Contains(r.out, " " + std::to_string(n) + " Not Plotted")) << r.out;
  for (const char* list : {"confirmed.txt", "worked.txt", "heard.txt"})
    EXPECT_EQ(ReadFileBytes(dir.File("lists/") + list), "") << list;
  // One line for each QSO: none may be dropped without a trace, and none listed twice.
  const std::string notPlotted = ReadFileBytes(dir.File("lists/notplotted.txt"));
  EXPECT_EQ(std::count(notPlotted.begin(), notPlotted.end(), '\n'), n) << notPlotted;
}

// ---- Outputs

struct OutputRow {
  const char* name;
  // Prepares the folder (the log is log.adi in it) and returns the command's arguments.
  std::function<std::vector<std::string>(const TempDir&)> prepare;
  // In bytes and for any regular file the program writes; without a value nothing is limited.
  // Pipes are not affected, so the error message still gets out.
  std::optional<rlim_t> fileSizeLimit;
  const char* stderrHas;
};

const OutputRow kOutputRows[] = {
    {"a read-only KMZ file of the same name",
     [](const TempDir& d) {
       WriteFileBytes(d.File("log.kmz"), "an older archive");
       // A rename may replace a read-only file, since it needs write permission only for the
       // folder. An export that waited for the final rename to fail would therefore overwrite the
       // old archive.
       chmod(d.File("log.kmz").c_str(), 0444);
       return std::vector<std::string>{"kmz", d.File("log.adi")};
     },
     std::nullopt, "log.kmz"},
    {"a KMZ file under a regular file",
     [](const TempDir& d) {
       // A regular file used as a folder makes the path impossible for root too, which permission
       // bits would not do.
       WriteFileBytes(d.File("plain"), "x");
       return std::vector<std::string>{"kmz", d.File("log.adi"), "--out", d.File("plain/out.kmz")};
     },
     std::nullopt, "plain/out.kmz"},
    {"a disk that fills up while the KML document is written",
     [](const TempDir& d) {
       // The 60 records of the log must give a KML document above the 8 KB limit, or this row
       // would succeed. Keep that in mind when SmallLog is shortened.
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
     64 << 10, "map.bmp\": File too large"},
    {"a disk that fills up while the lists are written: all four stay as they were",
     [](const TempDir& d) {
       fs::create_directory(d.Path() / "lists");
       for (const char* name : {"confirmed.txt", "worked.txt", "heard.txt", "notplotted.txt"})
         WriteFileBytes(d.File(std::string("lists/") + name), std::string("old ") + name + "\n");
       std::string log = SmallLog(30);
       // These 3000 QSOs have no position, so they swell notplotted.txt past 16 KB while the other
       // three lists, made from 30 QSOs, stay small. Lists replaced one by one could already have
       // lost their old contents when that one fails.
       for (int i = 0; i < 3000; ++i) log += Record("K" + std::to_string(i) + "NP", "", "");
       WriteFileBytes(d.File("log.adi"), log);
       return std::vector<std::string>{"plot", d.File("log.adi"), "--lists", d.File("lists")};
     },
     16 << 10, "notplotted.txt\": File too large"},
    {"a disk that fills up while an SVG map is written: the earlier one stays",
     [](const TempDir& d) {
       WriteFileBytes(d.File("map.svg"), "<svg>the earlier map</svg>");
       return std::vector<std::string>{"plot", d.File("log.adi"), "--image", d.File("map.svg")};
     },
     64 << 10, "map.svg\": File too large"},
    {"a disk that fills up while a PDF map is written: the earlier one stays",
     [](const TempDir& d) {
       WriteFileBytes(d.File("map.pdf"), "%PDF the earlier map");
       return std::vector<std::string>{"plot", d.File("log.adi"), "--image", d.File("map.pdf")};
     },
     64 << 10, "map.pdf\": File too large"},
    {"a disk that fills up while an SVG base map is written",
     [](const TempDir& d) {
       WriteFileBytes(d.File("base.svg"), "<svg>the earlier base map</svg>");
       return std::vector<std::string>{"basemap", "--out", d.File("base.svg")};
     },
     64 << 10, "base.svg': File too large"},
    {"a disk that fills up while a PDF base map is written",
     [](const TempDir& d) {
       return std::vector<std::string>{"basemap", "--out", d.File("base.pdf"), "--width", "400"};
     },
     32 << 10, "base.pdf': File too large"},
    {"the map image over the log",
     [](const TempDir& d) {
       // The log itself carries the name of the picture, so input and output are the same file.
       WriteFileBytes(d.File("log.png"), SmallLog());
       return std::vector<std::string>{"plot", d.File("log.png"), "--image", d.File("log.png")};
     },
     std::nullopt, "log.png\": it is the log file"},
    {"a list over the log",
     [](const TempDir& d) {
       // The output is named only as a folder here. The clash appears once the list names are
       // joined to it, so comparing the arguments alone would miss it.
       fs::create_directory(d.Path() / "L");
       WriteFileBytes(d.File("L/worked.txt"), SmallLog());
       return std::vector<std::string>{"plot", d.File("L/worked.txt"), "--lists", d.File("L")};
     },
     std::nullopt, "worked.txt\": it is the log file"},
    {"the archive over the settings file",
     [](const TempDir& d) {
       WriteFileBytes(d.File("st.kmz"), "[Globals]\r\nMyCall=K1ABC\r\n");
       return std::vector<std::string>{"kmz",   d.File("log.adi"), "--settings", d.File("st.kmz"),
                                       "--out", d.File("st.kmz")};
     },
     std::nullopt, "st.kmz\": it is the settings file"},
    {"the base map over the settings file",
     [](const TempDir& d) {
       // The file holds a usable home position, so basemap has no other reason to stop than the
       // clash of the two paths.
       WriteFileBytes(d.File("x.bmp"), "[Globals]\r\nLatitude=10\r\nLongitude=20\r\n");
       return std::vector<std::string>{"basemap", "--settings", d.File("x.bmp"), "--out", d.File("x.bmp")};
     },
     std::nullopt, "x.bmp\": it is the settings file"},
    {"the map image over a file of the program folder",
     [](const TempDir& d) {
       return std::vector<std::string>{"plot", d.File("log.adi"), "--image",
                                       (ProgramFolder() / "Google_Worked.png").string()};
     },
     std::nullopt, "it is a file of the program folder"},
    {"the archive over the settings of the program folder, through a link",
     [](const TempDir& d) {
       // The link lies in the temporary folder and has a harmless name. Only following it to its
       // target shows that the output would land in the program folder.
       fs::create_symlink(ProgramFolder() / "TLADIF.txt", d.Path() / "link.kmz");
       return std::vector<std::string>{"kmz", d.File("log.adi"), "--out", d.File("link.kmz")};
     },
     std::nullopt, "it is a file of the program folder"},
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
    // The row may replace the default log written just before, and its own files must be in place
    // before the fingerprint is taken.
    const std::vector<std::string> args = row.prepare(dir);
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli(args, FileSizeLimit(row.fileSizeLimit));
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    // Temporary files and half-written outputs would show here as added names, and a damaged old
    // file as changed.
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "") << "a file was left, changed or removed";
  }
}

// The lists are one set: with one of its names taken by a folder (found before any rename), or a file that
// cannot be replaced (found at its rename, an immutable file), every earlier list stays as it was.
TEST_F(BadInputTest, ListsThatCannotAllBeReplacedLeaveTheEarlierSetWhole) {
  struct Row {
    const char* name;
    const char* blocked;
    bool immutable;  // chattr +i, which only root can set; a folder otherwise
    const char* stderrHas;
  } rows[] = {
      {"a folder in place of sources.txt", "sources.txt", false, "sources.txt\": Is a directory"},
      {"heard.txt immutable", "heard.txt", true, "heard.txt\": Operation not permitted"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteFileBytes(dir.File("log.adi"), SmallLog());
    fs::create_directory(dir.Path() / "L");
    for (const char* name : {"confirmed.txt", "worked.txt", "heard.txt", "notplotted.txt", "sources.txt"})
      if (std::string(name) != row.blocked || row.immutable)
        WriteFileBytes(dir.File(std::string("L/") + name), std::string("earlier ") + name + "\n");
    const std::string blocked = dir.File(std::string("L/") + row.blocked);
    if (!row.immutable) {
      fs::create_directory(blocked);
    } else if (geteuid() != 0 || std::system(("chattr +i '" + blocked + "' 2>/dev/null").c_str()) != 0) {
      continue;  // not root, or a file system without the attribute
    }
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli({"plot", dir.File("log.adi"), "--lists", dir.File("L")});
    if (row.immutable && std::system(("chattr -i '" + blocked + "'").c_str()) != 0)
      ADD_FAILURE() << "the immutable list stays behind: " << blocked;
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "") << "the earlier set is not whole";
    EXPECT_EQ(TempFilesIn(dir.Path() / "L"), "");
  }
}

// Empty paths are usage errors, found before any work.
TEST_F(BadInputTest, EmptyPathArgumentsAreUsageErrors) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  const std::string log = dir.File("log.adi");
  const std::vector<std::string> rows[] = {
      {"plot", ""},
      {"plot", log, "--image", ""},
      {"plot", log, "--lists", ""},
      {"plot", log, "--settings", ""},
      {"kmz", ""},
      {"kmz", log, "--out", ""},
      {"basemap", "--out", ""},
  };
  for (const std::vector<std::string>& args : rows) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const Fingerprint before = FingerprintOf(dir.Path());
    const auto started = std::chrono::steady_clock::now();
    const CliResult r = RunCli(args);
    ExpectEndedByItself(r);
    // Status 2 stands for a wrong command line, as opposed to 1 for work that failed.
    EXPECT_EQ(r.status, 2) << r.err;
    // The first letter is left out so that both "Usage" and "usage" match.
    EXPECT_TRUE(Contains(r.err, "sage")) << "no usage text: " << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "work was done first";
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
  }
}

// Standard output that cannot be written: the command fails and says so.
TEST_F(BadInputTest, AStandardOutputThatCannotBeWrittenIsAnError) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  const std::vector<std::string> commands[] = {
      {"locate", "--home", "1,1", "2,2"},
      {"plot", dir.File("log.adi")},
      {"kmz", dir.File("log.adi"), "--out", dir.File("out.kmz")},
      {"--help"},
  };
  // Writing to /dev/full fails as on a full disk, while a closed output has no descriptor at all.
  // In the second case the next file the program opens could be given number 1, and text meant for
  // the output would end up in it.
  for (bool closed : {false, true}) {
    for (const std::vector<std::string>& args : commands) {
      SCOPED_TRACE(args[0] + (closed ? " to a closed output" : " to /dev/full"));
      CliOptions options;
      if (closed)
        options.closeStdout = true;
      else
        options.stdoutPath = "/dev/full";
      const CliResult r = RunCli(args, options);
      ExpectEndedByItself(r);
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_TRUE(Contains(r.err, "tolvane-cli: cannot write the standard output: ")) << r.err;
      EXPECT_EQ(TempFilesIn(dir.Path()), "");
      // The export may have finished before its summary could not be printed. Removing the archive
      // lets each command start from the same folder; removing a file that does not exist is no
      // error.
      fs::remove(dir.File("out.kmz"));
    }
  }
}

// The export leaves alone every file it did not write: a document of the log's name stays as it is. An
// export of nothing leaves no document at all, however often it runs, and says so.
TEST_F(BadInputTest, TheExportNeverReplacesAFileItDidNotWrite) {
  TempDir dir;
  WriteFileBytes(dir.File("sample.adi"), SmallLog());
  WriteFileBytes(dir.File("sample.kml"), "the user's own document");
  Fingerprint before = FingerprintOf(dir.Path());
  CliResult r = RunCli({"kmz", dir.File("sample.adi")});
  ExpectEndedByItself(r);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "+sample.kmz ");

  std::string unplaced = "<EOH>\r\n";
  for (int i = 0; i < 5; ++i) unplaced += Record("K" + std::to_string(i) + "NP", "", "");
  WriteFileBytes(dir.File("sample.adi"), unplaced);
  fs::remove(dir.File("sample.kml"));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    before = FingerprintOf(dir.Path());
    r = RunCli({"kmz", dir.File("sample.adi")});
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
    EXPECT_TRUE(Contains(
        r.err, "There were no QSOs matching your filter selections.\nNo Google Earth file was written.\n"))
        << r.err;
  }
}

// Names up to the file system's 255 bytes work: the temporary files beside them have short names of their
// own.
TEST_F(BadInputTest, OutputNamesOfEveryLegalLengthWork) {
  TempDir dir;
  // 251 characters and a four-character extension make exactly 255. A temporary name formed by
  // adding anything to the output's name would be too long.
  const std::string stem(251, 'n');
  WriteFileBytes(dir.File(stem + ".adi"), SmallLog());
  const CliResult kmz = RunCli({"kmz", dir.File(stem + ".adi")});
  EXPECT_EQ(kmz.status, 0) << kmz.err;
  EXPECT_TRUE(fs::exists(dir.File(stem + ".kmz")));
  const CliResult plot = RunCli({"plot", dir.File(stem + ".adi"), "--image", dir.File(stem + ".png")});
  EXPECT_EQ(plot.status, 0) << plot.err;
  EXPECT_TRUE(fs::exists(dir.File(stem + ".png")));
}

// ---- Settings

// A settings file of a later run with every value a user might have, so that one nonsense value can be
// compared with its key left out.
std::string Settings(const std::string& globalsExtra, const std::string& mapExtra,
                     const std::string& dropKey) {
  // The good values, in the order they are written. A key to be tested must be dropped from here
  // first, or the file would hold it twice.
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
    // The name before "=" must equal dropKey as a whole, so dropping Band0 does not touch a key
    // that merely begins the same way. The key is dropped from both sections.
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

// Each of these keys has a valid value in Settings, so a row replaces something that works.
// "large" differs from a real choice only in its first letter.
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
    // Without readsAs this is empty and the second file simply lacks the key. With it, the second
    // file holds the valid value: Marker=large is compared with Marker=Small.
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
      // What the program prints is compared along with the files. The two runs use different
      // settings and output paths, so the comparison holds only as long as neither is printed.
      outputs[i++] = r.out + r.err + ReadFileBytes(out + ".bmp") + ReadFileBytes(out + "/confirmed.txt") +
                     ReadFileBytes(out + "/worked.txt") + ReadFileBytes(out + "/heard.txt") +
                     ReadFileBytes(out + "/notplotted.txt");
    }
    // Two runs that both produced nothing would be equal as well; this makes sure there was
    // something to compare.
    EXPECT_GT(outputs[0].size(), 1000u);
    // Compared as a plain condition, so a difference does not print two whole bitmaps into the
    // test log.
    EXPECT_TRUE(outputs[0] == outputs[1])
        << "the nonsense value does not read as " << (row.readsAs ? row.readsAs : "missing");
    EXPECT_EQ(ReadFileBytes(dir.File("nonsense.ini")), nonsenseBefore) << "the settings file changed";
  }
}

TEST_F(BadInputTest, AMissingSettingsFileIsSaidInOneLineAndTheRunGoesOn) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  const std::string missing = dir.File("none.ini");
  const std::vector<std::string> commands[] = {
      {"plot", dir.File("log.adi"), "--settings", missing},
      {"kmz", dir.File("log.adi"), "--settings", missing},
      {"basemap", "--settings", missing, "--out", dir.File("map.bmp")},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    const CliResult r = RunCli(args);
    ExpectEndedByItself(r);
    // A settings file that does not exist is no obstacle even for plot and basemap, unlike one
    // that exists and holds an unusable home position, which ends them with status 2.
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the first line is compared; more may follow. If there is no line end, find gives npos,
    // adding 1 wraps to 0, and the empty text fails the comparison.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "tolvane-cli: no settings file \"" + missing + "\": using the settings of a first start\n");
    EXPECT_FALSE(fs::exists(missing)) << "the settings file was created";
  }
}

// A home position of the settings that is no place on the earth is missing: plot and basemap say so and end
// with the usage status; what does not need the home runs as before.
TEST_F(BadInputTest, AHomePositionThatIsNoPlaceIsMissing) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  // One bad half is enough: 45 is a valid latitude, but -180.5 lies half a degree outside the
  // longitudes.
  const std::pair<const char*, const char*> homes[] = {
      {"1e308", "nan"}, {"95", "400"}, {"abc", "10"}, {"45", "-180.5"}, {"inf", "0"}};
  for (const auto& [lat, lon] : homes) {
    SCOPED_TRACE(std::string(lat) + "," + lon);
    WriteFileBytes(dir.File("home.ini"),
                   std::string("[Globals]\r\nLatitude=") + lat + "\r\nLongitude=" + lon + "\r\n");
    const Fingerprint before = FingerprintOf(dir.Path());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"plot", dir.File("log.adi"), "--settings", dir.File("home.ini"), "--image",
                                   dir.File("map.png")},
          std::vector<std::string>{"basemap", "--settings", dir.File("home.ini"), "--out",
                                   dir.File("map.bmp")}}) {
      const CliResult r = RunCli(args);
      ExpectEndedByItself(r);
      EXPECT_EQ(r.status, 2) << args[0] << ": " << r.err;
      EXPECT_TRUE(Contains(r.err, "the home position of the settings is missing")) << r.err;
    }
    // Checked before the two successful runs below, which do write files. Neither refused command
    // may have left a picture.
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
    // A home given on the command line takes the place of the unusable one, so the same settings
    // file now works.
    const CliResult given = RunCli(
        {"basemap", "--settings", dir.File("home.ini"), "--home", "10,20", "--out", dir.File("map.bmp")});
    EXPECT_EQ(given.status, 0) << given.err;
    const CliResult kmz = RunCli({"kmz", dir.File("log.adi"), "--settings", dir.File("home.ini")});
    EXPECT_EQ(kmz.status, 0) << kmz.err;
    // Removed so that the next pair starts again from a folder without outputs.
    fs::remove(dir.File("map.bmp"));
    fs::remove(dir.File("log.kmz"));
  }
}

// ---- Memory and signals

// A log of many QSOs, in the shape of the bad-input logs.
std::string LargeLog(int records) {
  std::string log = "Large log\r\n<EOH>\r\n";
  // A rough size for each record, to avoid repeated growth: 600000 records reserve 66 MB. The
  // string still grows if the guess is too low.
  log.reserve(static_cast<std::size_t>(records) * 110);
  // Latitudes run from -80.25 to 79.25 and longitudes from -170.5 to 169.5, so every record can be
  // placed. Only ten different calls occur, K0LL to K9LL, and every third QSO is confirmed.
  for (int i = 0; i < records; ++i)
    log += Record("K" + std::to_string(i % 10) + "LL", std::to_string((i * 37) % 160 - 80) + ".25",
                  std::to_string((i * 53) % 340 - 170) + ".5", i % 3 == 0 ? "Y" : "N");
  return log;
}

// Memory that runs out (ulimit -v) in a pass, an export or a picture: one message, exit 1, no file left.
TEST_F(BadInputTest, MemoryThatRunsOutEndsTheWorkWithOneMessage) {
  if (!kMemoryLimitsWork) GTEST_SKIP() << "built with AddressSanitizer: address-space limits do not apply";
  TempDir dir;
  WriteFileBytes(dir.File("big.adi"), LargeLog(600000));
  // The kmz row would write to this name, so the fingerprints also show that an earlier archive
  // survives the failure.
  WriteFileBytes(dir.File("big.kmz"), "an earlier archive");
  struct Row {
    std::vector<std::string> args;
    rlim_t megabytes;
    // The beginning of the message is enough for kmz, whose row accepts any piece of work as the
    // one that ran out. The picture row has 256 million pixels, which at three bytes each would be
    // 768 million bytes, more than its 600 MB.
    const char* message;
  } rows[] = {
      {{"plot", dir.File("big.adi"), "--lists", dir.File("lists")},
       150,
       "Not enough memory to plot the log file"},
      {{"kmz", dir.File("big.adi")}, 90, "Not enough memory to "},
      {{"plot", dir.File("big.adi"), "--width", "16000", "--image", dir.File("big.png")},
       600,
       "Not enough memory to draw the map of 16000 x 16000 pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " under " + std::to_string(row.megabytes) + " MB");
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli(row.args, MemoryLimit(row.megabytes << 20));
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, row.message)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    // Folders have entries in a fingerprint too, so a "lists" folder made before the failure and
    // left empty would be reported.
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
  }
}

// SIGINT, SIGTERM and SIGHUP at several points of an export and of a picture write: the program ends by the
// signal, no temporary file stays, and the earlier outputs are as they were.
// A complete picture or archive: a PNG from its signature to its closing IEND chunk, or a ZIP that ends with
// its end-of-directory record. (Decoding a 6000-pixel picture would run into the reader's allocation limit.)
bool IsWholeOutput(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // The length has to be given, because the text begins with NUL bytes and would otherwise be
    // taken as empty. The twelve bytes are a zero length, the chunk name and its checksum.
    static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // The size is tested first, so that subtracting 12 below cannot wrap around for a very short
    // file.
    return bytes.size() > 20 && bytes.compare(0, 8, kSignature) == 0 &&
           bytes.compare(bytes.size() - 12, 12, kEnd) == 0;
  }
  // The last signature counts, since the end record closes the archive. Its fixed part is 22
  // bytes, and the check below keeps the two reads at offsets 20 and 21 inside the file.
  const std::size_t end = bytes.rfind("PK\x05\x06");
  if (end == std::string::npos || end + 22 > bytes.size()) return false;
  // The comment length is stored low byte first: 05 01 means 5 + 256 = 261. The casts keep bytes
  // from 0x80 up from turning negative.
  const std::size_t comment = static_cast<unsigned char>(bytes[end + 20]) |
                              static_cast<std::size_t>(static_cast<unsigned char>(bytes[end + 21])) << 8;
  // Without a comment the signature must stand exactly 22 bytes before the end; bytes cut off or
  // added make the sum differ.
  return end + 22 + comment == bytes.size();
}

TEST_F(BadInputTest, AStoppedWriteLeavesNoTemporaryFileAndEveryOldFile) {
  TempDir dir;
  WriteFileBytes(dir.File("big.adi"), LargeLog(300000));
  struct Row {
    std::vector<std::string> args;
    const char* output;
    int afterMs[4];
  } rows[] = {
      {{"kmz", dir.File("big.adi")}, "big.kmz", {30, 120, 250, 400}},
      {{"plot", dir.File("big.adi"), "--width", "6000", "--image", dir.File("big.png")},
       "big.png",
       {60, 150, 250, 350}},
  };
  int signals = 0;
  for (const Row& row : rows) {
    for (int i = 0; i < 4; ++i) {
      constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
      const int sig = kSignals[(i + signals) % 3];
      SCOPED_TRACE(std::string(row.output) + ": signal " + std::to_string(sig) + " after " +
                   std::to_string(row.afterMs[i]) + " ms");
      WriteFileBytes(dir.File(row.output), "the earlier output");
      const Fingerprint before = FingerprintOf(dir.Path());
      CliOptions options;
      options.signal = sig;
      options.signalAfterMs = row.afterMs[i];
      const CliResult r = RunCli(row.args, options);
      EXPECT_TRUE(r.finished);
      EXPECT_EQ(TempFilesIn(dir.Path()), "");
      if (r.signal == 0) {  // done before the signal came
        EXPECT_EQ(r.status, 0) << r.err;
        continue;
      }
      ++signals;
      EXPECT_EQ(r.signal, sig) << "the status does not say it was interrupted";
      const std::string changes = Changes(before, FingerprintOf(dir.Path()));
      // A signal that lands after the output's rename, while the program is ending, finds the work done:
      // the output is then the whole new file, never a part of one.
      if (changes == "~" + std::string(row.output) + " ") {
        EXPECT_TRUE(IsWholeOutput(dir.File(row.output))) << "a partial " << row.output;
        continue;
      }
      EXPECT_EQ(changes, "");
    }
  }
  EXPECT_GE(signals, 4) << "too few runs were stopped to show anything";
}

// Every other signal whose default action ends the program, sent during an export of a big log (and SIGXCPU
// from a processor-time limit): the program ends by it and leaves no temporary file, the earlier archive
// whole.
TEST_F(BadInputTest, EverySignalThatEndsTheProgramRemovesItsTemporaryFiles) {
  TempDir dir;
  WriteFileBytes(dir.File("big.adi"), LargeLog(300000));
  struct Row {
    int sig;
    int afterMs;
    std::optional<rlim_t> cpuSeconds;
  } rows[] = {
      {SIGQUIT, 200, std::nullopt}, {SIGUSR1, 300, std::nullopt},   {SIGALRM, 400, std::nullopt},
      {SIGUSR2, 250, std::nullopt}, {SIGVTALRM, 350, std::nullopt}, {SIGRTMIN + 3, 300, std::nullopt},
      {SIGXCPU, 0, rlim_t{1}},
  };
  int stopped = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("signal " + std::to_string(row.sig));
    WriteFileBytes(dir.File("big.kmz"), "the earlier archive");
    const Fingerprint before = FingerprintOf(dir.Path());
    CliOptions options;
    options.signal = row.cpuSeconds ? 0 : row.sig;
    options.signalAfterMs = row.afterMs;
    options.cpuSeconds = row.cpuSeconds;
    const CliResult r = RunCli({"kmz", dir.File("big.adi")}, options);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(TempFilesIn(dir.Path()), "");
    if (r.signal == 0) {  // done before the signal came
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    ++stopped;
    EXPECT_EQ(r.signal, row.sig) << "the status does not say it was interrupted";
    const std::string changes = Changes(before, FingerprintOf(dir.Path()));
    if (changes == "~big.kmz ") {
      EXPECT_TRUE(IsWholeOutput(dir.File("big.kmz"))) << "a partial big.kmz";
      continue;
    }
    EXPECT_EQ(changes, "");
  }
  EXPECT_GE(stopped, 4) << "too few runs were stopped to show anything";
}

// The writer of big PNG pictures under an address-space limit: it starts the threads there is room for (one,
// the calling thread, at the least), so the picture is written where it fits; where it does not, the message
// of the other pictures, never an abort from a worker.
TEST_F(BadInputTest, BigPngPicturesAreWrittenOnFewerThreadsWhenMemoryIsShort) {
  if (!kMemoryLimitsWork) GTEST_SKIP() << "built with AddressSanitizer: address-space limits do not apply";
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  struct Row {
    std::vector<std::string> args;
    rlim_t megabytes;
    const char* written;  // the picture made, or null: the message below instead
    const char* message;
  } rows[] = {
      {{"basemap", "--out", dir.File("bm.png"), "--width", "8000"}, 600, "bm.png", ""},
      {{"plot", dir.File("log.adi"), "--image", dir.File("big.png"), "--width", "16000"},
       2000,
       "big.png",
       ""},
      {{"basemap", "--out", dir.File("small.png"), "--width", "8000"},
       250,
       nullptr,
       "Not enough memory to draw the map of 8000 x 8000 pixels"},
      {{"basemap", "--out", dir.File("small.svg"), "--width", "8000"},
       450,
       nullptr,
       "Not enough memory to draw the map of 8000 x 8000 pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args[2] + " under " + std::to_string(row.megabytes) + " MB");
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli(row.args, MemoryLimit(row.megabytes << 20));
    ExpectEndedByItself(r);
    EXPECT_EQ(TempFilesIn(dir.Path()), "");
    if (row.written) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(IsWholeOutput(dir.File(row.written))) << r.err;
      fs::remove(dir.File(row.written));
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, row.message)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
  }
}

// Distances and bearings of a few kilometres are the great circle's, not what single precision leaves of
// them; the map's X and Y carry no more decimals than they hold.
TEST_F(BadInputTest, LocateGivesTrueShortDistancesAndOnlyTheDecimalsItHas) {
  const CliResult r =
      RunCli({"locate", "--home", "42,-71", "--long-path", "42,-71.012", "42,-71.02", "-30,100"});
  ExpectEndedByItself(r);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> lines;
  std::size_t at = 0;
  while (at < r.out.size()) {
    const std::size_t end = r.out.find('\n', at);
    std::vector<std::string> fields;
    std::string line = r.out.substr(at, end - at), field;
    for (char c : line + " ")
      if (c == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    lines.push_back(fields);
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // Worked out on the 6371.29 km sphere in double precision.
  EXPECT_EQ(lines[0][2], "0.9917") << r.out;
  EXPECT_EQ(lines[0][3], "270.0040") << r.out;
  EXPECT_EQ(lines[1][2], "1.6528") << r.out;
  EXPECT_EQ(lines[1][3], "270.0067") << r.out;
  EXPECT_EQ(lines[1][5], "90.0067") << r.out;  // the long path leaves the other way
  const auto decimals = [](const std::string& n) { return n.size() - n.find('.') - 1; };
  for (const auto& line : lines) {
    ASSERT_EQ(line.size(), 6u) << r.out;
    for (int i : {2, 3, 4, 5}) EXPECT_EQ(decimals(line[i]), 4u) << line[i];
  }
  // Thousands of kilometres from home a single-precision position holds 2 or 3 decimals.
  EXPECT_EQ(decimals(lines[0][0]), 4u) << r.out;
  EXPECT_LE(decimals(lines[2][0]), 3u) << r.out;
  EXPECT_LE(decimals(lines[2][1]), 3u) << r.out;
}

// The smaller refusals and notes: each command names an unusable settings file as the settings file, an
// option that does nothing says so, numbers on the command line take no blanks, a leap second is no time.
TEST_F(BadInputTest, SmallerItemsAreRefusedOrSaidAlike) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), SmallLog());
  fs::create_directory(dir.Path() / "S");
  struct Row {
    std::vector<std::string> args;
    int status;
    const char* stderrHas;
  } rows[] = {
      {{"basemap", "--settings", dir.File("S"), "--out", dir.File("b.bmp")},
       1,
       "cannot read the settings file \"" /* folder */},
      {{"basemap", "--settings", "/dev/zero", "--out", dir.File("b.bmp")},
       1,
       "basemap: cannot read the settings file \"/dev/zero\": not a regular file"},
      {{"kmz", dir.File("log.adi"), "--settings", dir.File("S")}, 1, "kmz: cannot read the settings file \""},
      {{"plot", dir.File("log.adi"), "--settings", dir.File("S")},
       1,
       "plot: cannot read the settings file \""},
      {{"plot", dir.File("log.adi"), "--image", dir.File("m.png"), "--page", "a3"},
       0,
       "--page ignored for \""},
      {{"basemap", "--out", dir.File("b.svg"), "--width", "300", "--orientation", "portrait"},
       0,
       "--orientation ignored for \""},
      {{"live", "--seconds", "1", "--port", " 5"}, 2, "--port takes a port number"},
      {{"live", "--seconds", " 1"}, 2, "--seconds takes a whole number"},
      {{"sun", "--time", "2016-12-31T23:59:60Z"}, 2, "The date or time does not exist."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.args[1] + " " + row.args[2]);
    const Fingerprint before = FingerprintOf(dir.Path());
    const CliResult r = RunCli(row.args);
    ExpectEndedByItself(r);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_TRUE(Contains(r.err, row.stderrHas)) << r.err;
    if (row.status != 0) {
      EXPECT_EQ(Changes(before, FingerprintOf(dir.Path())), "");
    }
    fs::remove(dir.File("m.png"));
    fs::remove(dir.File("b.svg"));
  }
}

// A call with a tab or "|" cannot split the columns of the list files: sources.txt's tab, the class lists'
// "|" (the reader joins the lines of a value with a blank, so no call holds a line end). The unplaced list
// has no columns and keeps the calls as they are.
TEST_F(BadInputTest, CallsCannotBreakTheColumnsOfTheListFiles) {
  TempDir dir;
  std::string log = "<EOH>\r\n";
  log += Record("K1\tTAB", "10.5", "20.5") + Record("K1|BAR", "11.5", "21.5") +
         Record("K1\r\nLF", "12.5", "22.5");
  log += Record("N0\tPOS|X", "", "");
  WriteFileBytes(dir.File("log.adi"), log);
  const CliResult r = RunCli({"plot", dir.File("log.adi"), "--lists", dir.File("L")});
  ExpectEndedByItself(r);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(dir.File("L/sources.txt")),
            "K1?TAB\tlogger32\nK1?BAR\tlogger32\nK1 LF\tlogger32\n");
  EXPECT_EQ(ReadFileBytes(dir.File("L/notplotted.txt")), "N0\tPOS|X\n");
  const std::string worked = ReadFileBytes(dir.File("L/worked.txt"));
  EXPECT_EQ(std::count(worked.begin(), worked.end(), '\n'), 3) << worked;
  EXPECT_EQ(std::count(worked.begin(), worked.end(), '|'), 6) << worked;
  EXPECT_NE(worked.find("K1?BAR "), std::string::npos) << worked;
  EXPECT_EQ(worked.substr(0, 7), "K1\tTAB ") << worked;
}

}  // namespace
}  // namespace tolvane::badinput
