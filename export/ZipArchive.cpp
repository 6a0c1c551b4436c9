/*
 * Packs files into a ZIP archive, keeping the compressed members in memory until the archive is
 * written. ZipClass::Add turns one file into a ZipFile, either by reading and deflating it or by
 * taking data deflated earlier; LoadStamp supplies its name and time in both cases. WriteZip
 * checks the target and has WriteArchive write the local entries, the central directory and the
 * end record, in that order. A file has to be added before WriteZip runs to be in the archive.
 */
#include "export/ZipArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/AtomicFile.h"

namespace tolvane {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;
// Bit 3 is clear, which tells readers that the CRC and sizes stand in the local header itself. A
// member is therefore compressed completely before its header is written.
constexpr std::uint16_t kFlags = 2;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kInternalAttributes = 0x0020;
// The largest values the 32-bit and 16-bit header fields can hold. Sizes, offsets, counts and
// lengths are checked against them because the casts to the field types would silently cut off
// higher bits.
constexpr std::uint64_t kMaxField32 = 0xFFFFFFFFu;
constexpr std::size_t kMaxField16 = 0xFFFF;

// ZIP fields are little-endian whatever the host's byte order: 0x04034B50 goes out as the bytes 50
// 4B 03 04.
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

bool WriteAll(std::FILE* f, const void* data, std::size_t size) {
  return size == 0 || std::fwrite(data, 1, size, f) == size;
}

std::string ErrnoText(int err) {
  return std::strerror(err);
}

}  // namespace

// Both separators count, so "logs/a\b.kml" gives "b.kml"; a path that ends in a separator gives an
// empty name.
std::string BaseFileName(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Day in bits 0-4, month in bits 5-8, years since 1980 in the seven bits above: 15 March 2024 is
// 15 + 32 * 3 + 512 * 44 = 22639.
std::uint16_t DosDate(const std::tm& t) {
  const int year = (t.tm_year + 1900 - 1980) & 0x7F;
  return static_cast<std::uint16_t>(t.tm_mday + 32 * (t.tm_mon + 1) + 512 * year);
}

// Seconds are stored in steps of two, so an odd second is lost: 13:45:31 becomes 15 + 32 * 45 +
// 2048 * 13 = 28079, which reads back as 13:45:30.
std::uint16_t DosTime(const std::tm& t) {
  return static_cast<std::uint16_t>(t.tm_sec / 2 + 32 * t.tm_min + 2048 * t.tm_hour);
}

bool DeflateBytes(std::string_view bytes, DeflatedData& out, std::string& error) {
  if (bytes.size() > kMaxField32) {
    error = kMemberTooLargeText;
    return false;
  }
  const auto* source = reinterpret_cast<const Bytef*>(bytes.data());
  const auto length = static_cast<std::uint32_t>(bytes.size());

  // Room as the classic writer reserves it: L x 1.01 + 12, halves rounded to even (the default rounding
  // mode). The buffer is left uninitialised: compress fills only the part it produces, and zeroing room that
  // is never written would touch every page of it.
  const auto room = static_cast<uLongf>(std::nearbyint(static_cast<double>(length) * 1.01 + 12.0));
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[room + 1]);
  // Goes into compress as the room available and comes back as the number of bytes produced.
  uLongf produced = room;
  const int rc = compress(buffer.get(), &produced, source, length);
  // The length test keeps the trimming below within the buffer, as it takes 2 bytes off the front
  // and 4 off the end. Empty input passes: zlib makes 8 bytes of it, leaving 2 of deflate data.
  if (rc != Z_OK || produced < 6) {
    error = "zlib could not compress the data (code " + std::to_string(rc) + ")";
    return false;
  }
  // Keep the raw deflate stream between zlib's 2-byte header and its 4-byte Adler-32 trailer.
  out.data.assign(buffer.get() + 2, buffer.get() + (produced - 4));
  // ZIP wants the CRC-32 of the uncompressed bytes, which zlib's own Adler-32 trailer cannot
  // supply.
  out.crc = static_cast<std::uint32_t>(crc32(0L, source, length));
  out.uncompressedSize = length;
  return true;
}

