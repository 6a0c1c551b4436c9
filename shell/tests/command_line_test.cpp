#include <gtest/gtest.h>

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
    EXPECT_EQ(line.settingsFile, c.settings);
    EXPECT_EQ(line.log, c.log);
  }
}

TEST(RecentLogs, MostRecentFirstWithoutRepeatsEightAtMostInASectionOfTheirOwn) {
  SessionFolder<> f;
  const std::string before = "[Log]\r\nADIFile=/logs/current.adi\r\n[Globals]\r\nMyCall=K1ABC\r\n";
  WriteFileBytes(f.dir.File("Tolvane.ini"), before);
  for (int i = 1; i <= 10; ++i) RememberRecentLog(f.session.settings, "/logs/" + std::to_string(i) + ".adi");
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
  EXPECT_EQ(RemoveMissingRecentLogs(f.session.settings), 7);
  EXPECT_EQ(ReadRecentLogs(f.session.settings), std::vector<std::string>{logs.File("kept.adi")});
  EXPECT_EQ(RemoveMissingRecentLogs(f.session.settings), 0);
}

}  // namespace
}  // namespace tolvane
