// Rows of the bad-input table that go through the engine with a headless toolkit: data files of the program
// folder (coastlines, water seeds, relief pictures), a log that changes while a pass reads it, a settings
// file full of garbage, a map saved where no file can go.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/GoogleExportCommand.h"
#include "shell/SaveMap.h"
#include "shell/Settings.h"
#include "shell/StartUp.h"
#include "tests/badinput/BadInput.h"
#include "testsupport/TempDir.h"

namespace tolvane::badinput {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Pictures and text need a QGuiApplication; one for the whole program.
class GuiEnvironment : public ::testing::Environment {
 public:
  // Leaves an application that already exists alone, because Qt allows one QCoreApplication per
  // process; in that case app_ stays null and TearDown has nothing to destroy.
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    // The last argument 0 keeps a QT_QPA_PLATFORM already set in the environment; only an unset
    // one becomes offscreen. It must come before the constructor, which picks the platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // QGuiApplication keeps a reference to argc and the argv pointer for its whole life, so both are
  // members, and they stand before app_ so that they are destroyed after it.
  int argc_ = 1;
  char name_[16] = "badinput_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};
// googletest takes ownership of the environment and deletes it, so nothing here may delete kGui.
// The initialiser registers it before main runs the tests.
const ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The same seed gives the same bytes on every run, so a failing row can be repeated. Each byte is
// the low 8 bits of one generator value, so zeros, line ends and bytes above 0x7F can all occur.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// A program folder of its own (the shipped data files where a row does not replace them), its settings and a
// headless session on them, on the azimuthal map around Boston.
struct Program {
  // The order matters: the data files and Tolvane.ini are on disk before IniFile and Session are
  // built on the folder, and the projection is chosen before its view options are loaded and the
  // surfaces set up. Rows that break a data file do so after this constructor, so set-up itself
  // runs on the shipped copies.
  explicit Program(bool azimuthal = true) {
    for (const char* name : {"Mapper.pnt", "paintma.txt", "Relief.jpg"}) {
      std::error_code ec;
      // With the error_code overload a failed copy does not throw; the file is then simply absent
      // from the folder.
      fs::copy_file(ProgramFolder() / name, dir.Path() / name, ec);
    }
    WriteFileBytes(dir.File("Tolvane.ini"),
                   std::string("[Globals]\r\nLatitude=42.3601\r\nLongitude=-71.0589\r\nDisplay=") +
                       (azimuthal ? "Azimuthal" : "Miller") + "\r\n");
    settings = std::make_unique<IniFile>(dir.File("Tolvane.ini"));
    session = std::make_unique<Session>(toolkit, *settings, dir.Path());
    LoadSettings(*session);
    WriteDefaultFieldList(dir.Path());
    ShowProjection(*session, azimuthal ? AzimuthalMap() : MillerMap());
    if (azimuthal)
      LoadGCViewOptions(*session);
    else
      LoadMCViewOptions(*session);
    SetUpMapSurfaces(*session);
    LoadBuiltInReliefPicture(*session);
  }
  Session& S() { return *session; }
  // Builds with saving to the program folder and the overlay question both switched off. The build
  // must report success even on broken data files. The result is a deep copy, so it does not
  // change when the canvas is drawn on again.
  QImage Build() {
    BaseMapBuildOptions quiet;
    quiet.saveToProgramFolder = false;
    quiet.confirmOverlay = false;
    EXPECT_TRUE(BuildBaseMap(*session, quiet));
    return session->baseCanvas.Image().copy();
  }
  // Joins the texts of the messages the toolkit recorded, one per line, so an empty string means
  // that none was shown with a text.
  std::string Messages() const {
    std::string all;
    for (const auto& m : toolkit.messages) all += m.text + "\n";
    return all;
  }
  // Members are destroyed in reverse order: the session goes before the settings and toolkit it
  // was built on, and the folder goes last. Keep this order when adding members.
  TempDir dir;
  HeadlessToolkit toolkit;
  std::unique_ptr<IniFile> settings;
  std::unique_ptr<Session> session;
};

class EngineRows : public ::testing::Test {
 protected:
  // Skips rather than fails when the data files are not at hand, since the tests of this fixture
  // start from copies of them.
  void SetUp() override {
    if (ProgramFolder().empty() || !fs::exists(ProgramFolder() / "Mapper.pnt"))
      GTEST_SKIP() << "TOLVANE_BIN_DIR does not name a program folder with the data files";
  }
};

// ---- Coastlines and water seeds

struct DataFileRow {
  const char* name;
  const char* file;
  std::string bytes;
  // The file that must give the same map (the part the program can use), or empty: only no crash and no
  // message.
  std::string sameMapAs;
};

TEST_F(EngineRows, BrokenCoastlineAndSeedFilesBuildAsFarAsTheDataAllows) {
  const std::string pnt = ReadFileBytes((ProgramFolder() / "Mapper.pnt").string()).substr(0, 60000);
  const std::string seeds = ReadFileBytes((ProgramFolder() / "paintma.txt").string());
  // Cuts the seed file after the first line end at or past its middle, so the part ends on a whole
  // line. With 1000 bytes and a newline at 510, it is the first 511 bytes. Without such a newline,
  // npos + 1 wraps to 0 and the part is empty.
  const std::string firstSeeds = seeds.substr(0, seeds.find('\n', seeds.size() / 2) + 1);
  // Two rows name a reference. Five stray bytes after the coastline data must change nothing, and
  // a garbage line in the seeds must give the same map as the seeds before it alone, so the seeds
  // after it must not count.
  const DataFileRow rows[] = {
      {"Mapper.pnt of random bytes", "Mapper.pnt", RandomBytes(60000, 7), ""},
      {"Mapper.pnt of an odd length", "Mapper.pnt", pnt + "\x01\x02\x03\x04\x05", pnt},
      {"an empty Mapper.pnt", "Mapper.pnt", "", ""},
      {"Mapper.pnt of pen codes only", "Mapper.pnt", std::string(6000, '\xff'), ""},
      {"a seed file with a garbage line half-way", "paintma.txt",
       firstSeeds + "garbage, not a seed\r\n" + seeds.substr(firstSeeds.size()), firstSeeds},
      {"a seed file of random bytes", "paintma.txt", RandomBytes(5000, 9), ""},
      {"a seed file with absurd numbers", "paintma.txt", "1e999,5\r\n-nan,3\r\n90,1e308\r\n,\r\n1,2,3\r\n",
       ""},
  };
  for (bool azimuthal : {true, false}) {
    for (const DataFileRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (azimuthal ? " (azimuthal)" : " (Miller)"));
      Program broken(azimuthal);
      // The row's bytes replace the shipped file after set-up, so the build that follows is what
      // meets them.
      WriteFileBytes(broken.dir.File(row.file), row.bytes);
      const QImage got = broken.Build();
      EXPECT_EQ(broken.Messages(), "") << "the file is there: nothing to say";
      EXPECT_EQ(got.size(), QSize(667, 667));
      if (row.sameMapAs.empty()) continue;
      // A second, separate program builds from the usable part alone, with the same projection, so
      // the two images can differ only through the data file.
      Program usable(azimuthal);
      WriteFileBytes(usable.dir.File(row.file), row.sameMapAs);
      EXPECT_TRUE(got == usable.Build()) << "the map differs from the one the usable part gives";
    }
  }
}

// ---- Relief pictures

// A 1-bit Windows bitmap of the given size: small on disk however many pixels it claims.
std::string MonochromeBmp(int width, int height) {
  // Bitmap rows are padded to a multiple of 4 bytes. A width of 1 gives 32 / 32 * 4 = 4 bytes;
  // 20000 gives 20031 / 32 = 625, times 4 = 2500 bytes, so 10000 rows take 25,000,000 bytes.
  const int rowBytes = ((width + 31) / 32) * 4;
  const unsigned pixelBytes = static_cast<unsigned>(rowBytes) * static_cast<unsigned>(height);
  // The pixels start at byte 62, after the 14-byte file header, the 40-byte info header and a
  // palette of two 4-byte colours.
  const unsigned offset = 14 + 40 + 8;
  std::string b;
  // Bitmap fields are little-endian, so the low byte goes first: u32(62) appends 3E 00 00 00. The
  // commas between the calls keep them in order from left to right.
  const auto u16 = [&](unsigned v) {
    b += static_cast<char>(v & 0xFF), b += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  b += "BM";
  u32(offset + pixelBytes), u32(0), u32(offset);
  u32(40), u32(static_cast<unsigned>(width)), u32(static_cast<unsigned>(height)), u16(1), u16(1), u32(0),
      u32(pixelBytes), u32(2835), u32(2835), u32(2), u32(0);
  u32(0x00000000), u32(0x00FFFFFF);
  // 0x55 is 01010101 in binary, so black and white pixels alternate along a row.
  b += std::string(pixelBytes, '\x55');
  return b;
}

struct ReliefRow {
  const char* name;
  const char* fileName;
  std::function<std::string()> bytes;
  QSize accepted;  // the size of the picture taken; empty when it must be refused
};

TEST_F(EngineRows, ReliefPicturesThatCannotBeUsedLeaveTheBuiltInOne) {
  const ReliefRow rows[] = {
      {"a text file named .jpg", "relief.jpg", [] { return std::string("this is not a picture\r\n"); }, {}},
      {"an empty .bmp", "relief.bmp", [] { return std::string(); }, {}},
      {"random bytes named .bmp", "relief.bmp", [] { return "BM" + RandomBytes(4000, 3); }, {}},
      {"20000 x 10000 pixels", "huge.bmp", [] { return MonochromeBmp(20000, 10000); }, {}},
      {"1 x 1 pixel", "dot.bmp", [] { return MonochromeBmp(1, 1); }, QSize(1, 1)},
      // The decoder gives what the data holds and grey for the rest: the map is coloured as far as it goes.
      {"a truncated JPEG", "relief.jpg",
       [] { return ReadFileBytes((ProgramFolder() / "Relief.jpg").string()).substr(0, 20000); },
       QSize(1800, 900)},
  };
  for (const ReliefRow& row : rows) {
    SCOPED_TRACE(row.name);
    Program p;
    p.S().menus.mnuTopo.SetChecked(true);
    const std::string picture = p.dir.File(row.fileName);
    WriteFileBytes(picture, row.bytes());
    // A deep copy taken before the choice, to compare with what the session holds after a refusal.
    const QImage builtIn = p.S().reliefPicture.Image().copy();
    const std::string settingsBefore = ReadFileBytes(p.dir.File("Tolvane.ini"));
    // The answer must be queued before the command runs, because the headless toolkit has no user
    // to pick a file.
    p.toolkit.openFileAnswers.push_back(picture);
    ChooseCustomReliefPicture(p.S());
    // A row's {} is a default QSize of -1 x -1, which counts as empty and so means refused; 1 x 1
    // does not. An accepted picture must also have its path stored, here under GCMapOptions
    // because Program defaults to the azimuthal map.
    if (!row.accepted.isEmpty()) {
      EXPECT_EQ(p.S().reliefPicture.Image().size(), row.accepted);
      EXPECT_EQ(p.S().ReadIniString("GCMapOptions", "BaseMap", ""), picture);
      continue;
    }
    // ASSERT rather than EXPECT, because the next line reads messages[0]. A failure here leaves
    // the whole test, so later rows do not run.
    ASSERT_EQ(p.toolkit.messages.size(), 1u) << p.Messages();
    EXPECT_NE(p.toolkit.messages[0].text.find(row.fileName), std::string::npos) << p.Messages();
    EXPECT_TRUE(p.S().reliefPicture.Image() == builtIn) << "the built-in picture did not stay";
    EXPECT_EQ(ReadFileBytes(p.dir.File("Tolvane.ini")), settingsBefore) << "BaseMap was stored";
  }
}

// ---- A log that changes under a pass

struct ChangingLogRow {
  const char* name;
  std::function<void(const std::string& path)> change;
};

TEST_F(EngineRows, ALogChangedWhileAPassReadsItEndsThePassCleanly) {
  const ChangingLogRow rows[] = {
      {"shrunk to a few bytes", [](const std::string& path) { fs::resize_file(path, 50); }},
      {"cut in the middle", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
      {"deleted", [](const std::string& path) { fs::remove(path); }},
      {"grown", [](const std::string& path) { WriteFileBytes(path, ReadFileBytes(path) + SmallLog(400)); }},
      {"replaced by garbage", [](const std::string& path) { WriteFileBytes(path, RandomBytes(300000, 5)); }},
  };
  for (const ChangingLogRow& row : rows) {
    SCOPED_TRACE(row.name);
    Program p;
    const std::string log = p.dir.File("log.adi");
    WriteFileBytes(log, SmallLog(300));
    p.S().AdifFileName = log;
    // The change is hooked to the fifth event call, so it strikes while PlotADIFLog is working and
    // not before. The lambda holds row and log by reference; both outlive the pass.
    p.toolkit.AtEventCall(5, [&] { row.change(log); });
    const PlotPassResult r = PlotADIFLog(p.S());
    // Either end is allowed, as it depends on the change and on how much was already read. What
    // must hold for each row is that the pass returns, shows at most one message and resets its
    // running state and progress window.
    EXPECT_TRUE(r.end == PlotPassEnd::Completed || r.end == PlotPassEnd::LogUnreadable);
    // 300 QSOs are in the log at the start and the growing row appends 400, so a count above 700
    // would mean that records were read twice or made up.
    EXPECT_LE(r.counts.QsosRead, 300 + 400);
    EXPECT_LE(p.toolkit.messages.size(), 1u) << p.Messages();
    EXPECT_EQ(p.S().running, LongWork::None);
    EXPECT_FALSE(p.S().progress.Visible());
  }
}

// ---- A log that changes under an export

// The three passes must read the same bytes: a log cut, grown, rewritten or removed between or during them
// stops the export with one message, no archive and no document.
TEST_F(EngineRows, ALogChangedWhileTheExportReadsItStopsTheExport) {
  const ChangingLogRow rows[] = {
      {"emptied", [](const std::string& path) { fs::resize_file(path, 0); }},
      {"cut in the middle", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
      {"grown", [](const std::string& path) { WriteFileBytes(path, ReadFileBytes(path) + SmallLog(400)); }},
      {"rewritten with other QSOs of the same size",
       [](const std::string& path) {
         // Turns each K1 into W1, so K1ABC becomes W1ABC. The length stays the same, so a check of
         // the file size alone would not notice this change.
         std::string bytes = ReadFileBytes(path);
         for (std::size_t at = bytes.find("K1"); at != std::string::npos; at = bytes.find("K1", at + 2))
           bytes[at] = 'W';
         WriteFileBytes(path, bytes);
       }},
      {"deleted", [](const std::string& path) { fs::remove(path); }},
  };
  for (const int atEvent : {5, 400}) {  // in the first pass; in the second
    for (const ChangingLogRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " at event " + std::to_string(atEvent));
      Program p;
      // The log gets a folder of its own, so whatever else is found there afterwards was left by
      // the export.
      fs::create_directory(p.dir.Path() / "radio");
      const std::string log = p.dir.File("radio/log.adi");
      WriteFileBytes(log, SmallLog(300));
      p.S().AdifFileName = log;
      p.toolkit.AtEventCall(atEvent, [&] { row.change(log); });
      GoogleExport exp;
      const GoogleOptionsDialog google;
      const ExportOutcome outcome = ExportGoogleFile(p.S(), google, exp);
      EXPECT_EQ(outcome, ExportOutcome::Failed);
      ASSERT_EQ(p.toolkit.messages.size(), 1u) << p.Messages();
      EXPECT_NE(p.Messages().find("changed while it was exported"), std::string::npos) << p.Messages();
      EXPECT_TRUE(p.S().stats.lstStats.Items().empty()) << "a summary of nobody's log";
      // Collects the names of files other than the log. The log itself is not required, since one
      // row deletes it.
      std::string left;
      for (const auto& e : fs::directory_iterator(p.dir.Path() / "radio"))
        if (e.path().filename() != "log.adi") left += e.path().filename().string() + " ";
      EXPECT_EQ(left, "");
      EXPECT_FALSE(p.S().progress.Visible());
    }
  }
}

// ---- A relief picture that cannot be used

TEST_F(EngineRows, ABrokenReliefPictureIsNotCalledMissing) {
  Program p;
  WriteFileBytes(p.dir.File("Relief.jpg"), "this is not a picture");
  // The constructor has already loaded the shipped picture. Emptying the surface and clearing the
  // flag puts the session back to having none, so the load below has to deal with the broken file.
  p.S().reliefPicture.SetSizePixels(0, 0);
  p.S().reliefPictureLoaded = false;
  EXPECT_FALSE(LoadBuiltInReliefPicture(p.S()));
  p.S().menus.mnuTopo.SetChecked(true);
  p.Build();
  // The failed load and the build together may give just one message, and it must say that the
  // file cannot be used.
  ASSERT_EQ(p.toolkit.messages.size(), 1u) << p.Messages();
  EXPECT_NE(p.Messages().find("(the file 'Relief.jpg' cannot be used: "), std::string::npos) << p.Messages();
  EXPECT_EQ(p.Messages().find("missing"), std::string::npos) << p.Messages();

  // The counterpart: with the file really gone, the message must say missing, so the two causes
  // stay apart.
  Program gone;
  fs::remove(gone.dir.File("Relief.jpg"));
  gone.S().reliefPicture.SetSizePixels(0, 0);
  EXPECT_FALSE(LoadBuiltInReliefPicture(gone.S()));
  gone.S().menus.mnuTopo.SetChecked(true);
  gone.Build();
  EXPECT_NE(gone.Messages().find("(the file 'Relief.jpg' is missing)"), std::string::npos) << gone.Messages();
}

// ---- A home position that is no place

TEST_F(EngineRows, StartUpAsksForAHomePositionThatIsNoPlace) {
  // The flag tells whether the home dialog must appear. 95 and 400 lie outside 90 and 180 degrees;
  // 1e308 is finite but far out of range, and nan is no number at all; the last pair is a valid
  // place.
  const std::pair<const char*, bool> rows[] = {{"Latitude=95\r\nLongitude=400", true},
                                               {"Latitude=1e308\r\nLongitude=nan", true},
                                               {"Latitude=42.36\r\nLongitude=-71.06", false}};
  for (const auto& [home, asks] : rows) {
    SCOPED_TRACE(home);
    TempDir dir;
    WriteFileBytes(dir.File("Tolvane.ini"), std::string("[Globals]\r\n") + home + "\r\n");
    HeadlessToolkit toolkit;
    IniFile settings(dir.File("Tolvane.ini"));
    Session session(toolkit, settings, dir.Path());
    int asked = 0;
    StartUpWindows windows;
    // Counts the calls and answers as if the dialog had been closed, so no new position is
    // entered.
    windows.showHomeStationDialogModal = [&] {
      ++asked;
      return HomeDialogEnd::Closed;
    };
    RunStartUp(session, windows);
    EXPECT_EQ(asked, asks ? 1 : 0);
    // Even when the dialog was closed without an answer, the session must hold a finite position
    // within range and not the bad values from the file.
    EXPECT_TRUE(std::isfinite(session.mapGeometry.HomeLatitude) &&
                std::fabs(session.mapGeometry.HomeLatitude) <= 90);
    EXPECT_TRUE(std::isfinite(session.mapGeometry.HomeLongitude) &&
                std::fabs(session.mapGeometry.HomeLongitude) <= 180);
  }
}

// ---- A settings file full of garbage

TEST_F(EngineRows, StartUpWithAGarbageSettingsFileKeepsEveryLineItDoesNotOwn) {
  // 10 << 20 is 10,485,760 bytes, in one single line.
  const std::string bigValue(10 << 20, 'v');
  // The binary entry is given its length, 13 bytes, explicitly.
  const std::string garbage[] = {"this line is no setting",
                                 std::string("\x01\x02\xff\xfe binary \x7f", 13),
                                 "[unclosed section",
                                 "=value without a key",
                                 ";a comment",
                                 "[Globals]",
                                 "Latitude=not a number",
                                 "MyCall=" + bigValue};
  std::string file = "[Globals]\r\nMyCall=K1ABC\r\n";
  for (const std::string& line : garbage) file += line + "\r\n";
  file += "[Globals]\rDisplay=Miller\r[GCMapOptions]\nBand0=1\n";  // CR-only and LF-only lines
  TempDir dir;
  WriteFileBytes(dir.File("Tolvane.ini"), file);
  HeadlessToolkit toolkit;
  IniFile settings(dir.File("Tolvane.ini"));
  Session session(toolkit, settings, dir.Path());
  RunStartUp(session, StartUpWindows{});
  const std::string after = ReadFileBytes(dir.File("Tolvane.ini"));
  // Each search starts where the previous line was found, so the lines must survive in their order
  // too. The [Globals] line, for instance, is sought from the comment line onwards, so the header
  // at the top of the file cannot stand in for it.
  size_t at = 0;
  for (const std::string& line : garbage) {
    if (line.rfind("Latitude=", 0) == 0 || line.rfind("MyCall=", 0) == 0) continue;  // second entries: unread
    const size_t found = after.find(line + "\r\n", at);
    EXPECT_NE(found, std::string::npos) << "lost or moved: " << line.substr(0, 40);
    if (found != std::string::npos) at = found;
  }
  EXPECT_NE(after.find("MyCall=" + bigValue), std::string::npos) << "the 10 MB line was cut or lost";
  EXPECT_EQ(session.ReadIniString("Globals", "MyCall", ""), "K1ABC") << "the first entry wins";
  // A fresh IniFile reads the file from disk. The text written above has no Version entry, so
  // start-up must have added and saved one.
  EXPECT_EQ(IniFile(dir.File("Tolvane.ini")).ReadIniString("Globals", "Version", "").empty(), false);
}

// ---- Save Map where no file can go

TEST_F(EngineRows, SaveMapIntoAFolderThatCannotExistSaysSoAndClaimsNothing) {
  Program p;
  p.Build();
  RefreshVisibleMap(p.S());
  // No folder can be created below a regular file, whatever rights the process has, so this fails
  // for root as well, which a read-only folder would not.
  WriteFileBytes(p.dir.File("plain"), "x");
  // The pictures folder the desktop names lies under a regular file.
  TempDir config;
  // The desktop's folder list lives in a second temporary folder, so it does not show up in the
  // fingerprint of the program folder.
  WriteFileBytes(config.File("user-dirs.dirs"),
                 "XDG_PICTURES_DIR=\"" + (p.dir.Path() / "plain" / "pictures").string() + "\"\n");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string restore = oldConfig ? oldConfig : "";
  ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  // Taken after the map is built and the plain file written, so a difference can come only from
  // SaveMap.
  const Fingerprint before = FingerprintOf(p.dir.Path());
  SaveMap(p.S());
  // Restored before the checks, since a failing ASSERT leaves the test at once and later tests
  // would inherit the variable. A variable that was unset is removed again and not left empty.
  if (oldConfig)
    ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(p.toolkit.messages.size(), 1u) << p.Messages();
  EXPECT_NE(p.toolkit.messages[0].text.find("could not be saved"), std::string::npos) << p.Messages();
  EXPECT_EQ(p.toolkit.messages[0].text.find("has been saved"), std::string::npos);
  EXPECT_EQ(Changes(before, FingerprintOf(p.dir.Path())), "");
}

// Save Map As on a disk that fills up (a file-size limit of this process, SIGXFSZ ignored as the program
// does): the SVG or PDF is not written, the earlier one stays whole, and the message gives the reason.
TEST_F(EngineRows, SaveMapAsOnAFullDiskKeepsTheEarlierPictureAndSaysWhy) {
  Program p;
  p.Build();
  RefreshVisibleMap(p.S());
  for (const char* name : {"map.svg", "map.pdf"}) {
    SCOPED_TRACE(name);
    const std::string path = p.dir.File(std::string("out/") + name);
    fs::create_directories(p.dir.Path() / "out");
    WriteFileBytes(path, "the earlier picture");
    // Covers the whole out folder, so a changed earlier picture and a leftover partial or
    // temporary file would both show.
    const Fingerprint before = FingerprintOf(p.dir.Path() / "out");
    // The program is shared by both rows, so messages from before are dropped for the count below
    // to be this row's own.
    p.toolkit.messages.clear();
    p.toolkit.saveMapAnswers.push_back(SaveMapChoice{.path = path, .width = 667});
    {
      rlimit saved{};
      getrlimit(RLIMIT_FSIZE, &saved);
      // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
      // EFBIG instead, and that error is what the expected message reports.
      const auto handler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit limited = saved;
      // 48 << 10 is 49,152 bytes. Only the soft limit is lowered; the hard limit stays, so an
      // unprivileged process can raise the soft one again afterwards.
      limited.rlim_cur = 48 << 10;
      setrlimit(RLIMIT_FSIZE, &limited);
      SaveMapAs(p.S());
      // The limit holds for every file the process writes, so it is lifted straight after the save
      // and before the checks. It goes before the signal handler is put back, so no write can meet
      // the limit with the default action in force.
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, handler);
    }
    ASSERT_EQ(p.toolkit.messages.size(), 1u) << p.Messages();
    EXPECT_EQ(p.toolkit.messages[0].text, "The map could not be saved as " + path + "\r\nFile too large.");
    EXPECT_EQ(Changes(before, FingerprintOf(p.dir.Path() / "out")), "");
  }
}

}  // namespace
}  // namespace tolvane::badinput
