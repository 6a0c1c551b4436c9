#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace tolvane {

namespace {

std::string TempNameFor(const std::string& target) {
  static std::mt19937_64 generator{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp%08llx",
                static_cast<unsigned long long>(generator() & 0xFFFFFFFFu));
  return target + suffix;
}

// Pushes the data to the disk before the rename, so a crash cannot leave an empty file under the real name.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool WriteFileAtomically(const std::string& target, const std::function<bool(const std::string&)>& writer) {
  const std::string temp = TempNameFor(target);
  std::error_code ec;
  bool ok = writer(temp) && SyncFile(temp);
  if (ok) {
    std::filesystem::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

bool WriteFileAtomically(const std::string& target, const std::string& contents) {
  return WriteFileAtomically(target, [&](const std::string& temp) {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
  });
}

}  // namespace tolvane
