/*
 * Checks that a log cut into parts gives the same records as one reading from start to end. The
 * first record is read from the beginning of the file, which takes the header along;
 * SplitLogAtRecordEnds then cuts the rest behind end-of-record tags, and each part gets a reader
 * of its own. Generated logs vary line ends, tags and blanks, and part sizes from one byte upwards
 * move the cuts through them.
 */
#include "loginput/LogParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "loginput/AdifReader.h"
#include "loginput/QsoStream.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

struct Reading {
  std::vector<std::string> records;
  std::string error;
  // Compares records and error text together, so a reading in parts must also fail in the same
  // words as the whole one.
  bool operator==(const Reading&) const = default;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of Reading. The brackets make blanks at the ends of a record visible.
void PrintTo(const Reading& r, std::ostream* os) {
  *os << r.records.size() << " records, error \"" << r.error << "\"";
  for (const std::string& t : r.records) *os << "\n  [" << t << "]";
}

Reading ReadWhole(const std::string& path) {
  Reading r;
  AdifReader reader;
  std::string text;
  EXPECT_TRUE(reader.Open(path, r.error));
  while (reader.ReadNextRecord(text)) r.records.push_back(text);
  r.error = reader.ErrorText();
  return r;
}

// The first record as a pass reads it, then the rest part by part as its threads would.
Reading ReadInParts(const std::string& path, std::uint64_t partBytes, std::vector<LogPart>* split = nullptr) {
  Reading r;
  AdifReader first;
  std::string text;
  EXPECT_TRUE(first.Open(path, r.error));
  // Without a first record there is nothing to split; split, if given, is left as it was.
  if (!first.ReadNextRecord(text)) {
    r.error = first.ErrorText();
    return r;
  }
  r.records.push_back(text);
  // Starts where the first reader stopped, so no part sees the header or repeats the first record.
  const std::vector<LogPart> parts =
      SplitLogAtRecordEnds(path, first.BytesRead(), first.FileLength(), partBytes);
  if (split) *split = parts;
  for (const LogPart& part : parts) {
    AdifReader reader;
    EXPECT_TRUE(reader.OpenPart(path, part.Begin, part.End, r.error));
    while (reader.ReadNextRecord(text)) r.records.push_back(text);
    if (reader.Failed()) {
      r.error = reader.ErrorText();
      // The whole reading ends at its first error, so records of later parts would be too many
      // here.
      break;
    }
  }
  return r;
}

struct Shape {
  const char* name;
  const char* lineEnd;
  int recordsPerLine;
  bool fieldsOnLines;    // each field on a line of its own
  const char* afterEnd;  // between an <EOR> and what follows it
  const char* endTag;
  bool lastWithoutEnd;  // the log stops in the middle of its last record
};

// Builds a log with a byte order mark, a header and the given number of records, laid out as the
// shape says. The same arguments give the same bytes, so a failure can be repeated.
std::string Generate(const Shape& shape, int records) {
  // The header has lines of its own in every shape: on the line of a record it would take the record along.
  const std::string headerEnd = *shape.lineEnd != 0 ? shape.lineEnd : "\n";
  std::string text = "\xEF\xBB\xBF";
  text += "exported" + headerEnd + "<ADIF_VER:5>3.1.4 <EOH>" + headerEnd;
  for (int i = 0; i < records; ++i) {
    // The calls are numbered, so a lost, repeated or misplaced record shows up in the comparison.
    const std::string call = "K" + std::to_string(i) + "ABC";
    // Values of growing length put the length digits and the values across every cut.
    const std::string comment(static_cast<std::size_t>(i * 7 % 23), 'x');
    // The declared comment length counts two bytes more for the leading a<. That bracket lies
    // inside the value, so a reader that looks for the next tag without honouring the length goes
    // wrong. For i = 3 the filler is 21 long and the tag says 23.
    const std::string fields[] = {"<CALL:" + std::to_string(call.size()) + ">" + call, "<BAND:3>20M",
                                  "<COMMENT:" + std::to_string(comment.size() + 2) + ">a<" + comment,
                                  "<APP_LOGGER32_LAT:7>12.3456"};
    for (const std::string& f : fields) {
      text += f;
      text += shape.fieldsOnLines ? shape.lineEnd : " ";
    }
    text += shape.endTag;
    text += shape.afterEnd;
    if ((i + 1) % shape.recordsPerLine == 0) text += shape.lineEnd;
    if (i % 5 == 3) text += "   " + std::string(shape.lineEnd);  // a line of blanks joins the next record
  }
  if (shape.lastWithoutEnd) text += "<CALL:4>W1AW <BAND:3>40M";
  return text;
}

// The place in this array matters: a later test takes entry 3, the shape with each field on its
// own line.
const Shape kShapes[] = {
    {"CrLfOneRecordALine", "\r\n", 1, false, "", "<EOR>", false},
    {"LfOneRecordALine", "\n", 1, false, "", "<eor>", false},
    {"LoneCr", "\r", 1, false, "", "<EoR>", false},
    {"RecordsOverSeveralLines", "\r\n", 1, true, "", "<EOR>", false},
    {"SeveralRecordsOnALine", "\n", 3, false, "  ", "<EOR>", false},
    {"RecordsRunTogether", "\r\n", 4, false, "", "<EOR>", false},
    {"BlanksBeforeTheLineEnd", "\r\n", 1, true, "   ", "<EOR>", false},
    {"MissingLastEndOfRecord", "\n", 2, true, " ", "<EOR>", true},
    {"NoLineEndAtAll", "", 1000, false, " ", "<EOR>", false},
};

TEST(LogParts, PartsGiveTheRecordsOfTheWholeReadingWhereverTheyAreCut) {
  TempDir dir;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    const std::string path = dir.File(std::string(shape.name) + ".adi");
    WriteFileBytes(path, Generate(shape, 40));
    const Reading whole = ReadWhole(path);
    // At least 40, because one shape adds an unfinished record. It also keeps two empty readings
    // from passing as equal.
    ASSERT_GE(whole.records.size(), 40u);
    // One byte asks for a cut at nearly every record, while 100000 is more than the whole
    // generated log and leaves the rest in one part.
    for (const std::uint64_t partBytes : {1, 2, 3, 5, 8, 13, 31, 100, 1000, 100000}) {
      SCOPED_TRACE(partBytes);
      std::vector<LogPart> parts;
      EXPECT_EQ(ReadInParts(path, partBytes, &parts), whole);
      // Parts must be in order and not overlap, but a gap is allowed: blanks between two records
      // may belong to neither.
      for (std::size_t i = 1; i < parts.size(); ++i) EXPECT_LE(parts[i - 1].End, parts[i].Begin);
      if (partBytes == 1) {
        EXPECT_GT(parts.size(), 30u);  // cut at nearly every record end
      }
    }
  }
}

