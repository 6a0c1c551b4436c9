#include <gtest/gtest.h>

#include <cstdlib>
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
constexpr auto Tag = tolvane::testing::AdifField;

// A program folder with the field list and the data files of the awards.
class CliAwardsTest : public ::testing::Test {
 protected:
  CliAwardsTest() {
    WriteDefaultFieldList(program.Path());
    for (const char* name : {"Countries.txt", "Entities.txt", "CqZones.txt", "ItuZones.txt"})
      fs::copy_file(SourceDir() / "data" / name, program.Path() / name);
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err, program.Path(), 0, nullptr);
  }
  TempDir program;
  std::ostringstream out, err;
};

TEST_F(CliAwardsTest, PrintsAnAwardALineAndEachBandWithIt) {
  // Two QSOs in CQ zone 14 on two bands, one confirmed by card; one US station with its state.
  const std::string log = (program.Path() / "log.adi").string();
  WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "G3ABC") + Tag("BAND", "20m") + Tag("GRIDSQUARE", "IO91") +
                          Tag("QSL_RCVD", "Y") + "<EOR>\r\n" + Tag("CALL", "DL1ABC") + Tag("BAND", "40M") +
                          Tag("CQZ", "14") + "<EOR>\r\n" + Tag("CALL", "W1ABC") + Tag("BAND", "20M") +
                          Tag("STATE", "MA") + Tag("LOTW_QSL_RCVD", "Y") + "<EOR>\r\n");
  ASSERT_EQ(Run({"awards", log, "--positions", "standard", "--by-band"}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("DXCC             3          2    340  card, LoTW\n"), std::string::npos) << text;
  EXPECT_NE(text.find("WAZ              2          2     40  card, LoTW\n"), std::string::npos) << text;
  EXPECT_NE(text.find("WAS              1          1     50  card, LoTW, eQSL\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Squares          1          1  32400"), std::string::npos) << text;
  EXPECT_NE(text.find("AWARD              40M         20M\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DXCC               1/0         2/2\n"), std::string::npos) << text;

  ASSERT_EQ(Run({"awards", log, "--band", "40m"}), 0) << err.str();
  EXPECT_NE(out.str().find("DXCC             1          0"), std::string::npos) << out.str();
}

TEST_F(CliAwardsTest, UsageErrorsAndFilesThatCannotBeRead) {
  EXPECT_EQ(Run({"awards"}), 2);
  EXPECT_NE(err.str().find("the LOG to count is missing"), std::string::npos);
  EXPECT_EQ(Run({"awards", "x.adi", "--positions", "gps"}), 2);
  EXPECT_EQ(Run({"awards", "x.adi", "--band", ""}), 2);
  EXPECT_EQ(Run({"awards", (program.Path() / "missing.adi").string()}), 1);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
  fs::remove(program.Path() / "CqZones.txt");
  EXPECT_EQ(Run({"awards", (program.Path() / "missing.adi").string()}), 1);
  EXPECT_NE(err.str().find("CqZones.txt"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace tolvane
