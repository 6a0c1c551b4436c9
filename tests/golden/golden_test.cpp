// Golden outputs: what tolvane-cli and a headless session give for the logs and settings files of the
// repository and a few generated ones, with positions from the Logger32 fields only, kept as digests in
// expected/. Reshaping the code must leave every one
// of them as it is. A change that alters an output on purpose records the expectations again in the same
// commit (TOLVANE_GOLDEN_RECORD=1 ctest -R Golden) and says in its message which outputs changed and why.
//
// On a mismatch the outputs of the run stay in golden-actual/ of the build folder, one file an output, so
// that they can be compared with those of a build that still passes.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "loginput/QsoClass.h"
#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/CliSession.h"
#include "shell/LogCommands.h"
#include "shell/StartUp.h"
#include "shell/ViewCommands.h"
#include "tests/badinput/BadInput.h"
#include "testsupport/TempDir.h"

namespace tolvane::golden {
namespace {

namespace fs = std::filesystem;
using badinput::CliResult;
using badinput::Field;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Runs the program over many logs, settings files and homes and holds each result to the bytes
// recorded for it. A test adds its results by name to an Outputs object and ends with Check, which
// compares sizes and digests or records them. The command tests start tolvane-cli as a process
// from a ProgramFolder made for the test; the last two drive a Session inside this process with a
// HeadlessToolkit. Time stamps in a KMZ and temporary paths in a settings file are overwritten
// before they are added, as they would differ on each run. TOLVANE_SOURCE_DIR must name the
// repository, where samples and expectations are read.
fs::path SourceDir() {
  const char* dir = std::getenv("TOLVANE_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

// fromRawData wraps the bytes without copying them, so they must stay alive until the hash is
// done; the parameter does.
std::string Digest(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// The outputs of one golden test, by name, compared with (or recorded as) expected/NAME.txt.
class Outputs {
 public:
  explicit Outputs(std::string testName) : name_(std::move(testName)) {}

  // Keeps the bytes and not just their digest, because a failing Check writes them out. On a
  // repeated name the ASSERT leaves only Add: the first bytes stay, the test goes on and is marked
  // as failed.
  void Add(const std::string& output, const std::string& bytes) {
    ASSERT_FALSE(outputs_.count(output)) << "two outputs named " << output;
    outputs_[output] = bytes;
  }

  // Call it once, after the last Add: an output added later is neither compared nor recorded.
  void Check() const {
    std::string table;
    // The map is walked in name order, so the table does not depend on the order of the Add calls
    // and can be compared as one text.
    for (const auto& [output, bytes] : outputs_)
      table += output + "\t" + std::to_string(bytes.size()) + "\t" + Digest(bytes) + "\n";
    const fs::path expectedFile = SourceDir() / "tests" / "golden" / "expected" / (name_ + ".txt");
    // Only the presence of the variable counts, so even the value 0 records. A recording run
    // compares nothing.
    if (std::getenv("TOLVANE_GOLDEN_RECORD")) {
      fs::create_directories(expectedFile.parent_path());
      WriteFileBytes(expectedFile.string(), table);
      return;
    }
    const std::string expected = ReadFileBytes(expectedFile.string());
    // Stops here so that a test without recorded expectations says so, instead of listing each of
    // its outputs as new.
    ASSERT_FALSE(expected.empty()) << "no expectations in " << expectedFile;
    if (expected == table) return;

    const fs::path actual = fs::current_path() / "golden-actual" / name_;
    std::error_code ec;
    // Clears what an earlier failure left, or its files would mix with those of this run. With ec
    // given, a folder that is not there does not throw.
    fs::remove_all(actual, ec);
    fs::create_directories(actual, ec);
    for (const auto& [output, bytes] : outputs_) {
      std::string file = output;
      // The slashes in output names would ask for folders that do not exist: sample/stdout is
      // written as sample_stdout.
      std::replace(file.begin(), file.end(), '/', '_');
      WriteFileBytes((actual / file).string(), bytes);
    }
    std::map<std::string, std::string> want;
    std::size_t at = 0;
    // Maps each name, the text before the first tab, to its whole line. A last line without a
    // newline is still taken: end is npos, substr runs to the end of the text, and `at` becomes
    // the size, which ends the loop.
    while (at < expected.size()) {
      const std::size_t end = expected.find('\n', at);
      const std::string line = expected.substr(at, end - at);
      want[line.substr(0, line.find('\t'))] = line;
      at = end == std::string::npos ? expected.size() : end + 1;
    }
    std::string differences;
    for (const auto& [output, bytes] : outputs_) {
      // Must be put together exactly as the table lines above, less the newline, or each output
      // would be reported as changed.
      const std::string line = output + "\t" + std::to_string(bytes.size()) + "\t" + Digest(bytes);
      const auto it = want.find(output);
      if (it == want.end())
        differences += "  new: " + output + "\n";
      else if (it->second != line)
        differences += "  changed: " + output + "\n";
    }
    // The loop above walks only this run's outputs, so one that is no longer made has to be looked
    // for from the recorded side.
    for (const auto& [output, line] : want)
      if (!outputs_.count(output)) differences += "  gone: " + output + "\n";
    ADD_FAILURE() << "outputs differ from " << expectedFile << " (this run's outputs are in " << actual
                  << "):\n"
                  << differences;
  }

 private:
  std::string name_;
  std::map<std::string, std::string> outputs_;
};

// Low byte first, as zip headers store numbers. Without the casts a byte from 0x80 up could be
// sign-extended: F2 34 must give 0x34F2, not 0xFFF2. The caller makes sure that both bytes are
// inside s.
std::uint16_t Get16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                            << 8);
}
// The bytes 50 4B 03 04 give 0x4B50 and 0x0403, together 0x04034b50, the signature OpenZip looks
// for.
std::uint32_t Get32(const std::string& s, std::size_t at) {
  return Get16(s, at) | Get16(s, at + 2) << 16;
}

// `size` must be the full inflated size, as the buffer does not grow. A failure gives a marker
// text in place of the bytes, so it shows up as a changed output.
std::string Inflate(const std::string& deflated, std::size_t size) {
  std::string out(size, '\0');
  z_stream z{};
  // Negative window bits mean raw deflate data: a zip member has no zlib header or checksum around
  // it.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "<inflate failed>";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // With Z_FINISH the whole stream has to fit in one call; Z_STREAM_END is the only result that
  // says it did.
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "<inflate failed>";
}

// A KMZ with the time stamps of its headers zeroed (they are the members' modification times), and each
// member's inflated bytes.
struct OpenedZip {
  std::string normalised;
  std::vector<std::pair<std::string, std::string>> members;
};
// Walks the local headers with their data, then the central directory behind them, each loop
// ending at the first signature that is not its own. It works on its own copy, since it changes
// the stamps in place. The sizes are read from the local headers, so they must be filled in there
// and not only behind the data.
OpenedZip OpenZip(std::string zip) {
  OpenedZip opened;
  std::size_t at = 0;
  // 30 bytes is the fixed part of a local header. Testing the length first covers Get32 here and
  // the reads at fixed offsets below.
  while (at + 30 <= zip.size() && Get32(zip, at) == 0x04034b50) {
    const std::uint32_t compressed = Get32(zip, at + 18), size = Get32(zip, at + 22);
    const std::uint16_t nameLength = Get16(zip, at + 26), extraLength = Get16(zip, at + 28);
    // Time and date, two bytes each. Four bytes replace four, so the offsets that follow stay
    // right.
    zip.replace(at + 10, 4, 4, '\0');
    const std::size_t data = at + 30 + nameLength + extraLength;
    // A member that claims more data than the file has is left out, and the walk ends there.
    if (data + compressed > zip.size()) break;
    opened.members.emplace_back(zip.substr(at + 30, nameLength), Inflate(zip.substr(data, compressed), size));
    at = data + compressed;
  }
  // The central directory repeats the stamps, at offset 12 of each 46-byte entry, so zeroing the
  // local headers alone would still leave a digest that changes. The step adds name, extra field
  // and comment: an entry with a 7-letter name and nothing else is 53 bytes long.
  while (at + 46 <= zip.size() && Get32(zip, at) == 0x02014b50) {
    zip.replace(at + 12, 4, 4, '\0');
    at += 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32);
  }
  opened.normalised = std::move(zip);
  return opened;
}

// A program folder of its own: tolvane-cli and the data files of the build, but no saved base map, no
// settings file and no field list, whatever other runs left in the build's program folder.
struct ProgramFolder {
  // copy_file throws when a file is missing, so an incomplete build is reported here and not as a
  // set of changed outputs.
  ProgramFolder() {
    const fs::path bin = badinput::ProgramFolder();
    for (const char* name : {"tolvane-cli", "Mapper.pnt", "paintma.txt", "Relief.jpg", "Google_Confirmed.png",
                             "Google_Worked.png", "Google_Heard.png"})
      fs::copy_file(bin / name, dir.Path() / name);
  }
  // Changes the environment of the whole test process for the length of the call, so two calls
  // must not overlap.
  CliResult Run(std::vector<std::string> args) const {
    // RunCli starts the program of TOLVANE_BIN_DIR; this folder's copy is started through it.
    const std::string saved = std::getenv("TOLVANE_BIN_DIR") ? std::getenv("TOLVANE_BIN_DIR") : "";
    // The old value was copied into a string first, because the pointer from getenv may no longer
    // hold it after this call.
    setenv("TOLVANE_BIN_DIR", dir.Path().c_str(), 1);
    badinput::CliOptions options;
    options.timeLimitSeconds = 300;
    CliResult r = badinput::RunCli(args, options);
    setenv("TOLVANE_BIN_DIR", saved.c_str(), 1);
    return r;
  }
  TempDir dir;
};

// Kept as an output of its own, so that a crash or a timeout shows as such. A run that succeeds
// gives "finished 1 signal 0 status 0".
std::string Status(const CliResult& r) {
  return "finished " + std::to_string(r.finished) + " signal " + std::to_string(r.signal) + " status " +
         std::to_string(r.status) + "\n";
}

// ---- The logs and settings files

struct NamedFile {
  // Becomes part of file names and output names, so it must be unique in its list, and renaming it
  // turns recorded outputs into "gone" and "new" ones.
  std::string name;
  std::string bytes;
};

// Records that test the rules at their edges: classes, filters, coordinates that are odd, missing or out of
// range, several records on a line, a byte-order mark, fields in lower case, tabs and LF line ends.
std::string EdgeLog() {
  // An empty lat or lon leaves its field out altogether, as for K1AK, while CALL, BAND and MODE
  // are written even when empty.
  auto record = [](const std::string& call, const std::string& band, const std::string& mode,
                   const std::string& lat, const std::string& lon, const std::string& extra = "") {
    std::string r = Field("CALL", call) + Field("BAND", band) + Field("MODE", mode) + extra;
    if (!lat.empty()) r += Field("APP_LOGGER32_LAT", lat);
    if (!lon.empty()) r += Field("APP_LOGGER32_LNG", lon);
    return r + "<EOR>";
  };
  std::string log = "Edge cases\r\n<EOH>\r\n";
  log += record("K1AA", "20M", "SSB", "42.5", "71.25", Field("QSL_RCVD", "Y")) + "\r\n";
  log += record("K1AB", "20M", "CW", "-33.9", "-151.2", Field("EQSL_QSL_RCVD", " Y ")) + "\r\n";
  log += record("K1AC=", "40M", "FT8", "35.7", "-139.7", Field("LOTW_QSL_RCVD", "Y")) + "\r\n";
  // In exponent form both are 100, too much for a latitude but a possible longitude.
  log += record("K1AD", "20m", "ssb", "1e2", "1e2") + "\r\n";
  log += record("K1AE", "15M", "RTTY", "-1e30", "45") + "\r\n";
  log += record("K1AF", "15M", "RTTY", "45N", "10W") + "\r\n";
  // Both coordinates are zero here and only the latitude in the next record, so a rule for "0, 0"
  // and a rule for "any zero" give different results.
  log += record("K1AG", "10M", "CW", "0.0", "0.0") + "\r\n";
  log += record("K1AH", "10M", "CW", "0", "12.5") + "\r\n";
  // One degree past the pole; the next record stays just inside the limits, with a longitude of
  // exactly 180.
  log += record("K1AI", "10M", "CW", "91", "12.5") + "\r\n";
  log += record("K1AJ", "10M", "CW", "-89.99", "180") + "\r\n";
  log += record("K1AK", "6M", "FM", "", "12.5") + "\r\n";
  log += record("K1AL", "2M", "SSB", " 51.5 ", " 0.12 ", Field("IOTA", "EU-005")) + "\r\n";
  log += record("K1AM", "20M", "SSB", "-42.883", "-147.33", Field("IOTA", "OC-001")) + "\r\n";
  // Common number parsers accept both words. Comparisons such as nan > 90 are false, so a test for
  // "too large or too small" alone lets nan through.
  log += record("K1AN", "20M", "SSB", "nan", "inf") + "\r\n";
  // With decimal commas, a parser that stops at the first odd character reads 12 and 3, and one
  // that wants the whole text refuses both.
  log += record("K1AO", "20M", "SSB", "12,5", "3,25") + "\r\n";
  log += record("K1AP", "20M", "SSB", "40.7", "74.0") + " " + record("K1AQ", "20M", "SSB", "48.85", "-2.35") +
         "\r\n";
  log += "<call:4>K1AR <band:3>20M <mode:3>SSB <app_logger32_lat:4>64.1 <app_logger32_lng:4>21.9 <eor>\n";
  log +=
      "<CALL:4>K1AS\t<BAND:3>20M\t<MODE:2>CW\n<APP_LOGGER32_LAT:5>-22.9\n<APP_LOGGER32_LNG:4>43.2\n<EOR>\n";
  log += record("K1AT", "160M", "AM", "19.4", "99.1", Field("COUNTRY", "Mexico")) + "\r\n";
  log += record("", "20M", "SSB", "10", "10") + "\r\n";
  log += "<CALL:4>K1AU <BAND:3>20M <MODE:3>SSB <APP_LOGGER32_LAT:4>10.5";  // no end of record
  return log;
}

// A file added to either corpus folder becomes a log here, and the tests that walk all logs then
// fail until their expectations are recorded again.
std::vector<NamedFile> Logs(const fs::path& scratch) {
  std::vector<NamedFile> logs;
  logs.push_back({"sample", ReadFileBytes((SourceDir() / "data" / "samples" / "sample.adi").string())});
  for (const char* folder : {"adif", "adif_reader"}) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(SourceDir() / "fuzz" / "corpus" / folder))
      files.push_back(e.path());
    // A folder is listed in no fixed order; sorted, the logs run in the same sequence everywhere,
    // which counts because the runs of a test share one program folder.
    std::sort(files.begin(), files.end());
    // The stem drops the extension, so two files that differ only there would get the same name
    // and fail in Outputs::Add.
    for (const fs::path& f : files)
      logs.push_back({std::string(folder) + "-" + f.stem().string(), ReadFileBytes(f.string())});
  }
  logs.push_back({"small", badinput::SmallLog(60)});
  logs.push_back({"edge", EdgeLog()});
  // The 7 skips the end-of-header mark and its CRLF, so the byte-order mark stands directly before
  // the first field of the first record.
  logs.push_back({"bom-edge", "\xEF\xBB\xBF" + EdgeLog().substr(EdgeLog().find("<EOH>") + 7)});
  for (const auto& [records, placed] : {std::pair{3000, 0.6}, std::pair{1500, 0.95}}) {
    // Both rounds use this path, so each log is read into memory before the next overwrites it.
    // The digests hold only while GenerateBenchLog gives the same bytes for the same arguments.
    const std::string path = (scratch / "generated.adi").string();
    GenerateBenchLog(path, records, placed);
    logs.push_back({"generated-" + std::to_string(records), ReadFileBytes(path)});
  }
  return logs;
}