TEST(LogParts, TheShippedAndTestLogsReadTheSameInParts) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "TOLVANE_SOURCE_DIR is not set";
  const std::filesystem::path root(source);
  int logs = 0;
  for (const char* folder :
       {"data/samples", "shell/tests/logs", "fuzz/corpus/adif", "fuzz/corpus/adif_reader"})
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".adi") continue;
      SCOPED_TRACE(entry.path().filename().string());
      ++logs;
      const Reading whole = ReadWhole(entry.path().string());
      for (const std::uint64_t partBytes : {1, 7, 64, 4096})
        EXPECT_EQ(ReadInParts(entry.path().string(), partBytes), whole);
    }
  // Guards against a run that passes because the folders held hardly any logs.
  EXPECT_GT(logs, 5);
}

TEST(LogParts, ARangeWithoutACutStaysOnePart) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  // The only tag is followed by blanks to the end, which go with its record.
  WriteFileBytes(path, "<CALL:4>K1AB <CALL:4>K2AB <EOR>     ");
  EXPECT_EQ(SplitLogAtRecordEnds(path, 0, 35, 1), (std::vector<LogPart>{{0, 35}}));
  // An empty range gives no part at all, while a file that cannot be opened, as in the next line,
  // gives the range back uncut.
  EXPECT_EQ(SplitLogAtRecordEnds(path, 10, 10, 1), std::vector<LogPart>{});
  EXPECT_EQ(SplitLogAtRecordEnds(dir.File("missing.adi"), 0, 35, 1), (std::vector<LogPart>{{0, 35}}));
  // A cut ends the first part after the tag and starts the next after the blanks the reader drops.
  WriteFileBytes(path, "<CALL:4>K1AB <EOR>   <CALL:4>K2AB <EOR>\r\n<CALL:4>K3AB <EOR>\r\n");
  // The first record takes 13 bytes and its tag 5, so part one ends at 18. Three blanks put the
  // next record at 21; its tag ends at 39, and CR LF brings the second part to 41.
  EXPECT_EQ(SplitLogAtRecordEnds(path, 0, 60, 1), (std::vector<LogPart>{{0, 18}, {21, 41}, {41, 60}}));
}

TEST(LogParts, APartReadsLikeTheStreamOfTheWholeLog) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  WriteFileBytes(path, Generate(kShapes[3], 12));
  FieldTable fields;
  fields.SetNames({"CALL", "BAND", "COMMENT"});
  AdifReader first;
  std::string error, text;
  ASSERT_TRUE(first.Open(path, error));
  ASSERT_TRUE(first.ReadNextRecord(text));
  QsoStream part(fields, PositionResolver());
  ASSERT_TRUE(part.OpenPart(path, first.BytesRead(), first.FileLength(), error));
  // The field names come from the table passed in, so they count as read before the first record
  // is fetched.
  EXPECT_TRUE(part.FieldListRead());
  std::vector<std::string> calls;
  // One object is filled again by each Next, so the loop stores a string of its own for every
  // call.
  Qso qso;
  while (part.Next(qso)) calls.emplace_back(qso.Call);
  // Twelve records were written and the first reader took K0ABC, which leaves K1ABC to K11ABC.
  ASSERT_EQ(calls.size(), 11u);
  EXPECT_EQ(calls.front(), "K1ABC");
  EXPECT_EQ(calls.back(), "K11ABC");
  // The position counts from the start of the log, not of the part, so at the end it equals the
  // file length.
  EXPECT_EQ(part.BytesRead(), first.FileLength());
  EXPECT_FALSE(part.Failed());
}

TEST(LogParts, APartOfAFileThatShrankReadsNothing) {
  TempDir dir;
  const std::string path = dir.File("log.adi");
  WriteFileBytes(path, "<CALL:4>K1AB <EOR>\n");
  AdifReader reader;
  std::string error, text;
  // The file has 19 bytes and the part begins at 100. Opening it still succeeds, and the reading
  // then ends at once without an error.
  ASSERT_TRUE(reader.OpenPart(path, 100, 200, error));
  EXPECT_FALSE(reader.ReadNextRecord(text));
  EXPECT_FALSE(reader.Failed());
}

}  // namespace
}  // namespace tolvane
