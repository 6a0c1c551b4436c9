#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// A small writer of new ZIP archives (the KMZ container): every member deflated with zlib's compress, the
// headers written field by field, little-endian. It never reads or updates an existing archive.
namespace tolvane {

// The text after the last folder separator of a path, or the whole text when there is none. Both "\" and "/"
// count: the KMZ members come from paths of this platform, and a name with a "\" still yields its Windows
// base name.
std::string BaseFileName(std::string_view path);

// MS-DOS date and time fields of a broken-down local time. Only the low seven bits of the year count (1980 +
// 0..127), and seconds are halved with the fraction dropped.
std::uint16_t DosDate(const std::tm& t);
std::uint16_t DosTime(const std::tm& t);

// Why a member cannot be stored: its contents are beyond the 4 GiB a ZIP size field can describe.
inline constexpr const char* kMemberTooLargeText = "the file is larger than a ZIP archive can hold (4 GiB)";

// One member's compressed contents.
struct DeflatedData {
  std::vector<unsigned char> data;  // the raw deflate stream, without zlib's header and Adler-32 trailer
  std::uint32_t crc = 0;
  std::uint32_t uncompressedSize = 0;
};

// Deflates bytes held in memory with zlib's compress at its default level. False (with a reason) when zlib
// fails or the input is beyond the 4 GiB the format can describe.
bool DeflateBytes(std::string_view bytes, DeflatedData& out, std::string& error);

// Reads a whole file and deflates it as DeflateBytes does.
bool DeflateFileData(const std::string& path, DeflatedData& out, std::string& error);

// One member of an archive: read and compressed when it is loaded, written later as its local and central
// entry.
class ZipFile {
 public:
  // Fills the stored name (the file's base name), the data, CRC, sizes, date and time from the file.
  bool LoadFile(const std::string& path, std::string& error);
  // The same with the file's contents compressed already (by DeflateBytes or a StreamDeflater, which give
  // the same bytes): only the name, date and time are taken from the file. False when the file's size is not
  // the size of what was compressed.
  bool LoadDeflated(const std::string& path, DeflatedData data, std::string& error);
  void SetStoredName(std::string name);
  void SetFileComment(std::string comment);
  // Records the current offset of `archive` as this member's local header offset, then writes the local
  // entry.
  bool WriteLocalEntry(std::FILE* archive);
  bool WriteCentralEntry(std::FILE* archive) const;

  const std::string& StoredName() const { return name_; }
  const std::string& FileComment() const { return comment_; }
  const DeflatedData& Data() const { return deflated_; }
  std::uint16_t Date() const { return date_; }
  std::uint16_t Time() const { return time_; }

 private:
  // Stored name, date and time from the file; its size in `size`.
  bool LoadStamp(const std::string& path, std::uint64_t& size, std::string& error);
  // From "version needed" to the extra field length: the run the local header and the central entry share.
  void PutEntryFields(std::string& header) const;

  std::string name_;
  std::string comment_;
  DeflatedData deflated_;
  std::uint16_t date_ = 0, time_ = 0;
  std::uint32_t localOffset_ = 0;
};

// The archive being assembled.
class ZipClass {
 public:
  int FileCount() const { return static_cast<int>(members_.size()); }
  void Comment(std::string comment) { comment_ = std::move(comment); }

  // Reads, compresses and appends one member. False when no ordinary file exists at `filePath`, or when it
  // cannot be read or compressed (LastError says why); the archive is then unchanged. A non-empty `fileName`
  // replaces the stored name as it stands.
  bool AddFile(const std::string& filePath, const std::string& fileName = "",
               const std::string& comment = "");
  // AddFile for a file whose contents were compressed while it was written: the member is what AddFile
  // would have made of the same bytes. False as AddFile, and also when the file's size does not match.
  bool AddDeflatedFile(const std::string& filePath, DeflatedData data, const std::string& fileName = "");

  // Writes the whole archive. False when a file exists at `filePath` and `overwrite` is false (that file is
  // left as it is), and false with LastError on any failure: a read-only existing archive, a folder that
  // cannot be written, a full disk. The archive goes to a temporary file that replaces the target only when
  // it is complete, so a failure never leaves a damaged archive under the name.
  bool WriteZip(const std::string& filePath, bool overwrite = false);

  const std::string& LastError() const { return error_; }
  const std::vector<ZipFile>& Members() const { return members_; }

 private:
  bool Add(const std::string& filePath, DeflatedData* data, const std::string& fileName,
           const std::string& comment);
  bool WriteArchive(std::FILE* f);

  std::vector<ZipFile> members_;
  std::string comment_;
  std::string error_;
};

}  // namespace tolvane