std::string SampleIni() {
  return ReadFileBytes((SourceDir() / "data" / "samples" / "sample.ini").string());
}

// Settings files: the repository's, and variants of the sample's that change filters, markers, lines,
// decorations, colours, the relief and the home.
std::vector<NamedFile> SettingsFiles() {
  // Begins with a section header, so it can follow any text that ends with a full line. If the
  // sample already has that section, the file holds it twice.
  const std::string filters =
      "[GCMapOptions]\r\nBand0=0\r\nBand7=1\r\nBand9=1\r\nMode0=0\r\nMode1=1\r\nMode2=1\r\nMarker=Small\r\n"
      "Line=3\r\nShowComp=False\r\nShowMe=False\r\n"
      "[MCMapOptions]\r\nBand0=0\r\nBand7=1\r\nMode0=0\r\nMode3=1\r\nIOTA0=0\r\nIOTA5=1\r\nIOTA6=1\r\n"
      "Marker=Medium\r\n"
      "[GoogleMapOptions]\r\nBand0=0\r\nBand7=1\r\nMode0=0\r\nMode1=1\r\nMarker=Small\r\nCall=0\r\n";
  const std::string decorations =
      "[GCMapOptions]\r\nShowComp=True\r\n15Deg=False\r\n45Deg=True\r\nCompBold=True\r\nCompNorm="
      "False\r\nMeridian=True\r\n"
      "ConfirmedColor=16776960\r\nWorkedColor=16711935\r\nHeardColor=65280\r\nQTHColor=255\r\n"
      "OutlineColor=8421504\r\nMeridianColor=0\r\n"
      "[MCMapOptions]\r\nMeridian=True\r\nShowMe=False\r\nConfirmedColor=12345\r\n";
  const std::string relief = "[GCMapOptions]\r\nTopo=True\r\n[MCMapOptions]\r\nTopo=True\r\n";
  // Gives a home and a call and nothing more, so the sample's other settings play no part in these
  // variants. Sydney opens [Globals] a second time to add Display.
  const auto home = [](const char* lat, const char* lon) {
    return std::string("[Globals]\r\nMyCall=K1GLD\r\nLatitude=") + lat + "\r\nLongitude=" + lon + "\r\n";
  };
  return {
      {"empty", ""},
      {"sample", SampleIni()},
      {"typical", ReadFileBytes((SourceDir() / "fuzz" / "corpus" / "settings" / "typical.ini").string())},
      {"odd_lines", ReadFileBytes((SourceDir() / "fuzz" / "corpus" / "settings" / "odd_lines.ini").string())},
      {"filters", SampleIni() + filters},
      {"decorations", SampleIni() + decorations},
      {"relief-tokyo", home("35.6762", "139.6503") + relief},
      {"south-pole", home("-89.5", "10")},
      {"sydney", home("-33.8688", "151.2093") + "[Globals]\r\nDisplay=Miller\r\n"},
  };
}

