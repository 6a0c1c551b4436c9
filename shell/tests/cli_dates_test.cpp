/*
 * Checks which QSOs the date and hour switches of the plot, awards and kmz commands let through,
 * and what the commands report about the rest. The fixture fills a temporary program folder with
 * data files and a five-record log, and Run hands the arguments to RunCli in process and captures
 * both output streams. The expected counts all follow from the five rows of that log, so a changed
 * row moves the numbers in several tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "loginput/FieldTable.h"
#include "shell/CliCommands.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SourceDir;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;
// A pointer to the helper function, so that Tag("CALL", "G3AAA") calls it like a local function.
constexpr auto Tag = tolvane::testing::AdifField;

// Four QSOs around a weekend, one without a readable date, in a program folder with the data files.
class CliDatesTest : public ::testing::Test {
 protected:
  CliDatesTest() {
    WriteDefaultFieldList(program.Path());
    for (const char* name : {"Mapper.pnt", "paintma.txt", "Countries.txt", "Entities.txt", "CqZones.txt",
                             "ItuZones.txt", "EntityRegions.txt", "StateRegions.txt"})
      fs::copy_file(SourceDir() / "data" / name, program.Path() / name);
    std::string log = "<EOH>\r\n";
    // Each row is call, date and start time. The times sit on the edges the filters are tested at:
    // G3DDD falls on the first minute after the 23rd, and the date of G3EEE has seven digits
    // instead of eight.
    const char* rows[][3] = {{"G3AAA", "20240622", "0130"},
                             {"G3BBB", "20240622", "2300"},
                             {"G3CCC", "20240623", "0500"},
                             {"G3DDD", "20240624", "0000"},
                             {"G3EEE", "2024062", "1200"}};
    for (const auto& r : rows)
      log += Tag("CALL", r[0]) + Tag("BAND", "20M") + Tag("MODE", "CW") + Tag("QSO_DATE", r[1]) +
             Tag("TIME_ON", r[2]) + Tag("LAT", "N051 30.000") + Tag("LON", "W000 07.000") + "<EOR>\r\n";
    WriteFileBytes((program.Path() / "log.adi").string(), log);
  }
  // Empties both streams first, so a check after Run sees only the output of that run. The result
  // is the exit status.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err, program.Path(), 0, nullptr);
  }
  std::string Log() const { return (program.Path() / "log.adi").string(); }
  TempDir program;
  std::ostringstream out, err;
};

TEST_F(CliDatesTest, PlotKeepsTheQsosOfTheDaysAndHoursAndCountsTheRest) {
  ASSERT_EQ(Run({"plot", Log()}), 0) << err.str();
  EXPECT_NE(out.str().find(" 5 QSOs Plotted\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Outside The Dates"), std::string::npos) << "no line without a date filter";

  // The last day counts in full: 22nd 01:30, 22nd 23:00 and 23rd 05:00 stay. The 24th at 00:00 and
  // the unreadable date make the 2 outside.
  ASSERT_EQ(Run({"plot", Log(), "--from", "2024-06-22", "--to", "2024-06-23"}), 0) << err.str();
  EXPECT_NE(out.str().find(" 5 QSOs Read\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(" 3 QSOs Plotted\n"), std::string::npos) << out.str();  // the whole of the 23rd
  EXPECT_NE(out.str().find(" 2 Outside The Dates\n   1 without a readable date\n"), std::string::npos)
      << out.str();

  // The window runs over midnight, from 22:00 to 02:00, on whatever day. The QSO at 05:00 and the
  // one without a readable date drop out.
  ASSERT_EQ(Run({"plot", Log(), "--hours", "22-02"}), 0) << err.str();
  EXPECT_NE(out.str().find(" 3 QSOs Plotted\n"), std::string::npos) << out.str();  // 01:30, 23:00, 00:00

  // Both limits must hold at once. The start drops 22nd 01:30, and the hours drop 22nd 23:00
  // although it lies exactly on the start.
  ASSERT_EQ(Run({"plot", Log(), "--from", "2024-06-22T23:00Z", "--hours", "00-06"}), 0);
  EXPECT_NE(out.str().find(" 2 QSOs Plotted\n"), std::string::npos) << out.str();  // 23rd 05:00, 24th 00:00
}

TEST_F(CliDatesTest, AwardsCountTheSameSpanAndBadSwitchesAreUsageErrors) {
  // The two QSOs of the 22nd have the same position, so they make one square.
  ASSERT_EQ(Run({"awards", Log(), "--to", "2024-06-22"}), 0) << err.str();
  EXPECT_NE(out.str().find("Squares          1"), std::string::npos) << out.str();
  // In order: day first, a single hour, an end before the start, and a day that February 2024
  // lacks. The failure text reads bad[2] and bad[3], so a new case needs at least four arguments.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"plot", Log(), "--from", "22-06-2024"},
                                              {"plot", Log(), "--hours", "6"},
                                              {"plot", Log(), "--from", "2024-06-23", "--to", "2024-06-22"},
                                              {"awards", Log(), "--to", "2024-02-30"}})
    EXPECT_EQ(Run(bad), 2) << bad[2] << " " << bad[3];
}

// The map's own date choice, kept in the settings, holds unless a switch is given; one that does not read
// is said and takes every date.
TEST_F(CliDatesTest, TheSettingsDateChoiceHoldsUnlessASwitchIsGiven) {
  const std::string ini = (program.Path() / "dates.ini").string();
  WriteFileBytes(ini, "[GCMapOptions]\r\nDateFrom=2024-06-23\r\n");
  ASSERT_EQ(Run({"plot", Log(), "--settings", ini}), 0) << err.str();
  EXPECT_NE(out.str().find(" 2 QSOs Plotted\n"), std::string::npos) << out.str();
  // The switch replaces the saved choice instead of narrowing it: the one QSO between 01:00 and
  // 02:00 is from the 22nd, which DateFrom=2024-06-23 would have left out.
  ASSERT_EQ(Run({"plot", Log(), "--settings", ini, "--hours", "01-02"}), 0) << err.str();
  EXPECT_NE(out.str().find(" 1 QSOs Plotted\n"), std::string::npos) << out.str();

  // An unknown preset is reported on standard error while the run still ends with status 0 and
  // plots all five.
  WriteFileBytes(ini, "[GCMapOptions]\r\nDatePreset=Someday\r\n");
  ASSERT_EQ(Run({"plot", Log(), "--settings", ini}), 0) << err.str();
  EXPECT_NE(out.str().find(" 5 QSOs Plotted\n"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("the date filter of the settings does not read ('Someday' is no date preset)"),
            std::string::npos)
      << err.str();
}

TEST_F(CliDatesTest, KmzExportsTheQsosOfTheDaysAndSaysHowManyItLeftOut) {
  const std::string kmz = (program.Path() / "out.kmz").string();
  ASSERT_EQ(Run({"kmz", Log(), "--out", kmz, "--from", "2024-06-22T23:00Z", "--to", "2024-06-23"}), 0)
      << err.str();
  EXPECT_NE(out.str().find("   2 Worked\n"), std::string::npos) << out.str();  // 23:00 and 05:00
  EXPECT_NE(err.str().find("3 QSOs outside the dates were left out, 1 of them without a readable date"),
            std::string::npos)
      << err.str();
  EXPECT_TRUE(fs::exists(kmz));

  // The file of the run before must go, or the check that none was written would find the old one.
  // An empty selection is not an error: the status stays 0.
  fs::remove(kmz);
  ASSERT_EQ(Run({"kmz", Log(), "--out", kmz, "--from", "2025-01-01"}), 0) << err.str();
  EXPECT_NE(err.str().find("No Google Earth file was written."), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(kmz));
  EXPECT_EQ(Run({"kmz", Log(), "--hours", "25-02"}), 2);
}

}  // namespace
}  // namespace tolvane
