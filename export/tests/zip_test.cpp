/*
 * Checks the ZIP writer from its small parts up to whole archives: file names, packed dates, raw
 * deflate data, then the bytes that ZipClass writes. Archives are built by AddFile calls followed
 * by WriteZip, read back as a string and checked field by field at fixed offsets. Further tests
 * cover failed adds, existing targets and failed writes, where earlier files must survive. The
 * last two hand a mixed archive to outside programs and are skipped where those are not installed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <random>

#include "export/ZipArchive.h"
#include "export/tests/TestSupport.h"
#include "testsupport/LocalTime.h"

namespace tolvane {
namespace {

using exporttest::FileSizeLimit;
using exporttest::Le16;
using exporttest::Le32;
using exporttest::RawInflate;
using exporttest::ReadBytes;
using exporttest::RunCommand;
using exporttest::ShellQuote;
using exporttest::TempDir;
using exporttest::ToolAvailable;
using exporttest::WriteBytes;

using testing::LocalTime;

// Sets access and modification time to a local time in whole seconds. The tm is taken by value
// because mktime normalises its argument in place. A failed ASSERT leaves only this helper, not
// the calling test.
void SetModificationTime(const std::string& path, std::tm local) {
  const std::time_t when = std::mktime(&local);
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Noise from a fixed seed, which deflate cannot usefully shrink; the same size and seed give the
// same bytes again.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

TEST(BaseFileName, TakesTheTextAfterTheLastSeparator) {
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {
      {"C:\\maps\\Google_Worked.png", "Google_Worked.png"},
      {"/home/op/logs/field.day.kml", "field.day.kml"},
      {"mixed/dir\\name.png", "name.png"},
      {"plain.kml", "plain.kml"},
      {"trailing/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BaseFileName(c.path), c.base);
  }
}

// The date is (year - 1980) * 512 + month * 32 + day: 14 March 2008 gives 28 * 512 + 3 * 32 + 14 =
// 14446, or 0x386E. The time is hour * 2048 + minute * 32 + second / 2, so odd seconds are rounded
// down: 10:31:07 gives 20480 + 992 + 3 = 21475, or 0x53E3. The year 2107 is the last that fits the
// seven bits.
TEST(DosDateTime, PacksFieldsAndWrapsTheYear) {
  struct Case {
    std::tm t;
    std::uint16_t date, time;
  } cases[] = {
      {LocalTime(2008, 3, 14, 10, 31, 7), 0x386E, 0x53E3},
      {LocalTime(1980, 1, 1, 0, 0, 0), 0x0021, 0x0000},
      {LocalTime(2107, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D},
      // 1979 is year -1 of the format: only the low seven bits are kept.
      {LocalTime(1979, 6, 1, 12, 0, 1), static_cast<std::uint16_t>(1 + 32 * 6 + 512 * 127), 12 * 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t.tm_year + 1900);
    EXPECT_EQ(DosDate(c.t), c.date);
    EXPECT_EQ(DosTime(c.t), c.time);
  }
}

TEST(DeflateBytes, KeepsTheRawStreamOfCompress) {
  // Random data is the worst case for the L x 1.01 + 12 room; sizes cross stored-block boundaries.
  for (std::size_t size : {0u, 1u, 7u, 100u, 16384u, 65536u, 1000003u}) {
    SCOPED_TRACE(size);
    const std::string input = RandomBytes(size, static_cast<unsigned>(size));
    DeflatedData d;
    std::string error;
    ASSERT_TRUE(DeflateBytes(input, d, error)) << error;

    // compress needs room for its worst case; it then sets zlen to the length really used, which
    // is why the comparison below works from zlen and not from z.size().
    std::vector<unsigned char> z(compressBound(static_cast<uLong>(size)));
    uLongf zlen = z.size();
    ASSERT_EQ(
        compress(z.data(), &zlen, reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(size)),
        Z_OK);
    // zlib puts a two-byte header before the raw deflate stream and a four-byte Adler-32 after it.
    // An archive member holds only what lies between, so those six bytes are cut off here.
    EXPECT_EQ(d.data,
              std::vector<unsigned char>(z.begin() + 2, z.begin() + static_cast<std::ptrdiff_t>(zlen - 4)));
    EXPECT_EQ(d.uncompressedSize, size);
    EXPECT_EQ(d.crc, crc32(0L, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(size)));
    EXPECT_EQ(RawInflate(std::string(d.data.begin(), d.data.end()), size), input);
  }
}

TEST(DeflateBytes, EmptyInputIsTheEmptyRawStream) {
  DeflatedData d;
  std::string error;
  ASSERT_TRUE(DeflateBytes("", d, error));
  EXPECT_EQ(d.data, (std::vector<unsigned char>{0x03, 0x00}));
  EXPECT_EQ(d.uncompressedSize, 0u);
  EXPECT_EQ(d.crc, 0u);
}

// Two files with known contents and times: one of 5008 bytes that compresses well and one of 700
// bytes of noise. Each test gets its own folder, so archives left by one cannot disturb another.
class ZipLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    first = dir.File("log.kml");
    second = dir.File("Google_Confirmed.png");
    WriteBytes(first, std::string(5000, 'k') + "<kml/>\r\n");
    WriteBytes(second, RandomBytes(700, 3));
    // The times are set after both files are written, because a later write would replace them
    // with the current time.
    SetModificationTime(first, LocalTime(2008, 3, 14, 10, 31, 7));
    SetModificationTime(second, LocalTime(2020, 12, 31, 23, 59, 58));
  }

  TempDir dir;
  std::string first, second;
};

// Walks through the archive with one running offset, `at`: local headers with their data, then the
// central directory, then the end record. Each step adds the sizes just read, so a wrong length
// also makes the next signature check fail.
TEST_F(ZipLayout, HeadersOffsetsAndDirectoryFollowTheFormat) {
  ZipClass zip;
  ASSERT_TRUE(zip.AddFile(first));
  ASSERT_TRUE(zip.AddFile(second, "icons\\c.png", "the icon"));
  zip.Comment("made by a test");
  const std::string out = dir.File("out.kmz");
  ASSERT_TRUE(zip.WriteZip(out)) << zip.LastError();
  const std::string b = ReadBytes(out);

  // The second member is stored under the name passed to AddFile, backslash included, and not
  // under its file name.
  const std::string names[2] = {"log.kml", "icons\\c.png"};
  const std::string contents[2] = {ReadBytes(first), ReadBytes(second)};
  const std::uint16_t dates[2] = {0x386E, static_cast<std::uint16_t>(31 + 32 * 12 + 512 * 40)};
  const std::uint16_t times[2] = {0x53E3, static_cast<std::uint16_t>(29 + 32 * 59 + 2048 * 23)};

  std::size_t at = 0;
  std::size_t localOffsets[2];
  std::uint32_t compressed[2];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    localOffsets[i] = at;
    EXPECT_EQ(Le32(b, at), 0x04034B50u);
    EXPECT_EQ(Le16(b, at + 4), 20);
    EXPECT_EQ(Le16(b, at + 6), 2);
    EXPECT_EQ(Le16(b, at + 8), 8);
    EXPECT_EQ(Le16(b, at + 10), times[i]);
    EXPECT_EQ(Le16(b, at + 12), dates[i]);
    EXPECT_EQ(Le32(b, at + 14), crc32(0L, reinterpret_cast<const Bytef*>(contents[i].data()),
                                      static_cast<uInt>(contents[i].size())));
    // The size is taken from the header and proved indirectly: exactly this many bytes must
    // inflate to the contents, and the next record must begin right behind them.
    compressed[i] = Le32(b, at + 18);
    EXPECT_EQ(Le32(b, at + 22), contents[i].size());
    EXPECT_EQ(Le16(b, at + 26), names[i].size());
    EXPECT_EQ(Le16(b, at + 28), 0);
    EXPECT_EQ(b.substr(at + 30, names[i].size()), names[i]);
    EXPECT_EQ(RawInflate(b.substr(at + 30 + names[i].size(), compressed[i]), contents[i].size()),
              contents[i]);
    at += 30 + names[i].size() + compressed[i];
  }
  EXPECT_EQ(localOffsets[0], 0u);
  EXPECT_EQ(localOffsets[1], 30 + names[0].size() + compressed[0]);

  const std::size_t centralStart = at;
  const std::string comments[2] = {"", "the icon"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(Le32(b, at), 0x02014B50u);
    EXPECT_EQ(Le16(b, at + 4), 20);
    EXPECT_EQ(Le16(b, at + 6), 20);
    EXPECT_EQ(Le16(b, at + 8), 2);
    EXPECT_EQ(Le16(b, at + 10), 8);
    EXPECT_EQ(Le16(b, at + 12), times[i]);
    EXPECT_EQ(Le16(b, at + 14), dates[i]);
    // The local header's CRC was checked against the contents above, so agreeing with it is enough
    // here.
    EXPECT_EQ(Le32(b, at + 16), Le32(b, localOffsets[i] + 14));
    EXPECT_EQ(Le32(b, at + 20), compressed[i]);
    EXPECT_EQ(Le32(b, at + 24), contents[i].size());
    EXPECT_EQ(Le16(b, at + 28), names[i].size());
    EXPECT_EQ(Le16(b, at + 30), 0);
    EXPECT_EQ(Le16(b, at + 32), comments[i].size());
    EXPECT_EQ(Le16(b, at + 34), 0);
    EXPECT_EQ(Le16(b, at + 36), 32);
    EXPECT_EQ(Le32(b, at + 38), 0u);
    // Readers find a member through this offset, so it must point at the local header passed in
    // the first loop.
    EXPECT_EQ(Le32(b, at + 42), localOffsets[i]);
    EXPECT_EQ(b.substr(at + 46, names[i].size()), names[i]);
    EXPECT_EQ(b.substr(at + 46 + names[i].size(), comments[i].size()), comments[i]);
    at += 46 + names[i].size() + comments[i].size();
  }

  EXPECT_EQ(Le32(b, at), 0x06054B50u);
  EXPECT_EQ(Le16(b, at + 4), 0);
  EXPECT_EQ(Le16(b, at + 6), 0);
  EXPECT_EQ(Le16(b, at + 8), 2);
  EXPECT_EQ(Le16(b, at + 10), 2);
  // `at` now stands on the end record, directly behind the last directory entry, so the difference
  // is the directory's size in bytes.
  EXPECT_EQ(Le32(b, at + 12), at - centralStart);
  EXPECT_EQ(Le32(b, at + 16), centralStart);
  EXPECT_EQ(Le16(b, at + 20), 14);
  // Taking the rest of the string also shows that nothing follows the comment.
  EXPECT_EQ(b.substr(at + 22), "made by a test");
}

TEST_F(ZipLayout, ArchiveWithoutMembersIsTheEndRecordAndComment) {
  ZipClass zip;
  zip.Comment("xyz");
  const std::string out = dir.File("empty.kmz");
  ASSERT_TRUE(zip.WriteZip(out));
  const std::string b = ReadBytes(out);
  // The end record has 22 fixed bytes, followed here by the three of the comment; with no members,
  // the directory has size 0 and starts at offset 0.
  ASSERT_EQ(b.size(), 22u + 3u);
  EXPECT_EQ(Le32(b, 0), 0x06054B50u);
  EXPECT_EQ(Le16(b, 8), 0);
  EXPECT_EQ(Le32(b, 12), 0u);
  EXPECT_EQ(Le32(b, 16), 0u);
  EXPECT_EQ(Le16(b, 20), 3);
}

TEST_F(ZipLayout, FailedAddFileLeavesTheArchiveUnchanged) {
  ZipClass zip;
  EXPECT_TRUE(zip.AddFile(first));
  EXPECT_FALSE(zip.AddFile(dir.File("missing.png")));
  EXPECT_FALSE(zip.AddFile(dir.Path().string()));  // a folder is no ordinary file
  // An add after two refused ones must still work and take the next place in the list.
  EXPECT_TRUE(zip.AddFile(second));
  EXPECT_EQ(zip.FileCount(), 2);
  EXPECT_EQ(zip.Members()[0].StoredName(), "log.kml");
  EXPECT_EQ(zip.Members()[1].StoredName(), "Google_Confirmed.png");
}

TEST_F(ZipLayout, AddFileReadsTheFileAtOnce) {
  ZipClass zip;
  const std::string before = ReadBytes(first);
  ASSERT_TRUE(zip.AddFile(first));
  WriteBytes(first, "changed afterwards");
  const std::string out = dir.File("out.kmz");
  ASSERT_TRUE(zip.WriteZip(out));
  const std::string b = ReadBytes(out);
  // Offset 22 of the first local header holds the uncompressed size: 5008 from the time of the
  // add, not the 18 bytes written since.
  EXPECT_EQ(Le32(b, 22), before.size());
}

TEST_F(ZipLayout, ExistingTargetIsKeptUnlessOverwriteIsAsked) {
  const std::string out = dir.File("log.kmz");
  WriteBytes(out, "older archive");
  ZipClass zip;
  ASSERT_TRUE(zip.AddFile(first));
  EXPECT_FALSE(zip.WriteZip(out));
  EXPECT_EQ(ReadBytes(out), "older archive");
  // An explicit false must act like the omitted argument above.
  EXPECT_FALSE(zip.WriteZip(out, false));
  EXPECT_EQ(ReadBytes(out), "older archive");

  ASSERT_TRUE(zip.WriteZip(out, true)) << zip.LastError();
  EXPECT_EQ(Le32(ReadBytes(out), 0), 0x04034B50u);
  // Writing again from the same object rewrites the same archive.
  const std::string once = ReadBytes(out);
  ASSERT_TRUE(zip.WriteZip(out, true));
  EXPECT_EQ(ReadBytes(out), once);
}

TEST_F(ZipLayout, FailuresLeaveNoArchiveAndNoTemporaryFile) {
  ZipClass zip;
  ASSERT_TRUE(zip.AddFile(first));
  ASSERT_TRUE(zip.AddFile(second));

  // A folder where the archive should go.
  std::filesystem::create_directory(dir.File("folder.kmz"));
  // Overwriting is allowed in all these calls, so the refusals cannot come from the rule that
  // keeps existing targets.
  EXPECT_FALSE(zip.WriteZip(dir.File("folder.kmz"), true));
  EXPECT_FALSE(zip.LastError().empty());

  // A folder that does not exist.
  EXPECT_FALSE(zip.WriteZip(dir.File("nowhere/out.kmz"), true));
  EXPECT_FALSE(zip.LastError().empty());

  // A read-only archive is not replaced, even where permissions would allow the rename.
  const std::string readOnly = dir.File("kept.kmz");
  WriteBytes(readOnly, "keep me");
  ::chmod(readOnly.c_str(), 0444);
  EXPECT_FALSE(zip.WriteZip(readOnly, true));
  EXPECT_EQ(zip.LastError(), "the existing file is read-only");
  EXPECT_EQ(ReadBytes(readOnly), "keep me");

  // A disk that fills up in the middle of the archive: the earlier archive survives whole.
  const std::string full = dir.File("full.kmz");
  WriteBytes(full, "previous archive");
  {
    // The 700 noise bytes alone exceed 400 even when deflated, so the limit is hit partway
    // through. The inner block ends the limit's life before the test goes on.
    FileSizeLimit limit(400);
    EXPECT_FALSE(zip.WriteZip(full, true));
  }
  EXPECT_FALSE(zip.LastError().empty());
  EXPECT_EQ(ReadBytes(full), "previous archive");

  // The whole folder is compared, in order with capitals first, so a leftover temporary file under
  // whatever name would fail here.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Google_Confirmed.png", "folder.kmz", "full.kmz",
                                                     "kept.kmz", "log.kml"}));
}

// The archive as real clients see it: Info-ZIP's unzip and Python's zipfile, CRCs included.
class ZipClients : public ZipLayout {
 protected:
  // Adds an empty member and a large incompressible one to the fixture's two files, then returns
  // the archive's path. The checks are EXPECTs because the function returns a value.
  std::string WriteMixedArchive() {
    WriteBytes(dir.File("empty.txt"), "");
    WriteBytes(dir.File("noise.bin"), RandomBytes(200000, 9));
    ZipClass zip;
    EXPECT_TRUE(zip.AddFile(first));
    EXPECT_TRUE(zip.AddFile(second));
    EXPECT_TRUE(zip.AddFile(dir.File("empty.txt")));
    EXPECT_TRUE(zip.AddFile(dir.File("noise.bin"), "", "random"));
    zip.Comment("Tolvane test archive");
    const std::string out = dir.File("mixed.kmz");
    EXPECT_TRUE(zip.WriteZip(out));
    return out;
  }
};

TEST_F(ZipClients, UnzipTestsEveryMember) {
  if (!ToolAvailable("unzip")) GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
  const std::string out = WriteMixedArchive();
  std::string output;
  EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(out), output), 0) << output;
  // Both the exit status and the summary text must report success.
  EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
  EXPECT_EQ(RunCommand("unzip -v " + ShellQuote(out), output), 0) << output;
  for (const char* name : {"log.kml", "Google_Confirmed.png", "empty.txt", "noise.bin"}) {
    EXPECT_NE(output.find(name), std::string::npos) << output;
  }
  EXPECT_NE(output.find("Defl:"), std::string::npos) << output;
}

TEST_F(ZipClients, PythonZipfileReadsEveryMemberWithItsCrc) {
  if (!ToolAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string out = WriteMixedArchive();
  // testzip gives None when every member reads back with a matching CRC; the loop then checks
  // method, CRC and size again for each one. Even the empty file must be marked as deflated.
  const std::string script =
      "import sys, zipfile, zlib\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist():\n"
      "    data = z.read(i)\n"
      "    assert i.compress_type == zipfile.ZIP_DEFLATED, i.filename\n"
      "    assert zlib.crc32(data) == i.CRC, i.filename\n"
      "    assert len(data) == i.file_size, i.filename\n"
      "    print(i.filename, i.file_size)\n"
      "print('comment', z.comment.decode())\n";
  WriteBytes(dir.File("check.py"), script);
  std::string output;
  ASSERT_EQ(RunCommand("python3 " + ShellQuote(dir.File("check.py")) + " " + ShellQuote(out), output), 0)
      << output;
  // Comparing the complete output also fixes the member order, which is the order of the adds. The
  // first size is 5000 letters plus the eight bytes of the closing line.
  EXPECT_EQ(output,
            "log.kml 5008\nGoogle_Confirmed.png 700\nempty.txt 0\nnoise.bin 200000\n"
            "comment Tolvane test archive\n");
}

}  // namespace
}  // namespace tolvane