class GoldenTest : public ::testing::Test {
 protected:
  // Also the name of the expectation file, so a renamed test finds no expectations until that file
  // is renamed with it.
  std::string TestName() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // One copy serves all runs of a test, so what a run leaves there is seen by the next; the next
  // test starts with a new one.
  ProgramFolder program;
  TempDir work;
};

// The plot of a log: the summary, the messages and exit status, the four list files, the picture.
void AddPlot(Outputs& outputs, const ProgramFolder& program, const fs::path& work, const std::string& key,
             const fs::path& log, const fs::path& settings, const char* projection) {
  // The key names the folder, the picture and the outputs, so each call within a test needs its
  // own.
  const fs::path lists = work / ("lists-" + key);
  const fs::path image = work / ("map-" + key + ".bmp");
  std::vector<std::string> args{"plot",         log.string(),   "--settings",  settings.string(),
                                "--projection", projection,     "--image",     image.string(),
                                "--lists",      lists.string(), "--positions", "logger32"};
  // A settings file without a home gives the map centred at 0, 0 as ever; said so, it gives no notice. (A
  // home that is no place is refused as before; start-up completes a missing coordinate with 0.)
  IniFile ini(settings.string(), IniFile::Mode::MemoryOnly);
  // Completes the copy opened as MemoryOnly, not the file the program will read. With Latitude=10
  // and no Longitude, the check below sees 10, 0.
  for (const char* key : {"Latitude", "Longitude"})
    if (ini.ReadIniString("Globals", key, "").empty()) ini.WriteIniString("Globals", key, "0");
  // A home that is no place gets no --home, which would otherwise hide the refusal that is to be
  // recorded.
  if (HomeInSettingsIsUsable(ini) && !SettingsHaveHome(ini)) args.insert(args.end(), {"--home", "0,0"});
  const CliResult r = program.Run(args);
  // Nothing is asserted about the status: a refusal is recorded like any other result.
  outputs.Add(key + "/status", Status(r));
  outputs.Add(key + "/stdout", r.out);
  outputs.Add(key + "/stderr", r.err);
  for (const char* list : {"confirmed.txt", "worked.txt", "heard.txt", "notplotted.txt"})
    outputs.Add(key + "/" + list, ReadFileBytes((lists / list).string()));
  outputs.Add(key + "/image", ReadFileBytes(image.string()));
}

