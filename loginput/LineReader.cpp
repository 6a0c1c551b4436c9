/*
 * Delivers a file's lines from a buffer that is refilled with read(), and builds the error texts
 * for file work. Open fixes the length to read; AppendLine then takes bytes from the buffer up to
 * the next line end, record tag or size limit, calling Fill whenever the buffer runs dry. The
 * stretch from pos_ to end_ is what is still unread, and filled_ is the file offset just after the
 * buffer. StartAt has to come after Open and before the first read.
 */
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

// At least 16 bytes are used whatever size is asked for. The extra kPadding bytes are not counted
// in bufferSize_, so Fill never reads into them.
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
  // The checks use the open descriptor rather than the path, so they apply to the very file that
  // will be read.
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
  midLine_ = false;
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
  // A read error is final: errorNumber_ stays set and blocks further reads until the next Open.
  if (fd_ < 0 || errorNumber_ != 0 || filled_ >= limit_) return false;
  // The request is cut to what remains below limit_: with 10 bytes left, a 1 MiB buffer asks for
  // 10. Bytes added to the file later are therefore not read.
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
    // A match in stale bytes past end_ must not count. With end_ at 20, the block at 16 may show
    // an old LF at 25; the minimum gives 20, which callers take as no line end in this buffer.
    if (bits != 0) return std::min(i + static_cast<std::size_t>(std::countr_zero(bits)), end_);
  }
  return end_;
#else
  std::size_t i = pos_;
  while (i < end_ && base[i] != '\r' && base[i] != '\n') ++i;
  return i;
#endif
}

void LineReader::ConsumeLineEnd(std::size_t stop) {
  midLine_ = false;
  pos_ = stop + 1;
  if (buffer_[stop] == '\r') {
    if (pos_ < end_) {
      if (buffer_[pos_] == '\n') ++pos_;
    } else {
      // The CR was the buffer's last byte, so whether an LF follows is unknown until the next
      // refill. The next AppendLine drops that LF; otherwise CR LF would yield an extra empty
      // line.
      skipLf_ = true;
    }
  }
}

// Blanks followed by more text on the line are consumed but not appended, so the next call starts
// at that text and midLine_ stays true.
void LineReader::SkipBlanksAndLineEnd(std::string& out) {
  std::size_t blanks = 0;
  while (Available() && buffer_[pos_] == ' ') ++pos_, ++blanks;
  // Blanks that end the line stay with the record, as they would after an "<EOR>" at the line's end.
  if (!Available()) {
    out.append(blanks, ' ');
    midLine_ = false;
    return;
  }
  if (buffer_[pos_] == '\r' || buffer_[pos_] == '\n') {
    out.append(blanks, ' ');
    ConsumeLineEnd(pos_);
  }
}

bool LineReader::AppendLine(std::string& out, std::size_t limit, bool stopAfterRecordEnd) {
  stop_ = Stop::FileEnd;
  if (!Available()) return false;
  if (skipLf_) {
    skipLf_ = false;
    if (buffer_[pos_] == '\n') {
      ++pos_;
      if (!Available()) return false;
    }
  }
  const std::size_t lineStart = out.size();
  midLine_ = true;
  for (;;) {
    const std::size_t stop = NextLineEnd();
    const std::size_t before = out.size();
    const std::size_t take = stop - pos_;
    // Taking the minimum first keeps the unsigned subtraction from wrapping when `out` is already
    // past the limit. With limit 100, 90 bytes held and 15 to take, 10 are appended and the other
    // 5 stay unread for SkipLine or another call.
    if (take > limit - std::min(limit, before)) {
      const std::size_t room = limit - std::min(limit, before);
      out.append(buffer_.get() + pos_, room);
      pos_ += room;
      stop_ = Stop::TooLong;
      return false;
    }
    out.append(buffer_.get() + pos_, take);
    if (stopAfterRecordEnd) {
      // From 4 bytes back: a tag may have begun in the part appended before the last refill.
      const std::size_t tag = FindEndOfRecordTag(out, std::max(lineStart, before >= 4 ? before - 4 : 0));
      if (tag != std::string::npos) {
        const std::size_t end =
            tag + 5;  // after the tag; all of it from this buffer, since tag + 4 >= before
        // Only the tag's bytes from this buffer are consumed. If `out` held 10 bytes ending in
        // "<EO", the tag starts at 7 and ends at 12, so pos_ moves by 2.
        pos_ += end - before;
        out.resize(end);
        SkipBlanksAndLineEnd(out);
        stop_ = Stop::RecordEnd;
        return true;
      }
    }
    if (stop < end_) {
      ConsumeLineEnd(stop);
      stop_ = Stop::LineEnd;
      return true;
    }
    pos_ = end_;
    if (!Fill()) {  // the last line of the file has no line end
      midLine_ = false;
      stop_ = Stop::LineEnd;
      return true;
    }
  }
}

