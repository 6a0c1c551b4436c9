/*
 * Passes a QIODevice's bytes straight to a file descriptor and keeps the first error met on the
 * way. After an error writeData takes no more bytes, and Finish closes the file before it looks at
 * the stored error, since closing can fail too.
 */
#include "platform/CheckedFileDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane {

CheckedFileDevice::~CheckedFileDevice() {
  if (fd_ >= 0) ::close(fd_);
}

void CheckedFileDevice::Fail(int err) {
  // Zero means no error, so a failure without an errno is stored as EIO.
  if (error_ == 0) error_ = err != 0 ? err : EIO;
  setErrorString(QString::fromLocal8Bit(std::strerror(error_)));
}

bool CheckedFileDevice::open(OpenMode mode) {
  // ReadWrite contains the ReadOnly bit and is refused as well.
  if (fd_ >= 0 || (mode & ReadOnly) || !(mode & WriteOnly)) return false;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Fail(errno);
    return false;
  }
  // Every write goes to the descriptor at once, so that its failure is seen where it happens.
  return QIODevice::open(mode | Unbuffered);
}

void CheckedFileDevice::close() {
  if (!isOpen()) return;
  QIODevice::close();
  // On Linux an interrupted close has already released the descriptor, so EINTR is not a failure.
  if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR) Fail(errno);
  fd_ = -1;
}

bool CheckedFileDevice::seek(qint64 pos) {
  if (fd_ < 0 || ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) {
    Fail(fd_ < 0 ? EBADF : errno);
    return false;
  }
  return QIODevice::seek(pos);
}

qint64 CheckedFileDevice::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<qint64>(st.st_size);
}

qint64 CheckedFileDevice::readData(char*, qint64) {
  return -1;
}

qint64 CheckedFileDevice::writeData(const char* data, qint64 size) {
  if (error_ != 0 || fd_ < 0) return -1;
  qint64 done = 0;
  while (done < size) {
    // If 4 of 10 bytes are taken, the next round offers the remaining 6.
    const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A short write is followed by one that says why; a write of nothing is a full disk.
      Fail(n < 0 ? errno : ENOSPC);
      return -1;
    }
    done += n;
  }
  return done;
}

bool CheckedFileDevice::Finish(std::string& reason) {
  close();
  if (error_ == 0) return true;
  reason = ErrorText();
  return false;
}

std::string CheckedFileDevice::ErrorText() const {
  return error_ != 0 ? std::strerror(error_) : std::string();
}

}  // namespace tolvane
