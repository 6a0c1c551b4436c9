/*
 * Pins down how IniFile reads and writes by laying exact bytes in a temporary folder, running
 * calls on them and comparing the returned value or the whole file. The basic rules sit in two
 * tables whose case names are traced into failures. The other tests cover changes from outside,
 * needless rewrites, denied access, memory-only mode, refused text, and binary or very large
 * input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/IniFile.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(IniFileRead, FindsValuesByTheRulesOfTheProfileFormat) {
  // No file in the table contains "dflt", so getting it back proves that the key was treated as
  // missing.
  struct Case {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  };
  const std::string longValue(600, 'x');
  const std::string longFile = "[G]\r\nk=" + longValue + "\r\n";
  const Case cases[] = {
      {"key and section ignore letter case", "[Log]\r\nADIFile=C:\\a.adi\r\n", "log", "adifile", "C:\\a.adi"},
      {"mycall finds MyCall", "[Globals]\r\nMyCall=K1ABC\r\n", "Globals", "mycall", "K1ABC"},
      {"blanks around the value are dropped", "[G]\r\nk =  v w  \r\n", "G", "k", "v w"},
      {"an empty value reads as missing", "[G]\r\nk=\r\n", "G", "k", "dflt"},
      {"missing key", "[G]\r\na=1\r\n", "G", "k", "dflt"},
      {"missing section", "[H]\r\nk=1\r\n", "G", "k", "dflt"},
      {"a key of another section is not seen", "[H]\r\nk=1\r\n[G]\r\nj=2\r\n", "G", "k", "dflt"},
      {"first of duplicate keys wins", "[G]\r\nk=1\r\nk=2\r\n", "G", "k", "1"},
      {"first of duplicate sections wins", "[G]\r\nk=1\r\n[G]\r\nk=2\r\n", "G", "k", "1"},
      {"LF-only line ends", "[G]\nk=lf\n", "G", "k", "lf"},
      {"CR-only line ends", "[G]\rk=cr\r", "G", "k", "cr"},
      {"garbage lines are skipped", "\x01\x02 junk\r\n[G]\r\nno equals\r\n=nokey\r\nk=ok\r\n", "G", "k",
       "ok"},
      {"a value keeps its inner '='", "[G]\r\nk=a=b\r\n", "G", "k", "a=b"},
      {"no line end after the last line", "[G]\r\nk=last", "G", "k", "last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so no file or cached state carries over from the case before.
    TempDir dir;
    WriteFileBytes(dir.File("t.ini"), c.file);
    IniFile ini(dir.File("t.ini"));
    EXPECT_EQ(ini.ReadIniString(c.section, c.key, "dflt"), c.expected);
  }
  TempDir dir;
  WriteFileBytes(dir.File("t.ini"), longFile);
  IniFile ini(dir.File("t.ini"));
  // An over-long value is cut, not refused: the first 511 characters come back, and not the
  // default.
  EXPECT_EQ(ini.ReadIniString("G", "k", ""), std::string(511, 'x')) << "600 characters come back as 511";
}

TEST(IniFileRead, MissingFileGivesTheDefault) {
  TempDir dir;
  // Constructing the object on a path without a file is allowed; the absence shows only in Exists
  // and in the defaults.
  IniFile ini(dir.File("none.ini"));
  EXPECT_FALSE(ini.Exists());
  EXPECT_EQ(ini.ReadIniString("G", "k", "d"), "d");
}

TEST(IniFileWrite, ChangesOnlyWhatItMust) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    // The complete file after the write, so that a stray change to any other line fails the case
    // too.
    const char* after;
  };
  // In the first case the blanks around key and value are dropped and the match ignores letter
  // case, yet "MyCall" stays as the file spells it. A new key goes above the blank line that
  // closes its section, so c=3 lands before the gap and not after it. Added lines end in CR LF,
  // while a replaced line keeps the end it had.
  const Case cases[] = {
      {"replaces in place, keeping the file's spelling of the key", "[Globals]\r\nMyCall=A\r\nx=1\r\n",
       "globals", " mycall ", " K1ABC ", "[Globals]\r\nMyCall=K1ABC\r\nx=1\r\n"},
      {"appends a missing key at the end of its section", "[G]\r\na=1\r\n\r\n[H]\r\nb=2\r\n", "G", "c", "3",
       "[G]\r\na=1\r\nc=3\r\n\r\n[H]\r\nb=2\r\n"},
      {"appends a missing section at the end of the file", "[G]\r\na=1\r\n", "H", "b", "2",
       "[G]\r\na=1\r\n[H]\r\nb=2\r\n"},
      {"keeps other lines byte for byte, odd line ends included", "junk\x01\n[G]\ra=1\n;c=x\r\n", "G", "a",
       "2", "junk\x01\n[G]\ra=2\n;c=x\r\n"},
      {"adds a line end to a last line without one", "[G]\r\na=1", "G", "b", "2", "[G]\r\na=1\r\nb=2\r\n"},
      {"writes into the first of duplicate sections", "[G]\r\na=1\r\n[G]\r\na=9\r\n", "G", "a", "2",
       "[G]\r\na=2\r\n[G]\r\na=9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir.File("t.ini"), c.before);
    IniFile ini(dir.File("t.ini"));
    EXPECT_TRUE(ini.WriteIniString(c.section, c.key, c.value));
    EXPECT_EQ(ReadFileBytes(dir.File("t.ini")), c.after);
  }
}

TEST(IniFileWrite, CreatesTheFileWithSectionsInTheOrderOfFirstWrites) {
  TempDir dir;
  IniFile ini(dir.File("new.ini"));
  ini.WriteIniString("Globals", "MyCall", "");
  ini.WriteIniString("Log", "ADIFile", "");
  // Globals already exists by now, so Latitude joins it there, ahead of the later [Log] section.
  ini.WriteIniString("Globals", "Latitude", "0");
  EXPECT_EQ(ReadFileBytes(dir.File("new.ini")),
            "[Globals]\r\nMyCall=\r\nLatitude=0\r\n[Log]\r\nADIFile=\r\n");
  // The line "MyCall=" is in the file, but an empty value still reads as the default.
  EXPECT_EQ(ini.ReadIniString("Globals", "MyCall", "empty"), "empty");
}

TEST(IniFileWrite, SeesChangesMadeByAnotherProgram) {
  TempDir dir;
  IniFile ini(dir.File("t.ini"));
  ini.WriteIniString("G", "a", "1");
  sleep(0);  // the size differs, so even an unchanged time stamp shows the change
  // One byte longer than what the object wrote itself, 11 against 10. The same object must notice
  // this at its next read and not answer from what it remembers.
  WriteFileBytes(dir.File("t.ini"), "[G]\r\na=22\r\n");
  EXPECT_EQ(ini.ReadIniString("G", "a", ""), "22");
}

// A view item saves every option of its map; only the keys whose lines change are written (each write is a
// new file renamed over the old one, so an untouched file keeps its inode).
TEST(IniFileWrite, AValueWrittenAsItStandsLeavesTheFileAlone) {
  TempDir dir;
  WriteFileBytes(dir.File("t.ini"), "[G]\r\na=1\r\nb = 2\r\n");
  IniFile ini(dir.File("t.ini"));
  // The inode number serves as the sign of a rewrite. A failed stat gives 0, which would show up
  // as a difference from a real number.
  const auto inode = [&] {
    struct stat st {};
    return stat(dir.File("t.ini").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  // The blanks are trimmed before the comparison, so " 1 " yields the line already there. The call
  // still reports success although nothing is written.
  EXPECT_TRUE(ini.WriteIniString("G", "a", " 1 "));
  EXPECT_EQ(inode(), before);
  EXPECT_TRUE(ini.WriteIniString("G", "b", "2"));  // the line's own spacing goes: it is written
  EXPECT_EQ(ReadFileBytes(dir.File("t.ini")), "[G]\r\na=1\r\nb =2\r\n");
  const auto rewritten = inode();
  // The replacement is created while the old file still exists, so the two cannot share an inode
  // number.
  EXPECT_NE(rewritten, before);
  EXPECT_TRUE(ini.WriteIniString("G", "a", "3"));
  // Compared with the latest number only: the first file is gone by now, and the file system may
  // hand its number out again.
  EXPECT_NE(inode(), rewritten);
  EXPECT_EQ(ini.ReadIniString("G", "a", ""), "3");
}

TEST(IniFileWrite, ReadOnlyFolderFailsQuietlyAndKeepsTheOldValue) {
  // Root is not bound by permission bits, so the write would succeed and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  WriteFileBytes(dir.File("t.ini"), "[G]\r\na=1\r\n");
  // The file itself stays writable; what fails is making the new file beside it that would be
  // renamed over it.
  chmod(dir.Path().c_str(), 0555);
  IniFile ini(dir.File("t.ini"));
  EXPECT_FALSE(ini.WriteIniString("G", "a", "2"));
  // The failed value must not linger in memory either: reads go on giving what the disk holds.
  EXPECT_EQ(ini.ReadIniString("G", "a", ""), "1");
  // Write permission comes back so that the folder can be emptied afterwards. The checks above are
  // EXPECTs, which do not leave the test, so this line is reached even when one fails.
  chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(dir.File("t.ini")), "[G]\r\na=1\r\n");
}

TEST(IniFileWrite, MissingFolderFailsQuietly) {
  TempDir dir;
  // Parent folders are not created for a write, and the value is not kept in memory in place of
  // the file.
  IniFile ini(dir.File("no/such/folder/t.ini"));
  EXPECT_FALSE(ini.WriteIniString("G", "a", "2"));
  EXPECT_EQ(ini.ReadIniString("G", "a", "d"), "d");
}

TEST(IniFileWrite, MemoryOnlyModeNeverTouchesTheDisk) {
  TempDir dir;
  WriteFileBytes(dir.File("t.ini"), "[G]\r\na=1\r\n");
  IniFile ini(dir.File("t.ini"), IniFile::Mode::MemoryOnly);
  EXPECT_TRUE(ini.WriteIniString("G", "a", "2"));
  EXPECT_TRUE(ini.WriteIniString("H", "b", "3"));
  // The object sees its own writes, while the bytes on disk stay as they were.
  EXPECT_EQ(ini.ReadIniString("G", "a", ""), "2");
  EXPECT_EQ(ReadFileBytes(dir.File("t.ini")), "[G]\r\na=1\r\n");
  IniFile absent(dir.File("absent.ini"), IniFile::Mode::MemoryOnly);
  EXPECT_FALSE(absent.Exists());
  // Without a file to start from, the write must not create one.
  absent.WriteIniString("G", "a", "1");
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent.ini")));
}

TEST(IniFileWrite, RefusesLineEndsThatWouldSplitTheLine) {
  TempDir dir;
  WriteFileBytes(dir.File("t.ini"), "[Log]\r\nADIFile=a.adi\r\n");
  IniFile ini(dir.File("t.ini"));
  // Written as it stands, this value would become three lines and bring in a [Globals] section
  // with a Latitude of its own.
  EXPECT_FALSE(ini.WriteIniString("Log", "ADIFile", "/logs/x\n[Globals]\nLatitude=99.adi"));
  // Keys are checked as well as values, and a lone CR is enough, since the reader accepts it as a
  // line end.
  EXPECT_FALSE(ini.WriteIniString("Log", "a\rb", "1"));
  EXPECT_EQ(ReadFileBytes(dir.File("t.ini")), "[Log]\r\nADIFile=a.adi\r\n");
}

TEST(IniFileWrite, AnUnreadableFileIsNeverReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  TempDir dir;
  WriteFileBytes(dir.File("t.ini"), "[G]\r\na=1\r\nb=2\r\n");
  // Write-only: the contents cannot be read, so a replacement would be built without the existing
  // lines and b=2 would be lost.
  chmod(dir.File("t.ini").c_str(), 0200);
  IniFile ini(dir.File("t.ini"));
  EXPECT_FALSE(ini.WriteIniString("G", "a", "3"));
  // Reading is allowed again so that the test can compare the bytes.
  chmod(dir.File("t.ini").c_str(), 0600);
  EXPECT_EQ(ReadFileBytes(dir.File("t.ini")), "[G]\r\na=1\r\nb=2\r\n");
}

TEST(IniFileBadInput, BinaryAndHugeFilesReadWithoutHarm) {
  TempDir dir;
  std::string binary;
  // 7919 is odd, so the low byte runs through all 256 values every 256 steps: zero bytes, CR and
  // LF are all present, and the data is the same on each run. The largest product, about 792
  // million, fits an int.
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  WriteFileBytes(dir.File("bin.ini"), binary);
  IniFile bin(dir.File("bin.ini"));
  (void)bin.ReadIniString("G", "a", "");
  EXPECT_TRUE(bin.WriteIniString("G", "a", "1"));
  EXPECT_EQ(bin.ReadIniString("G", "a", ""), "1");
  // The new section may only follow the original bytes, which must survive unchanged, zero bytes
  // included.
  EXPECT_EQ(ReadFileBytes(dir.File("bin.ini")).substr(0, binary.size()), binary);

  // The short key after the 10 MiB line shows that an over-long value is cut only when returned,
  // and does not hide the lines behind it.
  const std::string huge = "[G]\r\nk=" + std::string(10 * 1024 * 1024, 'v') + "\r\nj=2\r\n";
  WriteFileBytes(dir.File("huge.ini"), huge);
  IniFile big(dir.File("huge.ini"));
  EXPECT_EQ(big.ReadIniString("G", "k", "").size(), 511u);
  EXPECT_EQ(big.ReadIniString("G", "j", ""), "2");
}

}  // namespace
}  // namespace tolvane
