/*
 * Checks the list of field names kept in TLADIF.txt and the table built from it.
 * WriteDefaultFieldList creates the file where there is none, ReadFieldList turns its lines into
 * names numbered from 1, and ResolveFieldSlots looks up the numbers of the fields the program
 * uses. Number 0 stands for a field that is not listed; values stored under it vanish and read
 * back empty. Each test that needs files works in a temporary folder of its own.
 */
#include "loginput/FieldTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// The order matters as much as the names: an entry's place in this list is its field number, so an
// insertion shifts the slot numbers of all later entries expected in the first test.
const std::string kDefaultListBytes =
    "APP_LOGGER32_COUNTRY\r\nAPP_LOGGER32_LAT\r\nAPP_LOGGER32_LNG\r\nAPP_LOGGER32_LOTW_RCVD\r\n"
    "APP_LOGGER32_LOTW_SENT\r\nAPP_LOGGER32_LoTW\r\nAPP_LOGGER32_QSL\r\nAPP_LOGGER32_eQSL\r\n"
    "APP_LOGGER32_eQSL_RCVD\r\nAPP_LOGGER32_eQSL_SENT\r\nBAND\r\nCALL\r\nCOUNTRY\r\nDXCC\r\nEQSL_QSL_RCVD\r\n"
    "EQSL_QSL_SENT\r\nFREQ\r\nGRIDSQUARE\r\nGRIDSQUARE_EXT\r\nIOTA\r\nLAT\r\nLON\r\nLOTW_QSL_RCVD\r\n"
    "LOTW_QSL_SENT\r\nMODE\r\nQSL_RCVD\r\nQSL_SENT\r\nRST_RCVD\r\nRST_SENT\r\nVUCC_GRIDS\r\n";

// Goes through a real file, so the splitting into lines is tested too. It also expects that no
// message was shown, which makes it unfit for lists that cannot be read.
FieldTable ReadList(const TempDir& dir, const std::string& bytes) {
  WriteFileBytes(dir.File("TLADIF.txt"), bytes);
  HeadlessToolkit toolkit;
  FieldTable table;
  ReadFieldList(table, dir.Path(), toolkit);
  EXPECT_TRUE(toolkit.messages.empty());
  return table;
}

std::vector<std::string> Names(const FieldTable& table) {
  std::vector<std::string> out;
  // Entry numbers run from 1 to FieldCount() inclusive, since 0 is kept for a field that is not
  // listed.
  for (int i = 1; i <= table.FieldCount(); ++i) out.push_back(table.Name(i));
  return out;
}

TEST(WriteDefaultFieldList, CreatesTheThirtyNamesWithCrLfAndMixedCase) {
  TempDir dir;
  EXPECT_TRUE(WriteDefaultFieldList(dir.Path()));
  EXPECT_EQ(ReadFileBytes(dir.File("TLADIF.txt")), kDefaultListBytes);

  // Read back, the default list gives the slots their documented entries.
  HeadlessToolkit toolkit;
  FieldTable table;
  ReadFieldList(table, dir.Path(), toolkit);
  ASSERT_EQ(table.FieldCount(), 30);
  const FieldSlots s = ResolveFieldSlots(table);
  // Latitude and Longitude come from the APP_LOGGER32_LAT and APP_LOGGER32_LNG entries, while Lat
  // and Lon below are slots of their own for the plain LAT and LON entries.
  EXPECT_EQ(s.Latitude, 2);
  EXPECT_EQ(s.Longitude, 3);
  EXPECT_EQ(s.Band, 11);
  EXPECT_EQ(s.Call, 12);
  EXPECT_EQ(s.Country, 13);
  EXPECT_EQ(s.Dxcc, 14);
  EXPECT_EQ(s.EqslQslRcvd, 15);
  EXPECT_EQ(s.GridSquare, 18);
  EXPECT_EQ(s.GridSquareExt, 19);
  EXPECT_EQ(s.Iota, 20);
  EXPECT_EQ(s.Lat, 21);
  EXPECT_EQ(s.Lon, 22);
  EXPECT_EQ(s.LotwQslRcvd, 23);
  EXPECT_EQ(s.Mode, 25);
  EXPECT_EQ(s.QslRcvd, 26);
  EXPECT_EQ(s.VuccGrids, 30);
}

TEST(WriteDefaultFieldList, LeavesAnExistingFileAloneWhateverItHolds) {
  // The last content holds a zero byte, so its length of 6 is given; without it the string would
  // end after the first byte.
  for (const std::string& existing : {std::string(), std::string("CALL"), std::string("\xff\0junk", 6)}) {
    // The leading colons are needed: inside tolvane a plain testing:: finds the project's own
    // namespace of that name, not GoogleTest's.
    SCOPED_TRACE(::testing::PrintToString(existing));
    TempDir dir;
    WriteFileBytes(dir.File("TLADIF.txt"), existing);
    EXPECT_TRUE(WriteDefaultFieldList(dir.Path()));
    EXPECT_EQ(ReadFileBytes(dir.File("TLADIF.txt")), existing);
  }
}

