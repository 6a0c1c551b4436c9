/*
 * Tests the ADIF log reader, its line reader and the record parser, both with hand-written cases
 * and against a separate reference reading. For reader tests the log bytes go to a temporary file,
 * are read through AdifReader, and the resulting texts, handler calls and failure flag are
 * compared. Parser tests fill a FieldTable from a text in memory and compare it entry by entry.
 * The random inputs come from generators with fixed seeds, so a failing input turns up again on
 * the next run. Other groups cover refused files, files that change during a pass, and huge or
 * malformed input.
 */
#include "loginput/AdifReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "loginput/tests/ReferenceAdif.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using testing::TempDir;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// begin and end come from two separate calls, so DefaultFieldNames must hand out one lasting
// sequence and not a fresh container each time.
std::vector<std::string> DefaultNames() {
  return {DefaultFieldNames().begin(), DefaultFieldNames().end()};
}

FieldTable MakeTable(std::vector<std::string> names) {
  FieldTable table;
  table.SetNames(std::move(names));
  return table;
}

// The outcome of one complete pass over a log, kept as copies so that it can be compared after the
// reader is gone.
struct Pass {
  std::vector<std::string> records;
  int handlerCalls = 0;
  bool failed = false;
};

// Reads a log to its end and checks the reader's state on the way. A failed Open is only recorded,
// so the caller still gets a Pass, and its own comparison fails as well if it expected records.
Pass ReadAll(const std::string& path) {
  AdifReader reader;
  std::string error;
  Pass pass;
  EXPECT_TRUE(reader.Open(path, error)) << error;
  // The handler must find the header still pending, and each returned record must find it done.
  // Together the two checks pin the handler call between the header and the first record.
  reader.SetFirstRecordHandler([&] {
    ++pass.handlerCalls;
    EXPECT_TRUE(reader.HeaderPending());
  });
  std::string text;
  while (reader.ReadNextRecord(text)) {
    EXPECT_FALSE(reader.HeaderPending());
    pass.records.push_back(text);
  }
  // The call that returns false must also empty the text; otherwise a caller could take the
  // previous record for a new one.
  EXPECT_TRUE(text.empty());
  pass.failed = reader.Failed();
  return pass;
}

Pass ReadBytes(const std::string& bytes) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), bytes);
  return ReadAll(dir.File("log.adi"));
}

// ---- records