bool DeflateFileData(const std::string& path, DeflatedData& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = ErrnoText(errno);
    return false;
  }
  std::string contents;
  struct stat st {};
  // The size only saves reallocations; the loop reads to the end of the file whatever fstat
  // reported.
  if (::fstat(::fileno(f), &st) == 0 && st.st_size > 0)
    contents.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[1 << 16];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) contents.append(chunk, got);
  const bool readFailed = std::ferror(f) != 0;
  // Saved before fclose, which may change errno.
  const int readErrno = errno;
  std::fclose(f);
  if (readFailed) {
    error = ErrnoText(readErrno);
    return false;
  }
  return DeflateBytes(contents, out, error);
}

// Sets the stamp in local time, since DOS fields carry no time zone, and the file's base name as
// the stored name. The size goes back to the caller for comparison.
bool ZipFile::LoadStamp(const std::string& path, std::uint64_t& size, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  std::tm local{};
  const std::time_t modified = st.st_mtime;
  ::localtime_r(&modified, &local);
  date_ = DosDate(local);
  time_ = DosTime(local);
  SetStoredName(BaseFileName(path));
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool ZipFile::LoadFile(const std::string& path, std::string& error) {
  std::uint64_t size = 0;
  return LoadStamp(path, size, error) && DeflateFileData(path, deflated_, error);
}

bool ZipFile::LoadDeflated(const std::string& path, DeflatedData data, std::string& error) {
  std::uint64_t size = 0;
  if (!LoadStamp(path, size, error)) return false;
  // Compared in 64 bits, so a file beyond 4 GiB cannot match by having its size cut to 32 bits.
  if (size != data.uncompressedSize) {
    error = "the file is not the one that was compressed";
    return false;
  }
  deflated_ = std::move(data);
  return true;
}

void ZipFile::SetStoredName(std::string name) {
  name_ = std::move(name);
}

void ZipFile::SetFileComment(std::string comment) {
  comment_ = std::move(comment);
}

// The 26 bytes that local and central headers share. Writing both from here keeps them identical,
// as readers expect.
void ZipFile::PutEntryFields(std::string& header) const {
  Put16(header, kVersion);
  Put16(header, kFlags);
  Put16(header, kDeflate);
  Put16(header, time_);
  Put16(header, date_);
  Put32(header, deflated_.crc);
  Put32(header, static_cast<std::uint32_t>(deflated_.data.size()));
  Put32(header, deflated_.uncompressedSize);
  Put16(header, static_cast<std::uint16_t>(name_.size()));
  Put16(header, 0);  // no extra field
}

// Remembers where the entry starts, because WriteCentralEntry has to point back to it; it must run
// first for each member.
bool ZipFile::WriteLocalEntry(std::FILE* archive) {
  const off_t offset = ::ftello(archive);
  if (offset < 0 || static_cast<std::uint64_t>(offset) > kMaxField32) return false;
  localOffset_ = static_cast<std::uint32_t>(offset);

  std::string header;
  header.reserve(30 + name_.size());
  Put32(header, kLocalSignature);
  PutEntryFields(header);
  header += name_;
  return WriteAll(archive, header.data(), header.size()) &&
         WriteAll(archive, deflated_.data.data(), deflated_.data.size());
}

bool ZipFile::WriteCentralEntry(std::FILE* archive) const {
  std::string header;
  header.reserve(46 + name_.size() + comment_.size());
  Put32(header, kCentralSignature);
  Put16(header, kVersion);  // made by: MS-DOS attributes (upper byte 0)
  PutEntryFields(header);
  Put16(header, static_cast<std::uint16_t>(comment_.size()));
  Put16(header, 0);  // disk number start
  Put16(header, kInternalAttributes);
  Put32(header, 0);  // external attributes
  Put32(header, localOffset_);
  header += name_;
  header += comment_;
  return WriteAll(archive, header.data(), header.size());
}

bool ZipClass::AddFile(const std::string& filePath, const std::string& fileName, const std::string& comment) {
  return Add(filePath, nullptr, fileName, comment);
}

bool ZipClass::AddDeflatedFile(const std::string& filePath, DeflatedData data, const std::string& fileName) {
  return Add(filePath, &data, fileName, "");
}

// With `data` null the file is read and compressed here; otherwise the contents of `data` are
// moved into the member. A member joins the list only after every check, so a failed call leaves
// the earlier ones as they were.
bool ZipClass::Add(const std::string& filePath, DeflatedData* data, const std::string& fileName,
                   const std::string& comment) {
  error_.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filePath, ec)) {
    error_ = "no such file";
    return false;
  }
  ZipFile member;
  if (!(data ? member.LoadDeflated(filePath, std::move(*data), error_) : member.LoadFile(filePath, error_)))
    return false;
  // An empty name keeps the base name that LoadStamp set.
  if (!fileName.empty()) member.SetStoredName(fileName);
  if (!comment.empty()) member.SetFileComment(comment);
  if (member.StoredName().size() > kMaxField16 || member.FileComment().size() > kMaxField16) {
    error_ = "the member name or comment is longer than a ZIP archive can hold";
    return false;
  }
  members_.push_back(std::move(member));
  return true;
}

