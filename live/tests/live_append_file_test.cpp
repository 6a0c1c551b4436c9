/*
 * Checks what LiveAppendFile leaves on disk, and the error text it gives, when ADIF records are
 * appended. In the good case the records are read back through AdifReader, since the log reader is
 * what must understand them. The failing cases lower the process's file-size limit or open paths
 * that are not plain files. The old limit and signal handler are put back before the outcome of
 * the append is judged.
 */
#include "live/LiveAppendFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "loginput/AdifReader.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Gives the records as the log reader sees them, without header lines and line ends. A failed open
// is reported but does not end the test.
std::vector<std::string> ReadBack(const std::string& path) {
  AdifReader reader;
  std::string error, record;
  EXPECT_TRUE(reader.Open(path, error)) << error;
  std::vector<std::string> records;
  while (reader.ReadNextRecord(record)) records.push_back(record);
  return records;
}

TEST(LiveAppendFile, AppendedRecordsReadBackAsTheLogReaderReadsThem) {
  TempDir dir;
  struct Row {
    const char* name;
    const char* before;  // nullptr: no file
  };
  const Row rows[] = {
      {"a new file gets a header", nullptr},
      {"an empty file gets a header", ""},
      {"an old log ending in a line end", "<EOH>\r\n<CALL:4>OLD1<EOR>\r\n"},
      {"an old log whose last line has no end", "<EOH>\r\n<CALL:4>OLD1<EOR>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir.File(std::string(r.name) + ".adi");
    if (r.before) WriteFileBytes(path, r.before);
    LiveAppendFile file;
    ASSERT_TRUE(file.Open(path)) << file.ErrorText();
    EXPECT_TRUE(file.Append("<CALL:4>W1AW <BAND:3>20M <EOR>"));
    EXPECT_TRUE(file.Append("<CALL:4>K1AB <EOR>"));
    file.Close();
    std::vector<std::string> expected;
    // Neither a null nor an empty `before` holds an old record, so those rows expect just the two
    // appended ones.
    if (r.before && *r.before) expected.push_back("<CALL:4>OLD1<EOR>");
    expected.push_back("<CALL:4>W1AW <BAND:3>20M <EOR>");
    expected.push_back("<CALL:4>K1AB <EOR>");
    EXPECT_EQ(ReadBack(path), expected);
    // The reader drops line ends, so the raw bytes are checked too: 18 characters of record plus
    // CR and LF make 20.
    EXPECT_EQ(ReadFileBytes(path).substr(ReadFileBytes(path).size() - 20), "<CALL:4>K1AB <EOR>\r\n");
  }
}

TEST(LiveAppendFile, ARecordThatDoesNotFitLeavesNoPartBehindAndEndsTheAppending) {
  TempDir dir;
  const std::string path = dir.File("live.adi");
  LiveAppendFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Append("<CALL:4>W1AW<EOR>"));
  const std::string before = ReadFileBytes(path);

  // A file-size limit a few bytes past the end stands in for a full disk: the write falls short.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit returns to the caller instead of killing the
  // process.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  // Five more bytes hold only the start of the 52-character record. Just the soft limit is
  // lowered, so the process may raise it again without privileges.
  tight.rlim_cur = before.size() + 5;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  // The result is kept for later because the limit binds the whole process, even test output that
  // goes to a file.
  const bool appended = file.Append("<CALL:6>K1ABCD <COMMENT:20>a long enough record<EOR>");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(appended);
  EXPECT_NE(file.ErrorText().find("Cannot write the live QSO file"), std::string::npos) << file.ErrorText();
  EXPECT_EQ(ReadFileBytes(path), before);
  // The limit is lifted by now and this record would fit, so the refusal must come from the
  // earlier failure being remembered.
  EXPECT_FALSE(file.Append("<CALL:4>G4AB<EOR>"));
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST(LiveAppendFile, WhatIsNoFileIsRefusedWithItsReasonAndNeverWaitedFor) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe.adi").c_str(), 0600), 0);
  const struct {
    std::string path, reason;
  } rows[] = {
      {dir.Path().string(), "it is a folder"},
      {dir.File("missing/live.adi"), "No such file or directory"},
      // Opening a pipe for writing would wait for a reader that never comes.
      {dir.File("pipe.adi"), "it is a named pipe, not a file"},
      {"/dev/full", "it is a device, not a file"},
      {"/dev/null", "it is a device, not a file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    LiveAppendFile file;
    EXPECT_FALSE(file.Open(row.path));
    EXPECT_EQ(file.ErrorText(), "Cannot open the live QSO file \"" + row.path + "\": " + row.reason);
    EXPECT_FALSE(file.Append("<CALL:4>W1AW<EOR>"));
  }
}

// A file-size limit is named as such, not as a full disk, whether the write that meets it falls short or
// is refused whole.
TEST(LiveAppendFile, AFileSizeLimitIsNamedForWhatItIs) {
  TempDir dir;
  const std::string path = dir.File("live.adi");
  LiveAppendFile file;
  ASSERT_TRUE(file.Open(path));
  const std::string before = ReadFileBytes(path);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = before.size() + 5;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  // A write begun below the limit can return a short count without an errno; one begun at the
  // limit fails with EFBIG.
  const bool appended = file.Append("<CALL:6>K1ABCD <EOR>");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(appended);
  EXPECT_EQ(file.ErrorText(), "Cannot write the live QSO file \"" + path + "\": file size limit exceeded");
  EXPECT_EQ(ReadFileBytes(path), before);
}

}  // namespace
}  // namespace tolvane
