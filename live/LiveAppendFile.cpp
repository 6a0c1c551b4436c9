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

}  // namespace

LiveAppendFile::~LiveAppendFile() {
  Close();
}

void LiveAppendFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void LiveAppendFile::Fail(const std::string& verb, int errorNumber) {
  error_ = FileErrorText(verb, "live QSO file", path_, std::strerror(errorNumber));
  Close();
}

bool LiveAppendFile::Open(const std::string& path) {
  Close();
  path_ = path;
  error_.clear();
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Fail("open", errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    Fail("open", errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail("open", EINVAL);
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
  const int reason = n < 0 ? errno : ENOSPC;
  // The part that was written is cut off again. Should even that fail, nothing more goes after it.
  if (n > 0 && before >= 0) static_cast<void>(::ftruncate(fd_, before) == 0);
  Fail("write", reason);
  return false;
}

}  // namespace tolvane
