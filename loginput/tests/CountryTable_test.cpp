/*
 * Checks a country table built from tab-separated lines of number, latitude, longitude, name and a
 * list of prefixes and exact calls. The tests parse such text, then look an entity up by call or
 * by the text of a DXCC field, and a null pointer means that none fits. The last test also tries a
 * file that does not exist.
 */
#include "loginput/CountryTable.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

// A few entities with the shapes the real file has: overlapping prefixes of different lengths, exact
// calls with and without a slash, an entity of exact calls only.
const char* const kTable =
    "# comment line\r\n"
    "291\t37.60\t-91.87\tUnited States\tAA K N W =KH6ABC\r\n"
    "110\t21.12\t-157.48\tHawaii\tAH6 KH6 NH6 WH6\r\n"
    "230\t51.00\t10.00\tFed. Rep. of Germany\tDA DL =DL0XX/LH\r\n"
    "29\t28.32\t-15.85\tCanary Islands\tEA8 EB8\r\n"
    "281\t40.32\t-3.43\tSpain\tEA EB\r\n"
    "12\t18.23\t-63.00\tAnguilla\tVP2E\r\n"
    "65\t18.73\t-64.57\tBritish Virgin Islands\tVP2V\r\n"
    "289\t40.75\t-73.97\tUnited Nations HQ\t=4U1UN\r\n"
    "117\t46.17\t6.05\tITU HQ\t4U =4U1ITU\r\n"
    "1\t44.35\t-78.75\tCanada\tVE VA\n";  // the last line with LF only

TEST(CountryTable, FindsTheEntityOfACallInItsPortableForms) {
  CountryTable table;
  table.Parse(kTable);
  ASSERT_EQ(table.EntityCount(), 10u);
  struct Case {
    const char* call;
    int dxcc;  // 0: none
  };
  // A slash part that is itself a listed prefix decides the entity on either side of the call, so
  // EA8/DL1ABC and DL1ABC/EA8 both give 29. The endings /P and /QRP and a single digit leave the
  // home entity, while /MM and /AM give none at all.
  const Case cases[] = {
      {"W1AW", 291},
      {"w1aw", 291},
      {" DL1ABC ", 230},
      {"EA8ABC", 29},  // the longer prefix beats EA
      {"EA1ABC", 281},
      {"VP2EXX", 12},
      {"VP2VA", 65},
      {"VP2MXX", 0},  // VP2 alone is in no entity of this table
      {"EA8/DL1ABC", 29},
      {"DL1ABC/EA8", 29},
      {"DL1ABC/P", 230},
      {"DL1ABC/QRP", 230},
      {"W1AW/KH6", 110},
      {"KH6/W1AW", 110},
      {"EA8/DL1ABC/P", 29},
      {"KH6ABC", 291},  // an exact call beats its prefix
      {"KH6ABC/P", 291},
      {"DL0XX/LH", 230},
      {"4U1UN", 289},
      {"4U1ITU", 117},
      {"4U1AB", 117},
      {"VE3ABC=", 1},  // a heard call
      {"DL1ABC/MM", 0},
      {"W1AW/AM", 0},
      {"W1AW/4", 291},
      {"VE3ABC/2", 1},
      {"QQ1ABC", 0},
      {"", 0},
      {"/", 0},
      {"A/B/C", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.call + "\"");
    const CountryEntity* entity = table.FindByCall(c.call);
    EXPECT_EQ(entity ? entity->Dxcc : 0, c.dxcc);
  }
}

TEST(CountryTable, ReadsTheDxccFieldAsWholeDigits) {
  CountryTable table;
  table.Parse(kTable);
  const CountryEntity* usa = table.FindByDxccField(" 291 ");
  ASSERT_NE(usa, nullptr);
  EXPECT_EQ(usa->Name, "United States");
  EXPECT_DOUBLE_EQ(usa->Centre.Latitude, 37.60);
  EXPECT_DOUBLE_EQ(usa->Centre.Longitude, -91.87);
  // Nothing is read in part: 0291x is refused although 0291 is accepted below, and the twenty
  // nines, too large for 64 bits, must not wrap round to some listed number.
  for (const char* text :
       {"", "0", "999", "-291", "+291", "291.0", "29 1", "0291x", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(table.FindByDxccField(text), nullptr);
  }
  EXPECT_NE(table.FindByDxccField("0291"), nullptr);
}

TEST(CountryTable, SkipsLinesThatDoNotRead) {
  CountryTable table;
  table.Parse(
      "x\t1\t2\tBad number\tAA\r\n"
      "5\t91\t0\tBad latitude\tBB\r\n"
      "6\t0\t-180.5\tBad longitude\tCC\r\n"
      "7\t1.5\n"
      "8\t10\t20\tGood\tDD  EE \r\n"
      "8\t11\t21\tSame number again\tFF\r\n"
      "\r\n");
  ASSERT_EQ(table.EntityCount(), 1u);
  EXPECT_EQ(table.FindByCall("AA1A"), nullptr);
  // A repeated number drops its whole line, so FF is not added to the entity 8 that the line
  // before it made.
  EXPECT_EQ(table.FindByCall("FF1A"), nullptr);
  ASSERT_NE(table.FindByCall("EE1A"), nullptr);
  EXPECT_EQ(table.FindByCall("EE1A")->Name, "Good");
}

TEST(CountryTable, AMissingFileGivesAnEmptyTable) {
  testing::TempDir dir;
  CountryTable table;
  // Filled first, so that the checks below prove that a failed Load also discards the earlier
  // entities.
  table.Parse(kTable);
  EXPECT_FALSE(table.Load(dir.File("Countries.txt")));
  EXPECT_TRUE(table.Empty());
  EXPECT_EQ(table.FindByCall("W1AW"), nullptr);
}

}  // namespace
}  // namespace tolvane