TEST_F(GoldenTest, PlotEveryLogWithTheSampleAndFilterSettings) {
  Outputs outputs(TestName());
  const auto settings = SettingsFiles();
  for (const NamedFile& s : settings) {
    if (s.name != "sample" && s.name != "filters") continue;
    WriteFileBytes(work.File(s.name + ".ini"), s.bytes);
  }
  // Each log gives four runs, two settings files by two projections, and AddPlot adds eight
  // outputs for each.
  for (const NamedFile& log : Logs(work.Path())) {
    WriteFileBytes(work.File(log.name + ".adi"), log.bytes);
    for (const char* s : {"sample", "filters"})
      for (const char* projection : {"azimuthal", "miller"})
        AddPlot(outputs, program, work.Path(), log.name + "-" + s + "-" + projection,
                work.Path() / (log.name + ".adi"), work.Path() / (std::string(s) + ".ini"), projection);
  }
  // Read once, after the last plot: it is the state the whole sequence leaves in the shared
  // folder, so the order of the runs can matter to it.
  outputs.Add("TLADIF.txt", ReadFileBytes(program.dir.File("TLADIF.txt")));
  outputs.Check();
}

TEST_F(GoldenTest, PlotTheSampleAndEdgeLogsWithEverySettingsFile) {
  Outputs outputs(TestName());
  const auto logs = Logs(work.Path());
  for (const NamedFile& log : logs)
    if (log.name == "sample" || log.name == "edge") WriteFileBytes(work.File(log.name + ".adi"), log.bytes);
  // Seven of the nine settings files remain, and with two logs and two projections that makes 28
  // runs.
  for (const NamedFile& s : SettingsFiles()) {
    if (s.name == "sample" || s.name == "filters") continue;  // in the test above
    WriteFileBytes(work.File(s.name + ".ini"), s.bytes);
    for (const char* log : {"sample", "edge"})
      for (const char* projection : {"azimuthal", "miller"})
        AddPlot(outputs, program, work.Path(), std::string(log) + "-" + s.name + "-" + projection,
                work.Path() / (std::string(log) + ".adi"), work.Path() / (s.name + ".ini"), projection);
  }
  outputs.Check();
}

