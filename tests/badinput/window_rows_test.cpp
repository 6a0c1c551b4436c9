// Rows of the bad-input table that start the window program itself, from a copy of the program folder so
// that whatever it writes stays in the copy: arguments that are no log and no settings file, and a socket
// folder that others can reach.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/badinput/BadInput.h"
#include "testsupport/TempDir.h"

namespace tolvane::badinput {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The window program and its data files in a folder of their own (linked where the file system allows).
class ProgramCopy {
 public:
  ProgramCopy() {
    for (const auto& e : fs::directory_iterator(ProgramFolder())) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || name == "tolvane-cli" || name == "Tolvane.ini") continue;
      std::error_code ec;
      fs::create_hard_link(e.path(), dir_.Path() / name, ec);
      if (ec) fs::copy_file(e.path(), dir_.Path() / name);
    }
  }
  const fs::path& Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
};

struct WindowRun {
  std::string err;
  bool sawMessage = false;  // stderr had the text looked for before the time limit
  bool ended = false;       // it ended by itself
  int status = -1;
};

// Starts the program with one argument (none when empty) and the environment changes given, until stderr
// has `message` or it ends; a program still running then (its message box open, or its first-run dialog)
// is ended.
WindowRun RunWindowProgram(const fs::path& program, const std::string& argument,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::string& message) {
  WindowRun run;
  int errPipe[2];
  if (pipe(errPipe) != 0) return run;
  const std::string path = (program / "tolvane").string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(errPipe[1], 2);
    close(errPipe[0]);
    close(errPipe[1]);
    for (const auto& [name, value] : env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    if (!argument.empty()) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(errPipe[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pollfd fd{errPipe[0], POLLIN, 0};
  while (!run.sawMessage && std::chrono::steady_clock::now() < deadline) {
    if (poll(&fd, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(errPipe[0], buf, sizeof buf);
    if (n <= 0) break;
    run.err.append(buf, static_cast<size_t>(n));
    run.sawMessage = Contains(run.err, message);
  }
  int status = 0;
  // A moment for a program that ends by itself after its message.
  for (int i = 0; i < 10 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(50000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    run.ended = WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(errPipe[0]);
  return run;
}

class WindowRows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramFolder().empty() || !fs::exists(ProgramFolder() / "tolvane"))
      GTEST_SKIP() << "TOLVANE_BIN_DIR does not name a program folder with tolvane";
  }
};

struct ArgumentRow {
  const char* name;
  // The argument, made in the folder `elsewhere` or naming a file of the program folder copy.
  std::function<std::string(const TempDir& elsewhere, const fs::path& program)> argument;
};

const ArgumentRow kArgumentRows[] = {
    {"the coastline file, named from anywhere",
     [](const TempDir&, const fs::path&) { return std::string("/anywhere/Mapper.pnt"); }},
    {"the water seeds", [](const TempDir&, const fs::path&) { return std::string("paintma.txt"); }},
    {"a device that never ends", [](const TempDir&, const fs::path&) { return std::string("/dev/zero"); }},
    {"a named pipe",
     [](const TempDir& d, const fs::path&) {
       mkfifo(d.File("pipe").c_str(), 0600);
       return d.File("pipe");
     }},
    {"a folder", [](const TempDir& d, const fs::path&) { return d.Path().string(); }},
    {"a picture",
     [](const TempDir& d, const fs::path& program) {
       fs::copy_file(program / "tolvane.png", d.Path() / "holiday.png");
       return d.File("holiday.png");
     }},
};

// Nothing is made or changed, in the program folder or beside the argument: no settings file named after
// it, no INI text appended to a data file; the user is told why.
TEST_F(WindowRows, AnArgumentThatIsNeitherALogNorASettingsFileIsRefusedAndTouchesNothing) {
  for (const ArgumentRow& row : kArgumentRows) {
    SCOPED_TRACE(row.name);
    ProgramCopy program;
    TempDir elsewhere;
    const std::string argument = row.argument(elsewhere, program.Path());
    const Fingerprint programBefore = FingerprintOf(program.Path());
    const Fingerprint elsewhereBefore = FingerprintOf(elsewhere.Path());
    const WindowRun run =
        RunWindowProgram(program.Path(), argument, {}, "is neither an ADIF log nor a settings file");
    EXPECT_TRUE(run.sawMessage) << run.err;
    EXPECT_EQ(Changes(programBefore, FingerprintOf(program.Path())), "") << "the program folder changed";
    EXPECT_EQ(Changes(elsewhereBefore, FingerprintOf(elsewhere.Path())), "");
  }
}

// Without XDG_RUNTIME_DIR, a socket folder of the user's that others can write to is not used: a listener
// planted there under the name the program would take hears nothing, and the program runs on its own.
TEST_F(WindowRows, ASocketFolderOthersCanReachIsNotUsed) {
  ProgramCopy program;
  TempDir tmp;
  const fs::path folder = tmp.Path() / ("tolvane-" + std::to_string(geteuid()));
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string settings = fs::weakly_canonical(program.Path() / "Tolvane.ini").string();
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(settings), QCryptographicHash::Sha256).toHex();
  const std::string socketPath = (folder / ("tolvane-" + hash.left(24).toStdString())).string();
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  TempDir logs;
  WriteFileBytes(logs.File("log.adi"), SmallLog(5));

  const WindowRun run = RunWindowProgram(program.Path(), logs.File("log.adi"),
                                         {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmp.Path().string()}},
                                         "can be reached by other users");
  EXPECT_TRUE(run.sawMessage) << run.err;
  EXPECT_FALSE(run.ended) << "it gave way to the planted socket: " << run.err;
  EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the program connected to the planted socket";
  close(listener);
}

}  // namespace
}  // namespace tolvane::badinput
