#include "windows/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolvane {

namespace {

// One line each way: "LOG <path>\n" from the second start (the path in the local 8-bit encoding, as the
// engine keeps it), "OK\n" back once the running program has taken it.
constexpr qsizetype kMaxRequest = 64 * 1024;

// Why `folder` is no place for the socket; nothing when it is a folder of this user that only this user can
// reach.
std::optional<std::string> NotPrivate(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return folder + " cannot be read";
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != ::geteuid()) return folder + " belongs to another user";
  if ((st.st_mode & 077) != 0) return folder + " can be reached by other users";
  return std::nullopt;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::geteuid();
}

}  // namespace

std::optional<QString> InstanceSocketFolder(const char* runtimeDir, const std::filesystem::path& tmpRoot,
                                            std::string& problem) {
  problem.clear();
  if (runtimeDir && *runtimeDir) {
    const auto why = NotPrivate(runtimeDir);
    if (!why) return QString::fromLocal8Bit(runtimeDir);
    problem = "XDG_RUNTIME_DIR " + *why;
  }
  const std::string own = (tmpRoot / ("tolvane-" + std::to_string(::geteuid()))).string();
  // mkdir makes no link and follows none: what stands there already is checked as it is.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = own + " cannot be made: " + std::strerror(errno);
    return std::nullopt;
  }
  if (const auto why = NotPrivate(own)) {
    problem = *why;
    return std::nullopt;
  }
  return QString::fromLocal8Bit(own.c_str());
}

std::optional<QString> InstanceSocketPath(const std::filesystem::path& settingsPath, std::string& problem) {
  const char* tmp = std::getenv("TMPDIR");
  const auto folder =
      InstanceSocketFolder(std::getenv("XDG_RUNTIME_DIR"), tmp && *tmp ? tmp : "/tmp", problem);
  if (!folder) return std::nullopt;
  return InstanceSocketPath(*folder, settingsPath);
}

QString InstanceSocketPath(const QString& runtimeFolder, const std::filesystem::path& settingsPath) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(settingsPath, ec);
  if (ec) full = std::filesystem::absolute(settingsPath, ec);
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(full.string()), QCryptographicHash::Sha256).toHex();
  return QDir(runtimeFolder).filePath(QStringLiteral("tolvane-") + QString::fromLatin1(hash.left(24)));
}

HandOver HandOverToRunningInstance(const QString& socketPath, const std::string& log, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  // A refused connection is a socket file that nobody listens on any more.
  if (!socket.waitForConnected(timeoutMs)) return HandOver::NoneRunning;
  if (!PeerIsThisUser(socket.socketDescriptor())) return HandOver::Foreign;
  socket.write("LOG " + QByteArray::fromStdString(log) + '\n');
  if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::NotAnswering;
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (!socket.waitForReadyRead(timeoutMs)) return HandOver::NotAnswering;
    reply += socket.readAll();
  }
  return reply.startsWith("OK\n") ? HandOver::HandedOver : HandOver::NotAnswering;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString& socketPath) {
  if (server_->listen(socketPath)) return true;
  // Nobody answered on it (the caller tried first): a file left by a program that ended without closing it.
  QLocalServer::removeServer(socketPath);
  return server_->listen(socketPath);
}

void InstanceServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QPointer<QLocalSocket> guarded(socket);
    connect(socket, &QLocalSocket::readyRead, this, [this, guarded] {
      if (!guarded) return;
      const QByteArray pending = guarded->peek(kMaxRequest);
      const qsizetype end = pending.indexOf('\n');
      if (end < 0) {
        if (pending.size() >= kMaxRequest) guarded->abort();
        return;
      }
      const QByteArray line = guarded->read(end + 1).chopped(1);
      if (!line.startsWith("LOG ")) {
        guarded->abort();
        return;
      }
      guarded->write("OK\n");
      guarded->flush();
      guarded->disconnectFromServer();
      const std::string log = line.mid(4).toStdString();
      if (onHandOver) onHandOver(log);
    });
  }
}

}  // namespace tolvane