// The Google Earth export: the summary, messages, what is left beside the log, the KMZ with its time stamps
// zeroed, and each member of it.
TEST_F(GoldenTest, ExportEveryLogWithEachGoogleOptionSet) {
  Outputs outputs(TestName());
  const auto settings = SettingsFiles();
  for (const NamedFile& s : settings)
    if (s.name == "sample" || s.name == "filters" || s.name == "empty")
      WriteFileBytes(work.File(s.name + ".ini"), s.bytes);
  for (const NamedFile& log : Logs(work.Path())) {
    for (const char* s : {"sample", "filters", "empty"}) {
      const std::string key = log.name + "-" + s;
      // A folder for each pair, holding only the log at first, so the listing below shows exactly
      // what the export added or left behind.
      const fs::path folder = work.Path() / key;
      fs::create_directories(folder);
      WriteFileBytes((folder / (log.name + ".adi")).string(), log.bytes);
      const CliResult r = program.Run({"kmz", (folder / (log.name + ".adi")).string(), "--settings",
                                       work.File(std::string(s) + ".ini"), "--positions", "logger32"});
      outputs.Add(key + "/status", Status(r));
      outputs.Add(key + "/stdout", r.out);
      outputs.Add(key + "/stderr", r.err);
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
      std::sort(left.begin(), left.end());
      std::string listing;
      for (const std::string& name : left) listing += name + "\n";
      outputs.Add(key + "/folder", listing);
      const fs::path kmz = folder / (log.name + ".kmz");
      // Without a KMZ there is nothing to open; the status, the messages and the listing already
      // tell that none was made.
      if (!fs::exists(kmz)) continue;
      const OpenedZip zip = OpenZip(ReadFileBytes(kmz.string()));
      outputs.Add(key + "/kmz", zip.normalised);
      // A changed digest of the whole KMZ does not say where the change is; the members added one
      // by one do.
      for (const auto& [name, bytes] : zip.members) outputs.Add(key + "/member/" + name, bytes);
    }
  }
  outputs.Check();
}

