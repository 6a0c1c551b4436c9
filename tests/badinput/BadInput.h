// What the rows of the bad-input table share: running tolvane-cli in a child process (with a time limit so
// that a hang fails the row instead of the suite, and an optional file-size limit that stands in for a full
// disk), and fingerprints of folders to show that no file changed that should not.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/TempDir.h"

namespace tolvane::badinput {

namespace fs = std::filesystem;

inline fs::path ProgramFolder() {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  return bin ? fs::path(bin) : fs::path();
}

struct CliResult {
  bool finished = false;  // false: still running at the time limit, and killed
  int signal = 0;         // the signal that ended it, 0 when it exited
  int status = -1;        // its exit status
  std::string out, err;
  long peakKb = 0;  // peak resident memory of the child
};

struct CliOptions {
  std::optional<rlim_t> fileSizeLimit;  // bytes; writes beyond it fail with EFBIG, as on a full disk
  int timeLimitSeconds = 60;
  std::optional<rlim_t> memoryLimit;  // bytes of address space (ulimit -v): allocations beyond it fail
  // Standard output: the pipe the result reads (default), this file (/dev/full), or closed.
  std::optional<std::string> stdoutPath;
  bool closeStdout = false;
  // Sends this signal after this many milliseconds (0: none).
  int signal = 0;
  int signalAfterMs = 0;
  // Seconds of processor time (ulimit -t): SIGXCPU when they are used up.
  std::optional<rlim_t> cpuSeconds;
};

// Address-space limits (ulimit -v) mean nothing to a program built with AddressSanitizer, which maps
// terabytes of shadow memory: the limit is not set there, and the rows that need memory to run out skip.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryLimitsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kMemoryLimitsWork = false;
#else
inline constexpr bool kMemoryLimitsWork = true;
#endif
#else
inline constexpr bool kMemoryLimitsWork = true;
#endif

inline CliOptions TimeLimit(int seconds) {
  CliOptions o;
  o.timeLimitSeconds = seconds;
  return o;
}
inline CliOptions FileSizeLimit(std::optional<rlim_t> bytes) {
  CliOptions o;
  o.fileSizeLimit = bytes;
  return o;
}
inline CliOptions MemoryLimit(rlim_t bytes) {
  CliOptions o;
  o.memoryLimit = bytes;
  return o;
}

// Runs tolvane-cli from the program folder with `args`.
inline CliResult RunCli(const std::vector<std::string>& args, const CliOptions& options = {}) {
  CliResult result;
  const std::string program = (ProgramFolder() / "tolvane-cli").string();
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (options.stdoutPath) {
      const int fd = open(options.stdoutPath->c_str(), O_WRONLY);
      dup2(fd, 1);
      close(fd);
    }
    if (options.closeStdout) close(1);
    if (options.memoryLimit && kMemoryLimitsWork) {
      const rlimit limit{*options.memoryLimit, *options.memoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    // A signal that dumps core (SIGQUIT, SIGXCPU) leaves no core file in the test's folder.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (options.cpuSeconds) {
      const rlimit limit{*options.cpuSeconds, RLIM_INFINITY};
      setrlimit(RLIMIT_CPU, &limit);
    }
    if (options.fileSizeLimit) {
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      // Without this the first write past the limit kills the process; a full disk makes writes fail.
      signal(SIGXFSZ, SIG_IGN);
    }
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + std::chrono::seconds(options.timeLimitSeconds);
  const auto signalAt = started + std::chrono::milliseconds(options.signalAfterMs);
  bool signalled = options.signal == 0;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (!signalled && now >= signalAt) {
      kill(pid, options.signal);
      signalled = true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (!signalled)
      left = std::min(left, std::chrono::duration_cast<std::chrono::milliseconds>(signalAt - now) +
                                std::chrono::milliseconds(1));
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.peakKb = usage.ru_maxrss;
  result.finished = !killed;
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// Names, sizes, modification times and (for files under 1 MB) contents of everything under a folder.
using Fingerprint = std::map<std::string, std::string>;
inline Fingerprint FingerprintOf(const fs::path& folder) {
  Fingerprint f;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = fs::relative(it->path(), folder, ec).string();
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    // A folder's own size and time change with any file made and removed in it again (a temporary file):
    // what counts is what it holds, which has entries of its own.
    std::string print = std::to_string(st.st_mode);
    if (!S_ISDIR(st.st_mode))
      print += " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20))
      print += " " + testing::ReadFileBytes(it->path().string());
    f[name] = print;
  }
  return f;
}

// The names that differ between two fingerprints (added, removed or changed).
inline std::string Changes(const Fingerprint& before, const Fingerprint& after) {
  std::string changed;
  for (const auto& [name, print] : before) {
    const auto it = after.find(name);
    if (it == after.end())
      changed += "-" + name + " ";
    else if (it->second != print)
      changed += "~" + name + " ";
  }
  for (const auto& [name, print] : after)
    if (!before.count(name)) changed += "+" + name + " ";
  return changed;
}

// The temporary files of tolvane-cli left in a folder (none, when every way out cleans up).
inline std::string TempFilesIn(const fs::path& folder) {
  std::string names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("tolvane-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
      names += name + " ";
  }
  return names;
}

inline std::string Field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// A record of the Logger32 kind; longitude west positive, as the logger writes it.
inline std::string Record(const std::string& call, const std::string& lat, const std::string& lon,
                          const std::string& qsl = "N") {
  std::string r = Field("CALL", call) + Field("BAND", "20M") + Field("MODE", "SSB") + Field("QSL_RCVD", qsl);
  if (!lat.empty()) r += Field("APP_LOGGER32_LAT", lat);
  if (!lon.empty()) r += Field("APP_LOGGER32_LNG", lon);
  return r + "<EOR>\r\n";
}

// A small log of the three classes with positions all over the map.
inline std::string SmallLog(int records = 60) {
  std::string log = "Bad-input test log\r\n<EOH>\r\n";
  for (int i = 0; i < records; ++i) {
    std::string call = "K" + std::to_string(i) + "BI";
    if (i % 7 == 3) call += "=";
    log += Record(call, std::to_string((i * 37) % 160 - 80) + ".25",
                  std::to_string((i * 53) % 340 - 170) + ".5", i % 3 == 0 ? "Y" : "N");
  }
  return log;
}

// Rows that run the real tolvane-cli: skipped without the built program folder, and failed when a run
// changed a file of it.
class CliRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramFolder().empty() || !fs::exists(ProgramFolder() / "tolvane-cli"))
      GTEST_SKIP() << "TOLVANE_BIN_DIR does not name a program folder with tolvane-cli";
    programBefore_ = FingerprintOf(ProgramFolder());
  }
  void TearDown() override {
    if (!programBefore_.empty()) {
      EXPECT_EQ(Changes(programBefore_, FingerprintOf(ProgramFolder())), "") << "the program folder changed";
    }
  }
  Fingerprint programBefore_;
};

}  // namespace tolvane::badinput
