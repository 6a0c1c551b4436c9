#include "loginput/LogParts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "loginput/LineReader.h"

namespace tolvane {

namespace {

// Reads the log at given offsets; whatever cannot be read reads as the end of the file.
class PartFile {
 public:
  explicit PartFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
  ~PartFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  bool IsOpen() const { return fd_ >= 0; }

  // Up to `n` bytes from `at`, fewer at the end of the file or after a read error.
  std::string Read(std::uint64_t at, std::size_t n) const {
    std::string bytes(n, '\0');
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, bytes.data() + got, n - got, static_cast<off_t>(at + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    bytes.resize(got);
    return bytes;
  }

 private:
  int fd_;
};

struct Cut {
  std::uint64_t partEnd, nextBegin;
};

constexpr std::size_t kWindow = std::size_t{64} << 10;

// The first cut at or after `from` and before `end`: after the first "<EOR>" found there, its blanks and its
// line end. None when the range holds no tag, or only one whose blanks run to `end`.
std::optional<Cut> FindCut(const PartFile& file, std::uint64_t from, std::uint64_t end) {
  std::uint64_t at = from;
  while (at < end) {
    // Windows overlap by 4 bytes, so that a tag is found whole in one of them.
    const std::string window =
        file.Read(at, static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, end - at)));
    if (window.size() < 5) return std::nullopt;
    const std::size_t tag = FindEndOfRecordTag(window, 0);
    if (tag == std::string::npos) {
      at += window.size() - 4;
      continue;
    }
    const std::uint64_t afterTag = at + tag + 5;
    // The blanks after the tag may run on past this window.
    std::uint64_t p = afterTag;
    for (;;) {
      if (p >= end) return std::nullopt;
      const std::string more =
          file.Read(p, static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, end - p)));
      if (more.empty()) return std::nullopt;
      const std::size_t text = more.find_first_not_of(' ');
      if (text == std::string::npos) {
        p += more.size();
        continue;
      }
      p += text;
      break;
    }
    const std::string next = file.Read(p, 2);
    if (next.empty()) return std::nullopt;
    if (next[0] == '\n') return Cut{p + 1, p + 1};
    if (next[0] == '\r') {
      const std::uint64_t after = p + (next.size() > 1 && next[1] == '\n' ? 2 : 1);
      return Cut{after, after};
    }
    return Cut{afterTag, p};
  }
  return std::nullopt;
}

}  // namespace

std::vector<LogPart> SplitLogAtRecordEnds(const std::string& path, std::uint64_t begin, std::uint64_t end,
                                          std::uint64_t partBytes) {
  std::vector<LogPart> parts;
  if (begin >= end) return parts;
  const PartFile file(path);
  partBytes = std::max<std::uint64_t>(partBytes, 1);
  std::uint64_t start = begin;
  if (file.IsOpen()) {
    while (end - start > partBytes + partBytes / 2) {
      const std::optional<Cut> cut = FindCut(file, start + partBytes, end);
      if (!cut || cut->nextBegin >= end) break;
      parts.push_back({start, cut->partEnd});
      start = cut->nextBegin;
    }
  }
  parts.push_back({start, end});
  return parts;
}

}  // namespace tolvane