TEST_F(GoldenTest, BaseMapsOfBothProjectionsFromSeveralHomes) {
  Outputs outputs(TestName());
  WriteFileBytes(work.File("sample.ini"), SampleIni());
  WriteFileBytes(work.File("relief.ini"), SampleIni() + "[GCMapOptions]\r\nTopo=True\r\n");
  // The same text serves as argument, file name and output name, so rewriting 0,0 as 0.0,0.0 would
  // count as a new output.
  const char* homes[] = {"42.3601,-71.0589", "35.6762,139.6503", "-89.5,10", "-33.8688,151.2093", "0,0",
                         "64.1466,-21.9426", "89.9,-45"};
  for (const char* projection : {"azimuthal", "miller"})
    for (const char* home : homes) {
      const std::string key = std::string(projection) + "-" + home;
      const fs::path out = work.Path() / (key + ".bmp");
      const CliResult r = program.Run({"basemap", "--out", out.string(), "--settings",
                                       work.File("sample.ini"), "--projection", projection, "--home", home});
      outputs.Add(key + "/status", Status(r));
      outputs.Add(key + "/stderr", r.err);
      outputs.Add(key + "/image", ReadFileBytes(out.string()));
    }
  for (const char* projection : {"azimuthal", "miller"})
    for (const char* home : {"42.3601,-71.0589", "-89.5,10"}) {
      // These two homes were already drawn above; without the prefix the names would clash in
      // Outputs::Add.
      const std::string key = std::string("relief-") + projection + "-" + home;
      const fs::path out = work.Path() / (key + ".bmp");
      const CliResult r =
          program.Run({"basemap", "--out", out.string(), "--settings", work.File("relief.ini"),
                       "--projection", projection, "--home", home, "--topo"});
      outputs.Add(key + "/status", Status(r));
      outputs.Add(key + "/stderr", r.err);
      outputs.Add(key + "/image", ReadFileBytes(out.string()));
    }
  outputs.Check();
}

