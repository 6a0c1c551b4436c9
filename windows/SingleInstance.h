#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

class QLocalServer;

namespace tolvane {

// One window program per settings file: the first start listens on a local socket in the user's runtime
// folder; a second start with the same program folder and settings file hands its log (if any) over and ends,
// instead of a second program writing the same settings file.

// The socket: the runtime folder (XDG_RUNTIME_DIR, else Qt's private fallback) and a name made from the
// settings file's full path, so that programs of other folders or other settings files stay independent.
QString InstanceSocketPath(const std::filesystem::path& settingsPath);
QString InstanceSocketPath(const QString& runtimeFolder, const std::filesystem::path& settingsPath);

// Connects to a running program and hands it the log (empty: it only comes to the front).
enum class HandOver { NoneRunning, HandedOver, NotAnswering };
HandOver HandOverToRunningInstance(const QString& socketPath, const std::string& log, int timeoutMs = 10000);

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;
  // Starts listening; a socket file left behind by a program that crashed is replaced.
  bool Listen(const QString& socketPath);
  // A second start handed this log over (empty: none); called from the event loop.
  std::function<void(const std::string& log)> onHandOver;

 private:
  void Accept();
  QLocalServer* server_;
};

}  // namespace tolvane