bool LineReader::SkipLine() {
  if (!midLine_) return true;
  // False only when nothing was left to read at the call; running out of file during the skip
  // counts as the line's end.
  if (!Available()) return false;
  for (;;) {
    const std::size_t stop = NextLineEnd();
    if (stop < end_) {
      ConsumeLineEnd(stop);
      return true;
    }
    pos_ = end_;
    if (!Fill()) {
      midLine_ = false;
      return true;
    }
  }
}

std::string LineReader::FirstBytes(std::size_t n) const {
  std::string bytes(n, '\0');
  if (fd_ < 0) return {};
  ssize_t got;
  do {
    // pread leaves the descriptor's offset alone, so the next Fill still reads from where it would
    // have.
    got = ::pread(fd_, bytes.data(), n, 0);
  } while (got < 0 && errno == EINTR);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

void LineReader::StartAt(std::uint64_t n) {
  if (fd_ < 0 || filled_ != 0 || n > limit_) return;
  if (::lseek(fd_, static_cast<off_t>(n), SEEK_SET) < 0) return;
  // Counting the skipped bytes as filled keeps BytesRead and the limit_ check in terms of file
  // offsets.
  filled_ = n;
}

std::size_t FindEndOfRecordTag(std::string_view text, std::size_t from) {
  const char* p = text.data();
  const std::size_t n = text.size();
  const auto isTag = [p](std::size_t k) {
    // Clearing bit 5 folds case: 'e' (0x65) becomes 'E' (0x45).
    return (p[k + 1] & 0xDF) == 'E' && (p[k + 2] & 0xDF) == 'O' && (p[k + 3] & 0xDF) == 'R';
  };
  std::size_t i = from;
#if defined(__SSE2__)
  // A "<" with a ">" four bytes on: rare enough that the name check after it costs nothing.
  const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
  // Each step reads 20 bytes from i, since the second load starts 4 further on. The plain loop
  // below checks the starts that remain: for 22 bytes from 0, those at 16 and 17.
  for (; i + 20 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
    auto bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(b, gt))));
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t k = i + static_cast<std::size_t>(std::countr_zero(bits));
      if (isTag(k)) return k;
    }
  }
#endif
  for (; i + 5 <= n; ++i)
    if (p[i] == '<' && p[i + 4] == '>' && isTag(i)) return i;
  return std::string_view::npos;
}

std::string FileErrorText(const std::string& verb, const std::string& what, const std::string& path,
                          const std::string& reason) {
  std::string shown = path;
  // A file name may itself contain line breaks, which would split the message.
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
  return "Cannot " + verb + " the " + what + " \"" + shown + "\": " + reason;
}

std::string NotEnoughMemoryText(const std::string& toDo, const std::string& path, std::int64_t record) {
  std::string text = "Not enough memory to " + toDo + " \"" + path + "\"";
  if (record > 0) text += " (record " + std::to_string(record) + ")";
  return text + ".";
}

}  // namespace tolvane