TEST_F(GoldenTest, LocateOnBothProjections) {
  Outputs outputs(TestName());
  std::vector<std::string> points;
  // 13 latitudes by 19 longitudes are 247 points. Both poles come with each longitude, and -180
  // and 180 name the same meridian.
  for (int lat = -90; lat <= 90; lat += 15)
    for (int lon = -180; lon <= 180; lon += 20)
      points.push_back(std::to_string(lat) + "," + std::to_string(lon));
  // At the exact antipode every direction leads home, so the bearing is undefined there; the next
  // point lies just beside it.
  points.push_back("-42.3601,108.9411");  // the antipode of Boston
  points.push_back("-42.3,108.9");
  for (const char* home : {"42.3601,-71.0589", "-89.5,10", "0,180"})
    for (const char* projection : {"azimuthal", "miller"}) {
      // All 249 points go into one run, so six runs cover each pair of home and projection.
      std::vector<std::string> args{"locate", "--home", home, "--projection", projection};
      args.insert(args.end(), points.begin(), points.end());
      const CliResult r = program.Run(args);
      const std::string key = std::string(projection) + "-" + home;
      outputs.Add(key + "/status", Status(r));
      outputs.Add(key + "/stdout", r.out);
      outputs.Add(key + "/stderr", r.err);
    }
  outputs.Check();
}

// ---- Inside the engine: PlotPoints, the messages, and the settings file after a session

std::string PlotPointsText(const Session& session) {
  std::string text;
  char line[256];
  for (const PlotPoint& p : session.plot.PlotPoints()) {
    // Six decimals are kept, so a smaller shift goes unnoticed. snprintf stops at the end of the
    // buffer, which is why the call and country, of any length, are appended outside it.
    std::snprintf(line, sizeof line, "%.6f %.6f %c %.6f %.6f %d ", p.Y, p.X, ClassLetter(p.Class), p.Latitude,
                  p.Longitude, p.Placed ? 1 : 0);
    text += line;
    text += p.Call;
    text += '|';
    text += p.Country;
    text += '\n';
  }
  return text;
}

