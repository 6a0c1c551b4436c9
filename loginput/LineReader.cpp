#include "loginput/LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvane {

namespace {

constexpr std::size_t kPadding = 16;

std::string SystemText(int errorNumber) {
  return std::generic_category().message(errorNumber);
}

}  // namespace

LineReader::LineReader(std::size_t bufferSize)
    : bufferSize_(std::max<std::size_t>(bufferSize, 16)), buffer_(new char[bufferSize_ + kPadding]()) {}

LineReader::~LineReader() {
  Close();
}

bool LineReader::Open(const std::string& path, std::string& reason) {
  Close();
  // O_NONBLOCK keeps open() from waiting for a writer when the path is a pipe; it is cleared again for the
  // reads.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    reason = SystemText(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    reason = SystemText(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? SystemText(EISDIR) : std::string("not a regular file");
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  fileLength_ = limit_ = static_cast<std::uint64_t>(st.st_size);
  filled_ = 0;
  pos_ = end_ = 0;
  skipLf_ = false;
  errorNumber_ = 0;
  return true;
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = end_ = 0;
}

std::string LineReader::ErrorReason() const {
  return errorNumber_ != 0 ? SystemText(errorNumber_) : std::string();
}

bool LineReader::Fill() {
  if (fd_ < 0 || errorNumber_ != 0 || filled_ >= limit_) return false;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize_, limit_ - filled_));
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.get(), want);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    errorNumber_ = errno != 0 ? errno : EIO;
    return false;
  }
  if (got == 0) {  // the file shrank since it was opened
    limit_ = filled_;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  filled_ += static_cast<std::uint64_t>(got);
  return true;
}

bool LineReader::Available() {
  return pos_ < end_ || Fill();
}

std::size_t LineReader::NextLineEnd() {
  const char* base = buffer_.get();
#if defined(__SSE2__)
  // One pass for both characters. The buffer has kPadding bytes beyond its end, so the last block may be
  // loaded whole; what lies past end_ is cut off below.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (std::size_t i = pos_; i < end_; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const auto bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (bits != 0) return std::min(i + static_cast<std::size_t>(std::countr_zero(bits)), end_);
  }
  return end_;
#else
  std::size_t i = pos_;
  while (i < end_ && base[i] != '\r' && base[i] != '\n') ++i;
  return i;
#endif
}

bool LineReader::AppendLine(std::string& out) {
  if (!Available()) return false;
  if (skipLf_) {
    skipLf_ = false;
    if (buffer_[pos_] == '\n') {
      ++pos_;
      if (!Available()) return false;
    }
  }
  for (;;) {
    const std::size_t stop = NextLineEnd();
    out.append(buffer_.get() + pos_, stop - pos_);
    if (stop < end_) {
      pos_ = stop + 1;
      if (buffer_[stop] == '\r') {
        if (pos_ < end_) {
          if (buffer_[pos_] == '\n') ++pos_;
        } else {
          skipLf_ = true;
        }
      }
      return true;
    }
    pos_ = end_;
    if (!Fill()) return true;  // the last line of the file has no line end
  }
}

std::string FileErrorText(const std::string& verb, const std::string& what, const std::string& path,
                          const std::string& reason) {
  std::string shown = path;
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
  return "Cannot " + verb + " the " + what + " \"" + shown + "\": " + reason;
}

}  // namespace tolvane