TEST(ReadNextRecord, SplitsLogsIntoRecordTexts) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> records;
  };
  // Before the first record, these cases skip a line as header when it has no "<" after its
  // leading blanks or when it ends in <EOH>. So "<ADIF_VER:5>3.1.0" already starts the first
  // record, and the <EOH> line below it is joined into that record's text. Line ends inside a
  // record become one blank and the blanks of each line stay: "AAA" with two trailing blanks, the
  // joining blank and two leading blanks before <EOR> give five blanks in a row.
  const Case cases[] = {
      {"tag length ignored", "<CALL:2>ABCDE<EOR>\r\n", {"<CALL:2>ABCDE<EOR>"}},
      {"lines joined by one blank", "<call:5>ABCDE\r\n<eor>\r\n", {"<call:5>ABCDE <eor>"}},
      {"value over two lines", "<COMMENT:7>abc\r\ndef<EOR>\r\n", {"<COMMENT:7>abc def<EOR>"}},
      {"several records on one line",
       "<CALL:5>ABCDE<EOR><CALL:5>FGHIJ<EOR>\r\n",
       {"<CALL:5>ABCDE<EOR>", "<CALL:5>FGHIJ<EOR>"}},
      {"<EOR> ends the record in the middle of a line, the rest starts the next one",
       "<CALL:3>AAA<EOR> x\r\n<CALL:3>BBB<EOR>\r\n",
       {"<CALL:3>AAA<EOR>", "x <CALL:3>BBB<EOR>"}},
      {"records on one line after a header line",
       "Web export\r\n<EOH>\r\n<CALL:3>AAA<eor>  <CALL:3>BBB<EoR><CALL:3>CCC <EOR>",
       {"<CALL:3>AAA<eor>", "<CALL:3>BBB<EoR>", "<CALL:3>CCC <EOR>"}},
      {"header text with <EOR> in it is still header",
       "Export of <EOR> tags\r\n<CALL:3>AAA<EOR>\r\n",
       {"<CALL:3>AAA<EOR>"}},
      {"a header on the records' line",
       "<ADIF_VER:1>3<EOH><CALL:3>AAA<EOR><CALL:3>BBB<EOR>\r\n",
       {"<ADIF_VER:1>3<EOH><CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}},
      {"a UTF-8 byte-order mark is no text of the log",
       "\xEF\xBB\xBF<CALL:3>AAA<EOR>\r\n",
       {"<CALL:3>AAA<EOR>"}},
      {"an unfinished tag is no end", "<CALL:3>AAA<EOR\r\n<EOR>\r\n", {"<CALL:3>AAA<EOR <EOR>"}},
      {"no header", "<CALL:3>AAA<EOR>\r\n<CALL:3>BBB<EOR>\r\n", {"<CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}},
      {"free-text header",
       "Logger32 export\r\nwith <CALL> in the text\r\n\r\n<EOH>\r\n<CALL:3>AAA<EOR>\r\n",
       {"<CALL:3>AAA<EOR>"}},
      {"header of tag lines starts the first record",
       "<ADIF_VER:5>3.1.0\r\n<PROGRAMID:8>Logger32\r\n<EOH>\r\n<CALL:3>AAA<EOR>\r\n",
       {"<ADIF_VER:5>3.1.0 <PROGRAMID:8>Logger32 <EOH> <CALL:3>AAA<EOR>"}},
      {"a line ending in <eoh> is header",
       "text <ADIF_VER:1>3 <eoh>  \r\n<CALL:3>AAA<EOR>",
       {"<CALL:3>AAA<EOR>"}},
      {"the header is skipped once",
       "<CALL:3>AAA<EOR>\r\n<EOH>\r\n<CALL:3>BBB<EOR>\r\n",
       {"<CALL:3>AAA<EOR>", "<EOH> <CALL:3>BBB<EOR>"}},
      {"last record without <EOR> dropped",
       "<CALL:3>AAA<EOR>\r\n<CALL:3>BBB\r\n<BAND:3>20M\r\n",
       {"<CALL:3>AAA<EOR>"}},
      {"last line without line end",
       "<CALL:3>AAA<EOR>\r\n<CALL:3>BBB<EOR>",
       {"<CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}},
      {"empty file", "", {}},
      {"header only", "Logger32\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n", {}},
      {"blank lines only", "\r\n   \r\n\r\n", {}},
      {"lone CR", "<CALL:3>AAA\r<EOR>\r<CALL:3>BBB<EOR>\r", {"<CALL:3>AAA <EOR>", "<CALL:3>BBB<EOR>"}},
      {"LF only", "<CALL:3>AAA\n<EOR>\n<CALL:3>BBB<EOR>\n", {"<CALL:3>AAA <EOR>", "<CALL:3>BBB<EOR>"}},
      {"LF CR is two line ends", "<CALL:3>AAA\n\r<EOR>\r\n", {"<CALL:3>AAA <EOR>"}},
      {"empty lines between records",
       "<CALL:3>AAA<EOR>\r\n\r\n\r\n<CALL:3>BBB<EOR>\r\n",
       {"<CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}},
      {"a line of blanks starts a record",
       "<CALL:3>AAA<EOR>\r\n   \r\n<CALL:3>BBB<EOR>\r\n",
       {"<CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}},
      {"blanks then an empty line give nothing",
       "<CALL:3>AAA<EOR>\r\n   \r\n\r\n<CALL:3>BBB<EOR>\r\n",
       {"<CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}},
      {"<eor> in lower case, trailing blanks kept", "<CALL:3>AAA<eor>   \r\n", {"<CALL:3>AAA<eor>   "}},
      {"joined record trimmed at both ends only",
       "  <CALL:3>AAA  \r\n  <EOR>  \r\n",
       {"<CALL:3>AAA     <EOR>"}},
      {"tabs are not blanks", "<CALL:3>AAA<EOR>\t\r\n<EOR>\r\n", {"<CALL:3>AAA<EOR>", "\t <EOR>"}},
      {"NUL and bytes above 127 pass through", "<CALL:3>A\0\xe9<EOR>\r\n"s, {"<CALL:3>A\0\xe9<EOR>"s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pass pass = ReadBytes(c.file);
    EXPECT_EQ(pass.records, c.records);
    EXPECT_FALSE(pass.failed);
    // The reference reading agrees, and both read the field list exactly when a record line exists.
    const reference::Records ref = reference::ReadRecords(c.file);
    EXPECT_EQ(ref.texts, c.records);
    EXPECT_EQ(pass.handlerCalls, ref.fieldListRead ? 1 : 0);
  }
}

TEST(AdifReaderOpen, AUtf16LogIsRefusedWithItsReason) {
  TempDir dir;
  // The two byte orders of the UTF-16 mark. The bytes behind the mark are the same in both rounds,
  // so the refusal has to work for either mark.
  for (const std::string bom : {"\xFF\xFE", "\xFE\xFF"}) {
    // The count of 6 is needed because the text holds NUL bytes: without it the string would end
    // after the "<".
    WriteFileBytes(dir.File("wide.adi"), bom + std::string("<\0C\0A\0", 6));
    AdifReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(dir.File("wide.adi"), error));
    EXPECT_NE(error.find("wide.adi\": it is UTF-16 text"), std::string::npos) << error;
  }
}

TEST(ReadNextRecord, TheFirstRecordHandlerRunsBeforeTheFirstRecordAndMayEndThePass) {
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), "header\r\n<EOH>\r\n<CALL:3>AAA<EOR>\r\n<CALL:3>BBB<EOR>\r\n");
  AdifReader reader;
  std::string error, text;
  ASSERT_TRUE(reader.Open(dir.File("log.adi"), error));
  EXPECT_TRUE(reader.HeaderPending());
  // The exception has to pass through ReadNextRecord to the caller, which is how a handler ends
  // the pass before any record is returned.
  reader.SetFirstRecordHandler([] { throw ProgramEndRequested(); });
  EXPECT_THROW(reader.ReadNextRecord(text), ProgramEndRequested);

  // A new pass on the same reader starts with the header again.
  int calls = 0;
  ASSERT_TRUE(reader.Open(dir.File("log.adi"), error));
  // Set again after Open, so the test doesn't depend on what Open does with the earlier, throwing
  // handler.
  reader.SetFirstRecordHandler([&] { ++calls; });
  std::vector<std::string> records;
  while (reader.ReadNextRecord(text)) records.push_back(text);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(records, (std::vector<std::string>{"<CALL:3>AAA<EOR>", "<CALL:3>BBB<EOR>"}));
  EXPECT_FALSE(reader.ReadNextRecord(text));  // stays at the end
}

TEST(ReadNextRecord, ReadsNothingBeforeOpenOrAfterClose) {
  AdifReader reader;
  // Filled beforehand so that the check below shows the text being emptied even when no file is
  // open.
  std::string text = "left over";
  EXPECT_FALSE(reader.ReadNextRecord(text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(reader.Failed());
}

// Random logs over the characters that matter to the rules, against the reference reading.
std::string RandomLog(std::mt19937& rng, std::size_t maxLength) {
  // The single characters build broken and nearly right tags, while the whole pieces such as <EOR>
  // let complete records turn up as well. The NUL needs its s suffix, since a plain literal would
  // give an empty string.
  static const std::string pieces[] = {
      "<", ">",  ":",  "E",  "O",    "R",   "H",    "e",     "o",     "r",      "C",        "A",  "L", "x",
      " ", "  ", "\r", "\n", "\r\n", "\0"s, "\xe9", "<EOR>", "<eoh>", "<CALL:", "<BAND:3>", "<:", "\t"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<std::size_t> length(0, maxLength);
  std::string out;
  // The length is drawn once, before the first piece. The last piece may run past it: with a
  // maximum of 160, an 8-character "<BAND:3>" added at 159 gives 167.
  for (std::size_t n = length(rng); out.size() < n;) out += pieces[pick(rng)];
  return out;
}

TEST(ReadNextRecord, AgreesWithTheReferenceOnRandomLogs) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  std::mt19937 rng(20261218);
  for (int i = 0; i < 3000; ++i) {
    const std::string bytes = RandomLog(rng, 160);
    WriteFileBytes(path, bytes);
    const Pass pass = ReadAll(path);
    const reference::Records ref = reference::ReadRecords(bytes);
    // The first log that differs ends the test, and its bytes are printed in escaped form so that
    // line ends and NULs can be seen and copied into a case of their own.
    ASSERT_EQ(pass.records, ref.texts) << ::testing::PrintToString(bytes);
    ASSERT_EQ(pass.handlerCalls, ref.fieldListRead ? 1 : 0) << ::testing::PrintToString(bytes);
  }
}

// Lines that straddle the buffer, CR LF split across two reads included.
TEST(LineReader, LinesAreTheSameForEveryBufferSize) {
  TempDir dir;
  const std::string path = dir.File("lines.txt");
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    const std::string bytes = RandomLog(rng, 400);
    WriteFileBytes(path, bytes);
    const std::vector<std::string> expected = reference::SplitLines(bytes);
    // A log here has at most 407 bytes, so 4096 is larger than any of them while 16 is far
    // smaller. The odd sizes 17 and 31 move the buffer edges to other places in the same text, so
    // a CR LF whole in one round may be split in another.
    for (std::size_t bufferSize : {16, 17, 31, 64, 4096}) {
      LineReader lines(bufferSize);
      std::string reason;
      ASSERT_TRUE(lines.Open(path, reason)) << reason;
      std::vector<std::string> got;
      std::string line;
      while (lines.AppendLine(line)) {
        got.push_back(line);
        // The line reader appends to the string it is given, so without this each line would carry
        // all the earlier ones in front of it.
        line.clear();
      }
      ASSERT_EQ(got, expected) << "buffer " << bufferSize << ": " << ::testing::PrintToString(bytes);
      // Line ends belong to no line's text but still count as bytes read, so at the end the count
      // must equal the file size.
      EXPECT_EQ(lines.BytesRead(), bytes.size());
      EXPECT_FALSE(lines.Failed());
    }
  }
}

// ---- opening

TEST(AdifReaderOpen, FailsWithOneLineNamingTheFileAndTheReason) {
  TempDir dir;
  fs::create_directory(dir.Path() / "folder.adi");
  ASSERT_EQ(::mkfifo(dir.File("pipe.adi").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  // The capitalised reasons are the system's own error texts. The lower-case one is the reader's
  // wording, needed because opening something like /dev/null succeeds and gives no system error to
  // report.
  const Case cases[] = {
      {dir.File("missing.adi"), "No such file or directory"},
      {dir.File("folder.adi"), "Is a directory"},
      {dir.File("pipe.adi"), "not a regular file"},  // must not wait for a writer
      {"/dev/null", "not a regular file"},
      {dir.File("missing") + "/x.adi", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AdifReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(c.path, error));
    // The whole message is compared, so any change to its wording, quotes or punctuation has to be
    // made here too.
    EXPECT_EQ(error, "Cannot open the log file \"" + c.path + "\": " + c.reason);
    std::string text;
    // A refused file must leave the reader with nothing to read, even if the caller goes on
    // regardless.
    EXPECT_FALSE(reader.ReadNextRecord(text));
  }
}

TEST(AdifReaderOpen, AFileWithoutReadPermissionIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  TempDir dir;
  WriteFileBytes(dir.File("log.adi"), "<CALL:3>AAA<EOR>\r\n");
  fs::permissions(dir.File("log.adi"), fs::perms::none);
  AdifReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open(dir.File("log.adi"), error));
  EXPECT_EQ(error, "Cannot open the log file \"" + dir.File("log.adi") + "\": Permission denied");
}

TEST(AdifReaderOpen, ALineBreakInThePathStaysOutOfTheMessage) {
  AdifReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open("/nonexistent\r\nfolder/log.adi", error));
  // The message quotes the path, and this path contains CR LF; copied as it stands it would break
  // the promise of a one-line message.
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos);
}

TEST(AdifReaderOpen, LengthsBeyondFourGigabytesAreKept) {
  TempDir dir;
  const std::string path = dir.File("big.adi");
  WriteFileBytes(path, "<CALL:3>AAA<EOR>\r\n");
  // The length is 5,368,709,127 bytes. Cut to 32 bits it would come out as 1,073,741,831, so a
  // narrow length anywhere on the way shows up in the check of FileLength.
  fs::resize_file(path, (std::uint64_t{5} << 30) + 7);  // sparse: no disk space used
  AdifReader reader;
  std::string error, text;
  ASSERT_TRUE(reader.Open(path, error)) << error;
  EXPECT_EQ(reader.FileLength(), (std::uint64_t{5} << 30) + 7);
  ASSERT_TRUE(reader.ReadNextRecord(text));
  EXPECT_EQ(text, "<CALL:3>AAA<EOR>");
  // The record has 16 characters and its CR LF two more. The count is of bytes consumed as lines,
  // not of bytes fetched into the buffer, which reach beyond the record here.
  EXPECT_EQ(reader.BytesRead(), 18u);
}

// ---- the file changing under the pass

std::string ManyRecords(int count) {
  std::string out = "Logger32\r\n<EOH>\r\n";
  // Adding 100000 and dropping the first digit pads the number to five digits: 7 becomes 100007
  // and then K00007, the 6 characters the tag states. From 100000 on the calls repeat, as 200000
  // gives K00000 again, so tests with more records may count them but not tell them apart by call.
  // Each line is 32 bytes with its CR LF.
  for (int i = 0; i < count; ++i)
    out += "<CALL:6>K" + std::to_string(100000 + i).substr(1) + "<BAND:3>20M<EOR>\r\n";
  return out;
}

TEST(ReadNextRecord, AFileShrunkWhileReadingEndsThePassEarly) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  WriteFileBytes(path, ManyRecords(150000));  // several buffers
  const auto fullLength = fs::file_size(path);
  AdifReader reader;
  std::string error, text;
  ASSERT_TRUE(reader.Open(path, error));
  // One record is read before the cut, so the reader is past the header and has part of the file
  // buffered when the length changes.
  ASSERT_TRUE(reader.ReadNextRecord(text));
  fs::resize_file(path, fullLength / 2);
  int count = 1;
  while (reader.ReadNextRecord(text)) ++count;
  // Running out of bytes early counts as the end of the log, not as a read error.
  EXPECT_FALSE(reader.Failed());
  // Only bounds are checked, since the exact count depends on how much was buffered before the
  // cut. The file has 4,800,017 bytes, so the half that remains holds just under 75,000 records.
  EXPECT_GT(count, 1);
  EXPECT_LT(count, 150000);
  EXPECT_LE(reader.BytesRead(), fullLength);
}

TEST(ReadNextRecord, AFileDeletedWhileReadingIsReadToItsEnd) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  WriteFileBytes(path, ManyRecords(150000));
  AdifReader reader;
  std::string error, text;
  ASSERT_TRUE(reader.Open(path, error));
  ASSERT_TRUE(reader.ReadNextRecord(text));
  // On POSIX systems removing a file takes away only its name; the data stays until the last open
  // descriptor is closed, so the full count is still expected.
  fs::remove(path);
  int count = 1;
  while (reader.ReadNextRecord(text)) ++count;
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(count, 150000);
}

TEST(ReadNextRecord, BytesAppendedAfterOpeningAreNotRead) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  WriteFileBytes(path, ManyRecords(10));
  AdifReader reader;
  std::string error, text;
  ASSERT_TRUE(reader.Open(path, error));
  // The temporary stream is closed at the end of this statement, so the new bytes are in the file
  // before the first read. The count of 10, not 20, then shows that the length was fixed when the
  // log was opened.
  std::ofstream(path, std::ios::binary | std::ios::app) << ManyRecords(10);
  int count = 0;
  while (reader.ReadNextRecord(text)) ++count;
  EXPECT_EQ(count, 10);
}

// ---- bad input

TEST(ReadNextRecord, OneHugeLineIsOneRecord) {
  // 24 MiB in a single line, so the text of one record has to grow far beyond ordinary lengths.
  const std::string value(24 << 20, 'x');
  Pass pass = ReadBytes("<CALL:3>AAA<COMMENT:1>" + value + "<EOR>\r\n<CALL:3>BBB<EOR>\r\n");
  ASSERT_EQ(pass.records.size(), 2u);
  // The 27 characters around the value are "<CALL:3>AAA" with 11, "<COMMENT:1>" with 11 and
  // "<EOR>" with 5.
  EXPECT_EQ(pass.records[0].size(), value.size() + 27);
  FieldTable table = MakeTable({"CALL", "COMMENT"});
  ParseRecord(pass.records[0], table);
  EXPECT_EQ(table.FieldValue(1), "AAA");
  // The tag states a length of 1, yet the full value is expected: it ends at the next "<", not at
  // the stated length.
  EXPECT_EQ(table.FieldValue(2).size(), value.size());
  EXPECT_EQ(ReadBytes(value).records.size(), 0u);  // no <EOR>: dropped
}

TEST(ReadNextRecord, AFileOfOnlyLessThanSigns) {
  const std::string lts(4 << 20, '<');
  EXPECT_EQ(ReadBytes(lts).records.size(), 0u);
  // The line starts with "<" and so isn't skipped as header text; with an end tag added, the same
  // 4 MiB become one record.
  const Pass pass = ReadBytes(lts + "<EOR>");
  ASSERT_EQ(pass.records.size(), 1u);
  FieldTable table = MakeTable(DefaultNames());
  ParseRecord(pass.records[0], table);
  // The text has no colon, so there is no field name in it and every entry stays empty.
  for (int i = 1; i <= table.FieldCount(); ++i) EXPECT_EQ(table.FieldValue(i), "");
}

TEST(ReadNextRecord, BinaryGarbageGivesOnlyRecordsThatEndInEor) {
  std::mt19937 rng(99);
  std::string bytes(8 << 20, '\0');
  // The generator gives 32 bits a call and the cast keeps the lowest 8, so every byte value can
  // occur, NUL, CR and LF included.
  for (char& c : bytes) c = static_cast<char>(rng());
  // Sprinkle end tags so that some records come out.
  for (std::size_t i = 1000; i + 7 < bytes.size(); i += 70001) bytes.replace(i, 7, "<EOR>\r\n");
  const Pass pass = ReadBytes(bytes);
  EXPECT_GT(pass.records.size(), 10u);
  FieldTable table = MakeTable(DefaultNames());
  for (const std::string& r : pass.records) {
    ASSERT_FALSE(r.empty());
    // Blanks may follow the end tag in a returned text and its letters may be in either case, so
    // both are evened out before the last five characters are compared.
    EXPECT_EQ(reference::Upper(reference::Right(reference::TrimRight(r), 5)), "<EOR>");
    // The values aren't checked here; the point is that the parser gets through arbitrary bytes.
    ParseRecord(r, table);
  }
}

// ---- ParseRecord

TEST(ParseRecord, FillsTheListedFields) {
  struct Case {
    const char* name;
    std::string text;
    std::map<std::string, std::string> values;  // every other entry must be empty
    std::vector<std::string> extraNames = {};
  };
  // A name runs from "<" to the next ":", and a value from the next ">" to the "<" after it. In
  // "<CALL:5>AB<MODE:x <BAND:3>20M<EOR>" CALL gets "AB", cut off by the stray "<". MODE has no ">"
  // of its own, so it finds the one of the BAND tag and gets "20M", as BAND does.
  const Case cases[] = {
      {"values keep their blanks", "<CALL:5>ABCDE <BAND:3>20M <EOR>", {{"CALL", "ABCDE "}, {"BAND", "20M "}}},
      {"names in any case", "<call:5>ABCDE <eor>", {{"CALL", "ABCDE "}}},
      {"a listed comment over two lines", "<COMMENT:7>abc def<EOR>", {{"COMMENT", "abc def"}}, {"COMMENT"}},
      {"an unlisted comment is skipped", "<COMMENT:7>abc def<EOR>", {}},
      {"tag length ignored", "<CALL:2>ABCDE<EOR>", {{"CALL", "ABCDE"}}},
      {"type indicator ignored", "<FREQ:6:N>14.074<EOR>", {{"FREQ", "14.074"}}},
      {"the last of a repeated field wins", "<CALL:5>ABCDE<EOR><CALL:5>FGHIJ<EOR>", {{"CALL", "FGHIJ"}}},
      {"even an empty last one", "<CALL:3>AAA<CALL:0><EOR>", {}},
      {"a stray < cuts the value", "<CALL:5>AB<CD <BAND:3>20M<EOR>", {{"CALL", "AB"}, {"BAND", "20M"}}},
      {"a stray < that reads as a listed tag",
       "<CALL:5>AB<MODE:x <BAND:3>20M<EOR>",
       {{"CALL", "AB"}, {"MODE", "20M"}, {"BAND", "20M"}}},
      {"a blank before the name", "< CALL:5>ABCDE<BAND:3>20M<EOR>", {{"BAND", "20M"}}},
      {"a blank after the name", "<CALL :5>ABCDE<EOR>", {}},
      {"a tag without > takes the next tag's value",
       "<CALL:5 ABCDE<BAND:3>20M<EOR>",
       {{"CALL", "20M"}, {"BAND", "20M"}}},
      {"no > at all gives an empty value", "<CALL:3>AAA<CALL:3 AAA", {}},
      {"a < without : keeps what came before",
       "<CALL:3>AAA<BAND:3>20M <x<EOR>",
       {{"CALL", "AAA"}, {"BAND", "20M "}}},
      {"an extra < before the name", "<<CALL:3>AAA<EOR>", {{"CALL", "AAA"}}},
      {"> and : inside a value", "<CALL:3>A>B:C<BAND:3>20M<EOR>", {{"CALL", "A>B:C"}, {"BAND", "20M"}}},
      {"names starting with EOR or EOH are end tags",
       "<EORX:1>a<eohy:1>b<CALL:1>c<EOR>",
       {{"CALL", "c"}},
       {"EORX", "EOHY"}},
      {"an empty name matches an empty list line",
       "<:3>abc<CALL:1>x<EOR>",
       {{"", "abc"}, {"CALL", "x"}},
       {""}},
      {"NUL and bytes above 127 pass through", "<CALL:3>A\0\xe9<EOR>"s, {{"CALL", "A\0\xe9"s}}},
      {"a < at the very end", "<CALL:3>AAA<", {{"CALL", "AAA"}}},
      {"<EO at the very end", "<CALL:3>AAA<EO", {{"CALL", "AAA"}}},
      // Around the 32 bytes after a "<" in which a tag's ":" and ">" are looked for first.
      {"a name of 31 characters",
       "<" + std::string(31, 'N') + ":1>x<CALL:1>c<EOR>",
       {{std::string(31, 'N'), "x"}, {"CALL", "c"}},
       {std::string(31, 'N')}},
      {"a name of 32 characters",
       "<" + std::string(32, 'N') + ":1>x<CALL:1>c<EOR>",
       {{std::string(32, 'N'), "x"}, {"CALL", "c"}},
       {std::string(32, 'N')}},
      {"a length that ends far from its <",
       "<CALL:" + std::string(28, '0') + "5>ABCDE<EOR>",
       {{"CALL", "ABCDE"}}},
      {"a short tag at the end of a long record",
       "<COMMENT:70>" + std::string(70, 'c') + "<CALL:1>x",
       {{"COMMENT", std::string(70, 'c')}, {"CALL", "x"}},
       {"COMMENT"}},
      {"no tags", "just text", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names = DefaultNames();
    names.insert(names.end(), c.extraNames.begin(), c.extraNames.end());
    FieldTable table = MakeTable(names);
    // A value from an earlier record, which ParseRecord has to clear: most cases don't name MODE
    // and expect it empty.
    table.SetValue(table.FindFieldIndex("MODE"), "left over");
    ParseRecord(c.text, table);
    // The reference result is indexed like the table, with the first entry at 1, so the same index
    // serves both below.
    const std::vector<std::string> ref = reference::ParseRecord(c.text, names);
    for (int i = 1; i <= table.FieldCount(); ++i) {
      const auto it = c.values.find(table.Name(i));
      EXPECT_EQ(table.FieldValue(i), it == c.values.end() ? "" : it->second) << table.Name(i);
      EXPECT_EQ(table.FieldValue(i), ref[static_cast<std::size_t>(i)]) << table.Name(i) << " (reference)";
    }
  }
}

// Records whose special characters lie far apart, so that searches cross several 64-byte words.
std::string SparseRecord(std::mt19937& rng, std::size_t length) {
  static const std::string pieces[] = {"<", ">", ":", "<EOR>", "<CALL:", "<call:1>", "<A<B:", "<:", "X>Y:"};
  std::string out(length, 'x');
  // Steps of 1 to 150 characters leave long runs of "x" between the pieces. A short step may
  // overwrite part of the piece before it, which gives further broken tags.
  for (std::size_t i = 0; i < length; i += 1 + rng() % 150) {
    const std::string& p = pieces[rng() % std::size(pieces)];
    // Both the replaced range and the piece are clipped to what is left, so the text keeps its
    // length: with 3 characters remaining, "<EOR>" goes in as "<EO".
    out.replace(i, std::min(p.size(), length - i), p.substr(0, length - i));
  }
  return out;
}

TEST(ParseRecord, BothScansAgreeWithTheReferenceOnRandomRecords) {
  // Awkward names on purpose: an empty one, some containing ":", "<" or ">", and beginnings of an
  // end tag. The last two differ only in the last of their 26 characters, so comparing just a
  // 16-byte prefix would take one for the other.
  const std::vector<std::string> names = {"CALL",
                                          "BAND",
                                          "",
                                          "call",
                                          "C:A",
                                          "A<B",
                                          "E",
                                          "EO",
                                          "X>Y",
                                          "\xe9",
                                          "A_NAME_LONGER_THAN_SIXTEEN",
                                          "A_NAME_LONGER_THAN_SIXTEEM"};
  FieldTable table = MakeTable(names);
  std::mt19937 rng(4242);
  for (int i = 0; i < 24000; ++i) {
    // Every fourth text is a sparse one of up to 700 characters, 6,000 of the 24,000; the others
    // are dense and no longer than 127.
    const std::string text = i % 4 == 3 ? SparseRecord(rng, 1 + rng() % 700) : RandomLog(rng, 120);
    const std::vector<std::string> ref = reference::ParseRecord(text, names);
    // Both scans fill the same table in turn, so each also has to clear what the other, or the
    // previous record, left in entries its own text doesn't name.
    for (auto* scan : {&detail::ParseRecordByMasks, &detail::ParseRecordByMemchr}) {
      scan(text, table);
      for (int k = 1; k <= table.FieldCount(); ++k)
        ASSERT_EQ(table.FieldValue(k), ref[static_cast<std::size_t>(k)])
            << (scan == &detail::ParseRecordByMasks ? "masks" : "memchr") << ", entry " << k << " of "
            << ::testing::PrintToString(text);
    }
  }
}

TEST(ParseRecord, AnEmptyListStoresNothing) {
  FieldTable table;
  ParseRecord("<CALL:3>AAA<EOR>", table);
  EXPECT_EQ(table.FieldCount(), 0);
  // Entries count from 1, so index 0 names no field; it must read as empty even when the list has
  // no entries.
  EXPECT_EQ(table.FieldValue(0), "");
}

TEST(ParseRecord, AMillionFields) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += i % 2 ? "<CALL:1>x" : "<X_FIELD:2>yy";
  text += "<CALL:4>LAST<EOR>";
  FieldTable table = MakeTable(DefaultNames());
  ParseRecord(text, table);
  // CALL occurs 500,001 times in this record, and the last value must win.
  EXPECT_EQ(table.FieldValue(table.FindFieldIndex("CALL")), "LAST");
}

TEST(ParseRecord, ManyBrokenTagsSharingOneLongValue) {
  // Each "<CALL:" without its ">" takes the value behind the single ">" at the end: one value, seen by all.
  std::string text;
  // The tags take up 1,200,000 characters before the only ">". A parser that searched for it
  // afresh from each tag would pass over about 120 billion characters in all, so this case also
  // shows up as a very slow test if the search result isn't reused.
  for (int i = 0; i < 200000; ++i) text += "<CALL:";
  text += ">" + std::string(1 << 20, 'v') + "<EOR>";
  FieldTable table = MakeTable(DefaultNames());
  ParseRecord(text, table);
  EXPECT_EQ(table.FieldValue(table.FindFieldIndex("CALL")).size(), std::size_t{1} << 20);

  // And a name that would run to a far colon: far too long for any listed name.
  std::string far(1 << 20, '<');
  far += "CALL:1>x<EOR>";
  ParseRecord(far, table);
  // Only the last "<" stands directly before CALL, so that tag alone yields the listed name.
  EXPECT_EQ(table.FieldValue(table.FindFieldIndex("CALL")), "x");
}

TEST(GetFieldName, NamesAndEndTags) {
  struct Case {
    std::string r, name;
  };
  // A name beginning with EOR or EOH, in any case, comes back as "EOR", so callers have one
  // end-tag name to test for. Without a colon there is no name: "<CALL>x" gives an empty text. A
  // second "<" doesn't restart the name, so "<A<B:1>x" gives "A<B".
  const Case cases[] = {
      {"<call:5>ABCDE", "CALL"}, {"<EOR>", "EOR"},        {"<eoh>", "EOR"}, {"<EoRx:1>a", "EOR"},
      {"< CALL:1>a", " CALL"},   {"<FREQ:6:N>1", "FREQ"}, {"<CALL>x", ""},  {"<EO", ""},
      {"<A<B:1>x", "A<B"},       {"<:1>x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(GetFieldName(c.r), c.name);
  }
}

TEST(GetFieldValue, FromTheFirstGreaterThanToTheNextLessThan) {
  EXPECT_EQ(GetFieldValue("<CALL:5>ABCDE <BAND:3>20M"), "ABCDE ");
  // The CALL tag is never closed, so the first ">" found is that of BAND and the value is "20M".
  // With no ">" anywhere, as in the next check, the value is empty.
  EXPECT_EQ(GetFieldValue("<CALL:5 ABCDE<BAND:3>20M"), "20M");
  EXPECT_EQ(GetFieldValue("<CALL:5 ABCDE"), "");
  EXPECT_EQ(GetFieldValue("<CALL:3>"), "");
  EXPECT_EQ(GetFieldValue("<CALL:3>a>b"), "a>b");
}

}  // namespace
}  // namespace tolvane