std::string MessagesText(const HeadlessToolkit& toolkit) {
  std::string text;
  // The style is written as its number, so reordering that enumeration changes the recorded texts.
  for (const auto& m : toolkit.messages)
    text += "[" + m.title + "|" + std::to_string(static_cast<int>(m.style)) + "] " + m.text + "\n";
  return text;
}

TEST_F(GoldenTest, PlotPointsOfEveryLog) {
  Outputs outputs(TestName());
  const fs::path folder = program.dir.Path();
  WriteFileBytes(work.File("sample.ini"), SampleIni());
  for (const NamedFile& log : Logs(work.Path())) {
    WriteFileBytes(work.File(log.name + ".adi"), log.bytes);
    for (const char* projection : {"azimuthal", "miller"}) {
      std::ostringstream err;
      auto cli = MakeCliSession(folder, work.File("sample.ini"), std::string(projection), err);
      Session& session = cli->session;
      SelectPositionFields(session.positionsFrom, PositionFields::Logger32);
      // The order counts: size, base map, visible map, then the log, each step working on the
      // session state left by the one before.
      session.visibleMap.SetSizePixels(667, PictureHeightFor(session.frame.Facts(), 667));
      // The rounds share one program folder, so no base map is to be saved there for the next
      // round to find.
      BuildBaseMap(session, {.saveToProgramFolder = false, .confirmOverlay = false});
      RefreshVisibleMap(session);
      session.AdifFileName = work.File(log.name + ".adi");
      PlotADIFLog(session);
      const std::string key = log.name + "-" + projection;
      outputs.Add(key + "/PlotPoints", PlotPointsText(session));
      outputs.Add(key + "/messages", err.str() + MessagesText(cli->toolkit));
    }
  }
  outputs.Check();
}

// A headless window session: start-up, a log plotted on both maps, view switches, shut-down; the settings
// file it leaves and every message it showed.
TEST_F(GoldenTest, SettingsFileAfterASession) {
  Outputs outputs(TestName());
  for (const NamedFile& s : SettingsFiles()) {
    if (s.name == "empty") continue;  // a first start asks for the home station: its own tests cover it
    TempDir dir;
    // Each settings file gets a folder of its own, because the session writes to Tolvane.ini and
    // the next one must not start from what it left.
    for (const auto& e : fs::directory_iterator(program.dir.Path()))
      if (e.path().filename() != "tolvane-cli") fs::copy_file(e.path(), dir.Path() / e.path().filename());
    WriteFileBytes(dir.File("Tolvane.ini"), s.bytes);
    WriteFileBytes(dir.File("sample.adi"),
                   ReadFileBytes((SourceDir() / "data" / "samples" / "sample.adi").string()));
    // Outside the block, because the session refers to it until its end and the messages are read
    // after that.
    HeadlessToolkit toolkit;
    {
      // The block ends the session and then the settings object before the file is read back, so
      // anything written as late as their destruction is included.
      IniFile ini(dir.File("Tolvane.ini"));
      Session session(toolkit, ini, dir.Path());
      RunStartUp(session, StartUpWindows{});
      SelectPositionFields(session.positionsFrom, PositionFields::Logger32);  // held, never written
      session.AdifFileName = dir.File("sample.adi");
      LoadAdifLog(session);
      outputs.Add(s.name + "/PlotPoints-start", PlotPointsText(session));
      ToggleHomeMarker(session);
      ToggleMeridians(session);
      TickCompassEvery45Degrees(session);
      ToggleCompass(session);
      // Taken a second time so that a view switch that moves or loses points shows, even when the
      // settings file comes out the same.
      outputs.Add(s.name + "/PlotPoints-after-views", PlotPointsText(session));
      RunShutdown(session, 9000, 7500);
    }
    std::string ini = ReadFileBytes(dir.File("Tolvane.ini"));
    // The log path names this run's temporary folder.
    for (std::size_t at; (at = ini.find(dir.Path().string())) != std::string::npos;)
      ini.replace(at, dir.Path().string().size(), "DIR");
    outputs.Add(s.name + "/Tolvane.ini", ini);
    outputs.Add(s.name + "/messages", MessagesText(toolkit));
  }
  outputs.Check();
}

}  // namespace
}  // namespace tolvane::golden
