/*
 * Checks how a command line argument is told apart as a log, a settings file or neither, and how
 * the list of recent logs is kept in the settings file. The first test calls the parser without a
 * program folder; the second passes one and looks mainly at refusals and their reasons. The recent
 * logs test works on a real settings file and carries its list from step to step, so its calls
 * depend on their order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "shell/RecentLogs.h"
#include "shell/StartUp.h"
#include "testsupport/SessionFolder.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::SessionFolder;
using testing::TempDir;
using testing::WriteFileBytes;

// The whole argument string names either a log or, as always, the settings file.
TEST(ParseCommandLine, ALogByItsNameOrItsHeaderElseTheSettingsFile) {
  TempDir dir;
  // The name does not mark this file as a log, so it has to be recognised by its text, with words
  // before the first tag and the end of the header in small letters.
  WriteFileBytes(dir.File("export.txt"),
                 "Exported by hand\r\n<ADIF_VER:5>3.1.0 <eoh>\r\n<CALL:4>K1AB <EOR>\r\n");
  WriteFileBytes(dir.File("club.ini"), "[Globals]\r\nMyCall=K1ABC\r\n");
  struct Case {
    std::string argument, settings, log;
  } cases[] = {
      {"", "Tolvane.ini", ""},
      {"club.ini", "club.ini", ""},
      {"/elsewhere/club.ini", "club.ini", ""},
      {dir.File("club.ini"), "club.ini", ""},  // a file without the header stays a settings file
      {"/logs/my log.adi", "Tolvane.ini", "/logs/my log.adi"},
      {"contest.ADIF", "Tolvane.ini", "contest.ADIF"},
      {"Field.Adi", "Tolvane.ini", "Field.Adi"},
      {dir.File("export.txt"), "Tolvane.ini", dir.File("export.txt")},
      {"missing.txt", "missing.txt", ""},
      {"adi", "adi", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const CommandLine line = ParseCommandLine(c.argument);
    // A log argument leaves the default Tolvane.ini in place, and a settings path is cut to its
    // file name: "/elsewhere/club.ini" gives "club.ini".
    EXPECT_EQ(line.settingsFile, c.settings);
    EXPECT_EQ(line.log, c.log);
  }
}

// An argument that is no log becomes a settings file only when it plainly is one: never a data file of the
// program folder, a folder, a pipe or a device, nor a file whose text is no settings text.
TEST(ParseCommandLine, WhatIsNeitherALogNorASettingsFileIsRefused) {
  TempDir program, elsewhere;
  WriteFileBytes(program.File("Mapper.pnt"), "1 -45.5 170.25\r\n");
  WriteFileBytes(program.File("paintma.txt"), "100 200\r\n");
  WriteFileBytes(program.File("club.ini"), "[Globals]\r\nMyCall=K1ABC\r\n");
  WriteFileBytes(program.File("notes"), "shopping list\r\n");
  std::filesystem::create_directory(program.Path() / "saved");
  // Outside the program folder the same name is judged by its text, as the reason in the first
  // case shows.
  WriteFileBytes(elsewhere.File("Mapper.pnt"), "1 -45.5 170.25\r\n");
  // The length is given because the fifth byte is zero; without it the string would end after four
  // bytes.
  WriteFileBytes(elsewhere.File("photo.jpg"), std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  WriteFileBytes(elsewhere.File("bom.ini"), "\xEF\xBB\xBF[Globals]\r\n");
  WriteFileBytes(elsewhere.File("empty.ini"), "");
  // Nothing writes to this pipe, so a parser that opened it for an ordinary read would hang the
  // test; its kind has to be found out first.
  ASSERT_EQ(mkfifo(elsewhere.File("pipe").c_str(), 0600), 0);
  // Among the data files refused below, paintma.txt exists in the program folder while TLADIF.TXT,
  // GCBaseMap.map and tolvane-cli do not, so the name alone is enough.
  struct Case {
    std::string argument;
    const char* refusedHas;  // "" : taken
    const char* settings;
  } cases[] = {
      {elsewhere.File("Mapper.pnt"), "its text is not that of a settings file", ""},
      {"paintma.txt", "a data file of the program", ""},
      {"TLADIF.TXT", "a data file of the program", ""},
      {"GCBaseMap.map", "a data file of the program", ""},
      {"tolvane-cli", "a data file of the program", ""},
      {"notes", "in the program folder is not a settings file", ""},
      {"saved", "in the program folder, it is a folder", ""},
      {"/dev/zero", "it is a device", ""},
      {elsewhere.File("pipe"), "it is a named pipe", ""},
      {elsewhere.Path().string(), "it is a folder", ""},
      {elsewhere.File("photo.jpg"), "its text is not that of a settings file", ""},
      {"club.ini", "", "club.ini"},
      {elsewhere.File("bom.ini"), "", "bom.ini"},
      {elsewhere.File("empty.ini"), "", "empty.ini"},
      {"new settings.ini", "", "new settings.ini"},  // a first run on a new settings file, as always
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const CommandLine line = ParseCommandLine(c.argument, program.Path());
    if (*c.refusedHas) {
      EXPECT_NE(line.refused.find(c.refusedHas), std::string::npos) << line.refused;
      EXPECT_EQ(line.refused.rfind("\"" + c.argument + "\" is neither an ADIF log nor a settings file: ", 0),
                0u)
          << line.refused;
      EXPECT_EQ(line.settingsFile, "");
    } else {
      EXPECT_EQ(line.refused, "");
      EXPECT_EQ(line.settingsFile, c.settings);
    }
    EXPECT_EQ(line.log, "");
  }
}

TEST(RecentLogs, MostRecentFirstWithoutRepeatsEightAtMostInASectionOfTheirOwn) {
  SessionFolder<> f;
  const std::string before = "[Log]\r\nADIFile=/logs/current.adi\r\n[Globals]\r\nMyCall=K1ABC\r\n";
  WriteFileBytes(f.dir.File("Tolvane.ini"), before);
  for (int i = 1; i <= 10; ++i) RememberRecentLog(f.session.settings, "/logs/" + std::to_string(i) + ".adi");
  // Ten logs into eight places left 10 down to 3. As 5 is already listed, it moves to the front
  // and pushes nothing out: 5 10 9 8 7 6 4 3.
  RememberRecentLog(f.session.settings, "/logs/5.adi");
  const std::vector<std::string> want{"/logs/5.adi", "/logs/10.adi", "/logs/9.adi", "/logs/8.adi",
                                      "/logs/7.adi", "/logs/6.adi",  "/logs/4.adi", "/logs/3.adi"};
  EXPECT_EQ(ReadRecentLogs(f.session.settings), want);
  const std::string after = f.Ini();
  EXPECT_EQ(after.rfind(before, 0), 0u) << "a key outside [RecentLogs] changed:\n" << after;
  EXPECT_EQ(after.substr(before.size(), 30), "[RecentLogs]\r\nLog1=/logs/5.adi");

  TempDir logs;
  WriteFileBytes(logs.File("kept.adi"), "<EOH>\r\n");
  RememberRecentLog(f.session.settings, logs.File("kept.adi"));
  // The kept log took the first of the eight places and pushed out 3.adi, so seven entries are
  // left that name missing files.
  EXPECT_EQ(RemoveMissingRecentLogs(f.session.settings), 7);
  EXPECT_EQ(ReadRecentLogs(f.session.settings), std::vector<std::string>{logs.File("kept.adi")});
  EXPECT_EQ(RemoveMissingRecentLogs(f.session.settings), 0);
}

}  // namespace
}  // namespace tolvane
