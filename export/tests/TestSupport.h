#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolvane::exporttest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-export-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Read-only folders made by a test must be writable again before they can be emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Names of the entries of the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint16_t Le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

inline std::uint32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(b, at)) | (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}

inline std::string RawInflate(const std::string& deflated, std::size_t expectedSize) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return "<inflateInit2 failed>";
  std::string out(expectedSize + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "<inflate failed>";
}

struct ZipMember {
  std::string name;
  std::string contents;
  std::uint16_t time = 0, date = 0;
};

// The members of an archive in central-directory order, read through the end record as a client would.
inline std::vector<ZipMember> ReadZipMembers(const std::string& b) {
  std::vector<ZipMember> members;
  if (b.size() < 22) return members;
  const std::size_t end = b.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return members;
  std::size_t at = Le32(b, end + 16);
  for (int i = 0; i < Le16(b, end + 10); ++i) {
    ZipMember m;
    const std::size_t nameLength = Le16(b, at + 28);
    m.name = b.substr(at + 46, nameLength);
    m.time = Le16(b, at + 12);
    m.date = Le16(b, at + 14);
    const std::size_t local = Le32(b, at + 42);
    const std::size_t dataAt = local + 30 + Le16(b, local + 26) + Le16(b, local + 28);
    m.contents = RawInflate(b.substr(dataAt, Le32(b, at + 20)), Le32(b, at + 24));
    members.push_back(m);
    at += 46 + nameLength + Le16(b, at + 30) + Le16(b, at + 32);
  }
  return members;
}

// Lines of a CR LF text; false in `clean` when a line end is anything but CR LF.
inline std::vector<std::string> SplitCrLf(const std::string& text, bool* clean = nullptr) {
  std::vector<std::string> lines;
  bool ok = true;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t lf = text.find('\n', from);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(from));
      ok = false;
      break;
    }
    if (lf == from || text[lf - 1] != '\r') ok = false;
    lines.push_back(text.substr(from, lf - from - (lf > from && text[lf - 1] == '\r' ? 1 : 0)));
    from = lf + 1;
  }
  if (clean) *clean = ok;
  return lines;
}

// True when permission bits do not stop this process (root), so read-only folder tests cannot fail the
// writes.
inline bool PermissionsAreIgnored() {
  return ::geteuid() == 0;
}

inline bool ToolAvailable(const std::string& tool) {
  const std::string probe = "command -v " + tool + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// Runs a shell command; returns its exit status and fills `output` with its standard output and error.
inline int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Makes every write of this process past `bytes` fail with EFBIG, like a disk that fills up: works for root
// too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace tolvane::exporttest