TEST(WriteDefaultFieldList, ALinkOfThatNameCountsAsAnExistingFile) {
  TempDir dir;
  // The link points to a file that does not exist. Creating the list through it would make
  // elsewhere.txt appear, which the last check rules out.
  fs::create_symlink(dir.File("elsewhere.txt"), dir.File("TLADIF.txt"));
  EXPECT_TRUE(WriteDefaultFieldList(dir.Path()));
  EXPECT_FALSE(fs::exists(dir.File("elsewhere.txt")));
}

TEST(WriteDefaultFieldList, AFolderWhereItCannotBeCreatedReportsFalseWithoutThrowing) {
  TempDir dir;
  // A "folder" that is a regular file: creation fails for every user, root included.
  WriteFileBytes(dir.File("notafolder"), "x");
  EXPECT_FALSE(WriteDefaultFieldList(dir.Path() / "notafolder"));
  EXPECT_FALSE(WriteDefaultFieldList(dir.Path() / "missing" / "deeper"));
  // The failed attempt must not leave the missing parent folder behind either.
  EXPECT_FALSE(fs::exists(dir.Path() / "missing"));

  fs::create_directory(dir.Path() / "readonly");
  fs::permissions(dir.Path() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not stop root, so the check would fail there. The skip stands last to let
  // the other two cases run for every user.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  EXPECT_FALSE(WriteDefaultFieldList(dir.Path() / "readonly"));
  EXPECT_FALSE(fs::exists(dir.Path() / "readonly" / "TLADIF.txt"));
}

TEST(ReadFieldList, OneEntryPerLineTrimmedOfBlanksOnly) {
  TempDir dir;
  // CR LF, a lone LF and a lone CR each end one line. The second CR LF therefore closes an empty
  // line, which takes number 2 and moves BAND to 3.
  const FieldTable table = ReadList(dir, "  call  \r\n\r\n\tBAND\r\nMODE \nIOTA\rCOUNTRY");
  EXPECT_EQ(Names(table), (std::vector<std::string>{"call", "", "\tBAND", "MODE", "IOTA", "COUNTRY"}));
  EXPECT_EQ(table.FindFieldIndex("CALL"), 1);
  EXPECT_EQ(table.FindFieldIndex("BAND"), 0);  // the tab stays part of the name
  EXPECT_EQ(table.FindFieldIndex("COUNTRY"), 6);
  // The empty line is an entry of its own; it disturbs no other.
  EXPECT_EQ(table.FindFieldIndex(""), 2);
  EXPECT_EQ(table.FindFieldIndex("MODE"), 4);
}

TEST(ReadFieldList, EndsOfFileAndLines) {
  struct Case {
    const char* name;
    // A std::string with an explicit length where needed, because one case has a zero byte inside
    // a name.
    std::string bytes;
    std::vector<std::string> names;
  };
  // A line end closes an entry and does not open another: a file of one CR LF has one empty name,
  // while an empty file has none. In LF CR the CR comes too late to pair up, so an empty entry
  // appears between CALL and BAND.
  const Case cases[] = {
      {"empty file", "", {}},
      {"one CR LF", "\r\n", {""}},
      {"last line without line end", "CALL\r\nBAND", {"CALL", "BAND"}},
      {"CR LF at the end adds no entry", "CALL\r\nBAND\r\n", {"CALL", "BAND"}},
      {"LF CR is two line ends", "CALL\n\rBAND", {"CALL", "", "BAND"}},
      {"bytes pass through", std::string("A\0B\r\n\xe9t\xe9", 8), {std::string("A\0B", 3), "\xe9t\xe9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    EXPECT_EQ(Names(ReadList(dir, c.bytes)), c.names);
  }
}

TEST(ReadFieldList, AnEmptyListGivesNoValuesAndEverySlotZero) {
  TempDir dir;
  // An empty file is a valid list and shows no message, unlike a missing one, which ends the
  // program.
  const FieldTable table = ReadList(dir, "");
  EXPECT_EQ(table.FieldCount(), 0);
  const FieldSlots s = ResolveFieldSlots(table);
  for (int slot : {s.Call, s.Band, s.Mode, s.Iota, s.Country, s.QslRcvd, s.EqslQslRcvd, s.LotwQslRcvd,
                   s.Latitude, s.Longitude})
    EXPECT_EQ(slot, 0);
}

TEST(ReadFieldList, ReadsAHundredAndFiftyNamesWhole) {
  TempDir dir;
  std::string bytes;
  for (int i = 1; i <= 150; ++i) bytes += "FIELD_" + std::to_string(i) + "\r\n";
  const FieldTable table = ReadList(dir, bytes);
  ASSERT_EQ(table.FieldCount(), 150);
  EXPECT_EQ(table.FindFieldIndex("field_150"), 150);
  // FIELD_1 also begins FIELD_10 and FIELD_100, so a match on the beginning of a name would not
  // do.
  EXPECT_EQ(table.FindFieldIndex("FIELD_1"), 1);
  EXPECT_EQ(table.FindFieldIndex("FIELD_151"), 0);
}

TEST(ReadFieldList, ARepeatedNameResolvesToItsFirstEntry) {
  TempDir dir;
  const FieldTable table = ReadList(dir, "BAND\r\ncall\r\nMODE\r\nCALL\r\nCall\r\n");
  EXPECT_EQ(table.FindFieldIndex("CALL"), 2);
  EXPECT_EQ(ResolveFieldSlots(table).Call, 2);
}

TEST(ReadFieldList, RemovedFieldsGiveSlotZeroAndEmptyValues) {
  TempDir dir;
  FieldTable table = ReadList(dir, "CALL\r\nBAND\r\n");
  const FieldSlots s = ResolveFieldSlots(table);
  EXPECT_EQ(s.Iota, 0);
  // Code that holds a slot need not test it for 0 first: the store is ignored and the read gives
  // an empty string.
  table.SetValue(s.Iota, "EU-005");
  EXPECT_EQ(table.FieldValue(s.Iota), "");
}

TEST(ReadFieldList, AMissingOrUnreadableListShowsTheStopMessageAndEndsTheProgram) {
  const std::string expected =
      "     TLADIF.txt file not found.\r\nTolvane will not function properly\r\nwithout the latest "
      "TLADIF.txt file.";
  // A folder of that name exists but cannot be read as a list, so testing for existence alone
  // would miss the second case.
  for (const bool folderInstead : {false, true}) {
    SCOPED_TRACE(folderInstead ? "a folder named TLADIF.txt" : "no TLADIF.txt");
    TempDir dir;
    if (folderInstead) fs::create_directory(dir.Path() / "TLADIF.txt");
    HeadlessToolkit toolkit;
    FieldTable table;
    // Gives the table an old name, so that the count of 0 at the end shows that a failed read
    // leaves no earlier list in use.
    table.SetNames({"CALL"});
    EXPECT_THROW(ReadFieldList(table, dir.Path(), toolkit), ProgramEndRequested);
    // Must stop the test when the count differs, as the lines below index the first message.
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].text, expected);
    EXPECT_EQ(toolkit.messages[0].style, MessageStyle::OkStop);
    EXPECT_EQ(toolkit.messages[0].title, "Tolvane");
    EXPECT_EQ(table.FieldCount(), 0);
  }
}

TEST(ReadFieldList, EveryPassSeesTheCurrentFile) {
  TempDir dir;
  FieldTable table = ReadList(dir, "CALL\r\n");
  EXPECT_EQ(table.FindFieldIndex("BAND"), 0);
  table = ReadList(dir, "CALL\r\nBAND\r\n");
  EXPECT_EQ(table.FindFieldIndex("BAND"), 2);
  // The names read before must not serve as a fallback once the file is gone.
  fs::remove(dir.File("TLADIF.txt"));
  HeadlessToolkit toolkit;
  EXPECT_THROW(ReadFieldList(table, dir.Path(), toolkit), ProgramEndRequested);
  EXPECT_EQ(toolkit.messages.size(), 1u);
}

TEST(FindFieldIndex, MatchesAsciiCaseOnlyAndNeverTrims) {
  FieldTable table;
  // The third name is not ASCII: its bytes E9 match only themselves, so the query with C9, the
  // capital in Latin-1, finds nothing.
  table.SetNames({"EQSL_QSL_RCVD", "CALL", "\xe9t\xe9", "APP_LOGGER32_eQSL", "X@Y[1]"});
  struct Case {
    std::string query;
    int index;
  };
  // As an example of the bit 5 rows, @ is 40 hex and the backquote is 60 hex; folding case by that
  // bit alone would make them equal. One literal is split after \x7f because the E that follows
  // would be read as another hex digit.
  const Case cases[] = {
      {"eQSL_QSL_RCVD", 1},
      {"eqsl_qsl_rcvd", 1},
      {"call", 2},
      {" CALL", 0},
      {"CALL ", 0},
      {"CAL", 0},
      {"CALLS", 0},
      {"\xe9t\xe9", 3},
      {"\xc9T\xc9", 0},
      // Bytes that differ from a listed one only in bit 5, as letters of two cases do, but are no letters.
      {"x@y[1]", 5},
      {"X`Y[1]", 0},
      {"X@Y{1]", 0},
      {"X@Y[\x11]", 0},
      {"EQSL\x7fQSL_RCVD", 0},
      {"APP_LOGGER32\x7f"
       "EQSL",
       0},
      {"APP_LOGGER32_EQSL", 4},
      {"", 0},
      {std::string(300, 'C'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(table.FindFieldIndex(c.query), c.index);
  }
}

TEST(FindFieldIndex, LongNamesDifferingOnlyInTheirMiddle) {
  // Same first and last eight bytes: only the middle tells them apart.
  const std::string a = "ABCDEFGH1ijklmnop", b = "ABCDEFGH2ijklmnop";
  // With a single name in the table there is no second candidate to tell apart, yet the query must
  // still be compared in full and b refused.
  FieldTable one;
  one.SetNames({a});
  EXPECT_EQ(one.FindFieldIndex("abcdefgh1IJKLMNOP"), 1);
  EXPECT_EQ(one.FindFieldIndex(b), 0);
  FieldTable both;
  both.SetNames({"CALL", a, b, "BAND"});
  EXPECT_EQ(both.FindFieldIndex(a), 2);
  EXPECT_EQ(both.FindFieldIndex(b), 3);
  EXPECT_EQ(both.FindFieldIndex("ABCDEFGH3IJKLMNOP"), 0);
  EXPECT_EQ(both.FindFieldIndex("band"), 4);
}

TEST(FindFieldIndex, LargeListsFindEveryName) {
  for (int count : {1, 24, 150, 1000, 5000}) {
    SCOPED_TRACE(count);
    std::vector<std::string> names;
    // The factor spreads the numbers out of order without repeats, as 100003 is prime and i stays
    // below it. Repeats would break the check below, since a repeated name resolves to its first
    // entry.
    for (int i = 0; i < count; ++i) names.push_back("F" + std::to_string(i * 7919 % 100003));
    FieldTable table;
    table.SetNames(names);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(table.FindFieldIndex(names[static_cast<std::size_t>(i)]), i + 1);
    // Remainders stop at 100002, so this name cannot be in the list at any size.
    EXPECT_EQ(table.FindFieldIndex("F100004"), 0);
  }
}

TEST(FieldTable, IndexZeroAndOutOfRangeReadAsEmpty) {
  FieldTable table;
  table.SetNames({"CALL"});
  for (int index : {-1, 0, 2, 1000}) {
    // Storing outside 1 to FieldCount() must be ignored, not written past the values or kept for
    // later.
    table.SetValue(index, "X");
    EXPECT_EQ(table.FieldValue(index), "");
    EXPECT_EQ(table.Name(index), "");
  }
}

TEST(FieldTable, SetValueKeepsItsOwnCopyAndNewNamesEmptyTheValues) {
  FieldTable table;
  table.SetNames({"CALL", "BAND"});
  {
    std::string temporary = "W1AW";
    table.SetValue(1, temporary);
    // The new text has the same length, so a table that had kept only a view of the string would
    // now read XXXX.
    temporary.assign("XXXX");
  }
  FieldTable moved = std::move(table);
  EXPECT_EQ(moved.FieldValue(1), "W1AW");
  const FieldTable copy = moved;
  moved.ClearValues();
  EXPECT_EQ(moved.FieldValue(1), "");
  EXPECT_EQ(copy.FieldValue(1), "W1AW");
  moved.SetValue(2, "20M");
  // BAND moves from entry 2 to entry 1 but does not bring its 20M along: values belong to the old
  // list and go with it.
  moved.SetNames({"BAND"});
  EXPECT_EQ(moved.FieldValue(1), "");
}

TEST(TrimBlanks, RemovesSpacesOnly) {
  EXPECT_EQ(TrimBlanks("  20M  "), "20M");
  // A tab is not a blank here, which agrees with the list reader keeping it in a name.
  EXPECT_EQ(TrimBlanks("\t20M\t"), "\t20M\t");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimBlanks(" a b "), "a b");
}

TEST(ReadQsoFieldValues, TrimsEverySlotValue) {
  FieldTable table;
  table.SetNames({"CALL", "BAND", "IOTA"});
  table.SetValue(1, " W1AW ");
  table.SetValue(2, "20M ");
  const QsoFieldValues v = ReadQsoFieldValues(table, ResolveFieldSlots(table));
  EXPECT_EQ(v.Call, "W1AW");
  EXPECT_EQ(v.Band, "20M");
  // IOTA is listed but was given no value, and MODE in the next line is not listed at all; the
  // caller sees an empty string for both.
  EXPECT_EQ(v.Iota, "");
  EXPECT_EQ(v.Mode, "");
}

}  // namespace
}  // namespace tolvane
