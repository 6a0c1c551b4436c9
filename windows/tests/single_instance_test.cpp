// The single-instance socket lies in a folder only this user can reach, and neither end of it talks to a
// process of another user.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <string>

#include "testsupport/TempDir.h"
#include "windows/SingleInstance.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr uid_t kOtherUser = 65534;  // nobody

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(InstanceSocketFolder, OnlyAFolderOfThisUserThatNobodyElseReachesIsTaken) {
  const std::string own = "tolvane-" + std::to_string(::geteuid());
  struct Row {
    const char* name;
    bool privateRuntime;  // XDG_RUNTIME_DIR set, to a folder of mode 0700 (else unset)
    // What stands at TMP/tolvane-UID before (nothing when it returns false).
    bool (*plant)(const fs::path& at);
    bool taken;              // a folder is returned
    const char* problemHas;  // "" for none
  };
  const Row rows[] = {
      {"the runtime folder of the session", true, nullptr, true, ""},
      {"no runtime folder: one of ours is made", false, nullptr, true, ""},
      {"no runtime folder: ours from before", false,
       [](const fs::path& at) { return ::mkdir(at.c_str(), 0700) == 0; }, true, ""},
      {"a folder others can write to", false,
       [](const fs::path& at) { return ::mkdir(at.c_str(), 0700) == 0 && ::chmod(at.c_str(), 0777) == 0; },
       false, "can be reached by other users"},
      {"a link to a private folder", false,
       [](const fs::path& at) {
         const fs::path target = at.parent_path() / "elsewhere";
         return ::mkdir(target.c_str(), 0700) == 0 && ::symlink(target.c_str(), at.c_str()) == 0;
       },
       false, "is not a folder"},
      {"a file", false,
       [](const fs::path& at) {
         WriteFileBytes(at.string(), "x");
         return true;
       },
       false, "is not a folder"},
      {"a folder of another user", false,
       [](const fs::path& at) {
         return ::geteuid() == 0 && ::mkdir(at.c_str(), 0700) == 0 && ::chown(at.c_str(), kOtherUser, 0) == 0;
       },
       false, "belongs to another user"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir tmp, runtime;
    ::chmod(runtime.Path().c_str(), 0700);
    const fs::path at = tmp.Path() / own;
    if (row.plant && !row.plant(at)) {
      if (std::string(row.name) == "a folder of another user") continue;  // only root can plant it
      FAIL() << "could not plant " << row.name;
    }
    std::string problem;
    const auto folder =
        InstanceSocketFolder(row.privateRuntime ? runtime.Path().c_str() : nullptr, tmp.Path(), problem);
    ASSERT_EQ(folder.has_value(), row.taken) << problem;
    EXPECT_NE(problem.find(row.problemHas), std::string::npos) << problem;
    if (!folder) continue;
    const std::string path = folder->toStdString();
    EXPECT_EQ(path, row.privateRuntime ? runtime.Path().string() : at.string());
    EXPECT_EQ(ModeOf(path) & 0777, 0700u);
  }

  // A runtime folder that others can reach is passed over for one of ours.
  TempDir tmp, runtime;
  ::chmod(runtime.Path().c_str(), 0755);
  std::string problem;
  const auto folder = InstanceSocketFolder(runtime.Path().c_str(), tmp.Path(), problem);
  ASSERT_TRUE(folder.has_value()) << problem;
  EXPECT_EQ(folder->toStdString(), (tmp.Path() / own).string());
}

// Runs `body` in a child process as another user; its exit status.
int AsOtherUser(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  return a;
}

TEST(SingleInstance, NeitherEndTalksToAProcessOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can run a process as another user here";
  TempDir shared;  // reachable by both, as a careless /tmp would be
  ::chmod(shared.Path().c_str(), 0777);
  const QString path = InstanceSocketPath(QString::fromStdString(shared.Path().string()), "Tolvane.ini");
  const std::string socketPath = path.toStdString();

  // Another user's process that listens there is not handed the log.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t listener = ::fork();
  if (listener == 0) {
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(99);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = AddressOf(socketPath);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) ::_exit(97);
    static_cast<void>(::write(ready[1], "x", 1));
    const int peer = ::accept(fd, nullptr, nullptr);
    char buf[256];
    // What it would have been told: any byte is the fault.
    const ssize_t n = ::read(peer, buf, sizeof buf);
    if (n > 0) ::_exit(1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(HandOverToRunningInstance(path, "/logs/secret.adi", 2000), HandOver::Foreign);
  int status = 0;
  ::waitpid(listener, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's listener was told the log";
  ::close(ready[0]);
  ::close(ready[1]);
  ::unlink(socketPath.c_str());

  // A running program does not take a log from another user's process.
  InstanceServer server;
  std::string handed = "(nothing)";
  server.onHandOver = [&handed](const std::string& log) { handed = log; };
  ASSERT_TRUE(server.Listen(path));
  // The socket file is the user's own; were it reachable all the same, the peer is still checked.
  ASSERT_EQ(::chmod(socketPath.c_str(), 0777), 0);
  const int answered = AsOtherUser([&socketPath] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = AddressOf(socketPath);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return 2;
    const char request[] = "LOG /tmp/planted.adi\n";
    static_cast<void>(::write(fd, request, sizeof request - 1));
    char reply[8];
    return ::read(fd, reply, sizeof reply) > 0 ? 1 : 0;
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(answered, 0) << "the other user's process was answered";
  EXPECT_EQ(handed, "(nothing)");
}

}  // namespace
}  // namespace tolvane
