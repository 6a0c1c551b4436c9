#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QLocalServer;

namespace tolvane {

// One window program per settings file: the first start listens on a local socket in the user's runtime
// folder; a second start with the same program folder and settings file hands its log (if any) over and ends,
// instead of a second program writing the same settings file.

// The folder of the socket, one only this user can reach: XDG_RUNTIME_DIR when it is such a folder, else
// TMPROOT/tolvane-UID, made with mode 0700. A folder is taken only when it is a folder (no link) owned by
// this user with no access for group or others. Nothing, with the reason in `problem`, when there is none:
// the program then runs without the single-instance mode rather than on a socket others could take.
std::optional<QString> InstanceSocketFolder(const char* runtimeDir, const std::filesystem::path& tmpRoot,
                                            std::string& problem);

// The socket: that folder (XDG_RUNTIME_DIR, else under TMPDIR or /tmp) and a name made from the settings
// file's full path, so that programs of other folders or other settings files stay independent.
std::optional<QString> InstanceSocketPath(const std::filesystem::path& settingsPath, std::string& problem);
QString InstanceSocketPath(const QString& runtimeFolder, const std::filesystem::path& settingsPath);

// Connects to a running program and hands it the log (empty: it only comes to the front). A socket held by
// another user's process is never talked to (Foreign).
enum class HandOver { NoneRunning, HandedOver, NotAnswering, Foreign };
HandOver HandOverToRunningInstance(const QString& socketPath, const std::string& log, int timeoutMs = 10000);

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;
  // Starts listening; a socket file left behind by a program that crashed is replaced. Connections from
  // processes of other users are closed unread.
  bool Listen(const QString& socketPath);
  // A second start handed this log over (empty: none); called from the event loop.
  std::function<void(const std::string& log)> onHandOver;

 private:
  void Accept();
  QLocalServer* server_;
};

}  // namespace tolvane
