#include "live/LiveAppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "loginput/LineReader.h"

namespace tolvane {

namespace {

constexpr std::string_view kHeader =
    "Received live by Tolvane\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:7>Tolvane <EOH>\r\n";

// What stands at a path that is not a file QSOs can be appended to.
const char* NotAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

// The system's reason, in the words a user knows for a file-size limit (ulimit -f).
std::string ReasonText(int errorNumber) {
  if (errorNumber == EFBIG) return "file size limit exceeded";
  return std::strerror(errorNumber);
}

}  // namespace

LiveAppendFile::~LiveAppendFile() {
  Close();
}

void LiveAppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void LiveAppendFile::Fail(const std::string& verb, const std::string& reason) {
  error_ = FileErrorText(verb, "live QSO file", path_, reason);
  Close();
}

bool LiveAppendFile::Open(const std::string& path) {
  Close();
  path_ = path;
  error_.clear();
  // A named pipe or a device is found before it is opened: opening a pipe for writing waits for a reader,
  // and a device would take the records somewhere no log is.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Fail("open", NotAFileReason(st.st_mode));
    return false;
  }
  // Without blocking all the same, for a pipe put in its place since.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd_ < 0) {
    Fail("open", ReasonText(errno));
    return false;
  }
  if (::fstat(fd_, &st) != 0) {
    Fail("open", ReasonText(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail("open", NotAFileReason(st.st_mode));
    return false;
  }
  if (st.st_size == 0) return WriteWhole(kHeader);
  // A last line without its end would run into the first appended record.
  char last = 0;
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader >= 0) {
    if (::pread(reader, &last, 1, st.st_size - 1) != 1) last = '\n';
    ::close(reader);
  }
  if (last != '\n' && last != '\r') return WriteWhole("\r\n");
  return true;
}

bool LiveAppendFile::Append(std::string_view record) {
  if (fd_ < 0) return false;
  std::string line(record);
  line += "\r\n";
  return WriteWhole(line);
}

bool LiveAppendFile::WriteWhole(std::string_view bytes) {
  const off_t before = ::lseek(fd_, 0, SEEK_END);
  // One write: with O_APPEND it lands at the end in one piece, or falls short on a full disk.
  const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
  if (n == static_cast<ssize_t>(bytes.size())) return true;
  int reason = n < 0 ? errno : 0;
  bool partWritten = n > 0;
  if (n >= 0) {
    // A write that falls short says nothing of why; the rest, written after it, does (a full disk, a
    // file-size limit), or goes through.
    const ssize_t rest = ::write(fd_, bytes.data() + n, bytes.size() - static_cast<std::size_t>(n));
    if (rest == static_cast<ssize_t>(bytes.size()) - n) return true;
    reason = rest < 0 ? errno : ENOSPC;
    partWritten = partWritten || rest > 0;
  }
  // The part that was written is cut off again. Should even that fail, nothing more goes after it.
  if (partWritten && before >= 0) static_cast<void>(::ftruncate(fd_, before) == 0);
  Fail("write", ReasonText(reason));
  return false;
}

}  // namespace tolvane
