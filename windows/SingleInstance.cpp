#include "windows/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace tolvane {

namespace {

// One line each way: "LOG <path>\n" from the second start (the path in the local 8-bit encoding, as the
// engine keeps it), "OK\n" back once the running program has taken it.
constexpr qsizetype kMaxRequest = 64 * 1024;

}  // namespace

QString InstanceSocketPath(const QString& runtimeFolder, const std::filesystem::path& settingsPath) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(settingsPath, ec);
  if (ec) full = std::filesystem::absolute(settingsPath, ec);
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(full.string()), QCryptographicHash::Sha256).toHex();
  return QDir(runtimeFolder).filePath(QStringLiteral("tolvane-") + QString::fromLatin1(hash.left(24)));
}

QString InstanceSocketPath(const std::filesystem::path& settingsPath) {
  return InstanceSocketPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), settingsPath);
}

HandOver HandOverToRunningInstance(const QString& socketPath, const std::string& log, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  // A refused connection is a socket file that nobody listens on any more.
  if (!socket.waitForConnected(timeoutMs)) return HandOver::NoneRunning;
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