// For one member with a 5-byte name and 100 compressed bytes, the local entry takes 30 + 5 + 100 =
// 135 bytes and the central one 46 + 5 = 51, so the end record gives size 51 and start 135.
bool ZipClass::WriteArchive(std::FILE* f) {
  for (ZipFile& m : members_) {
    if (!m.WriteLocalEntry(f)) return false;
  }
  const off_t centralStart = ::ftello(f);
  for (const ZipFile& m : members_) {
    if (!m.WriteCentralEntry(f)) return false;
  }
  const off_t centralEnd = ::ftello(f);
  // Once the end of the directory fits in 32 bits, its start and its size fit too.
  if (centralStart < 0 || centralEnd < 0 || static_cast<std::uint64_t>(centralEnd) > kMaxField32) {
    error_ = "the archive would be larger than the ZIP format allows (4 GiB)";
    return false;
  }
  const auto count = static_cast<std::uint16_t>(members_.size());
  std::string end;
  Put32(end, kEndSignature);
  Put16(end, 0);  // this disk
  Put16(end, 0);  // disk of the central directory
  Put16(end, count);
  Put16(end, count);
  Put32(end, static_cast<std::uint32_t>(centralEnd - centralStart));
  Put32(end, static_cast<std::uint32_t>(centralStart));
  Put16(end, static_cast<std::uint16_t>(comment_.size()));
  end += comment_;
  return WriteAll(f, end.data(), end.size());
}

bool ZipClass::WriteZip(const std::string& filePath, bool overwrite) {
  error_.clear();
  if (members_.size() > kMaxField16 || comment_.size() > kMaxField16) {
    error_ = "the archive has more members or a longer comment than the ZIP format allows";
    return false;
  }
  struct stat st {};
  // lstat looks at the name itself, so even a symbolic link whose target is gone counts as an
  // existing file.
  if (::lstat(filePath.c_str(), &st) == 0) {
    if (!overwrite) {
      error_ = "the file already exists";
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      error_ = "a folder of that name is in the way";
      return false;
    }
    // A read-only archive is the user's decision to keep it; renaming over it would silently defeat that.
    if (S_ISREG(st.st_mode) &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(filePath.c_str(), W_OK) != 0)) {
      error_ = "the existing file is read-only";
      return false;
    }
  }

  // Cleared so that a nonzero value after the call can be taken as the reason for a failed
  // replacement.
  errno = 0;
  const bool written = WriteFileAtomically(filePath, [&](const std::string& temp) {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
      error_ = "cannot create a file in its folder: " + ErrnoText(errno);
      return false;
    }
    bool ok = WriteArchive(f);
    if (!ok && error_.empty()) error_ = "writing failed: " + ErrnoText(errno);
    // fclose writes out what is still buffered, so a full disk may show only here. It runs even
    // after a failure, whose message is then kept.
    if (std::fclose(f) != 0 && ok) {
      error_ = "writing failed: " + ErrnoText(errno);
      ok = false;
    }
    return ok;
  });
  // Each failure inside the callback sets error_, so an empty text means the failure arose outside
  // it.
  if (!written && error_.empty()) {
    error_ = "the finished archive could not replace the file";
    if (errno != 0) error_ += ": " + ErrnoText(errno);
  }
  return written;
}

}  // namespace tolvane
