#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/IniFile.h"
#include "platform/TempFiles.h"
#include "platform/qt/QtToolkit.h"
#include "shell/ProgramFolders.h"
#include "shell/Session.h"
#include "shell/StartUp.h"
#include "windows/Application.h"
#include "windows/SingleInstance.h"

int main(int argc, char** argv) {
  // A file-size limit fails a write cleanly (its temporary file removed) instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  tolvane::RemoveTempFilesOnStoppingSignals();
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  // A read-only program folder (the Debian package's) keeps the writable files in the user's folders.
  const tolvane::ProgramFolders folders =
      tolvane::FindProgramFolders(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
  const std::filesystem::path programDir = folders.program;

  // The whole argument string names a log to load, or the settings file of the program folder.
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  const tolvane::CommandLine command =
      tolvane::ParseCommandLine(args.join(QLatin1Char(' ')).toLocal8Bit().toStdString(), folders.settings);
  if (!command.refused.empty()) {
    // Nothing is read or written: no settings file is made after an argument that is none.
    std::fprintf(stderr, "tolvane: %s\n", command.refused.c_str());
    QMessageBox::warning(nullptr, QStringLiteral("Tolvane"), QString::fromLocal8Bit(command.refused));
    return 2;
  }
  const std::filesystem::path settingsPath = folders.settings / command.settingsFile;

  // A program on these settings runs already: it takes the log, and this one ends before touching the file.
  std::string socketProblem;
  const std::optional<QString> socket = tolvane::InstanceSocketPath(settingsPath, socketProblem);
  std::string log = command.log;
  if (!log.empty()) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(log, ec);
    if (!ec) log = absolute.string();
  }
  if (!socket)
    std::fprintf(stderr, "tolvane: %s; a second start on these settings is not found\n",
                 socketProblem.c_str());
  bool listen = socket.has_value();
  switch (socket ? tolvane::HandOverToRunningInstance(*socket, log) : tolvane::HandOver::NoneRunning) {
    case tolvane::HandOver::HandedOver:
      return 0;
    case tolvane::HandOver::NotAnswering:
      // Two programs must not write one settings file: this one gives way.
      std::fprintf(stderr, "tolvane: Tolvane runs already on %s but does not answer; try again later\n",
                   settingsPath.string().c_str());
      return 1;
    case tolvane::HandOver::Foreign:
      // Nothing is said to it, and its socket file stays; this program runs on its own.
      std::fprintf(stderr, "tolvane: the socket %s is held by another user; it is left alone\n",
                   socket->toLocal8Bit().constData());
      listen = false;
      break;
    case tolvane::HandOver::NoneRunning:
      break;
  }

  tolvane::IniFile settings(settingsPath.string());
  tolvane::QtToolkit toolkit;
  tolvane::Session session(toolkit, settings, programDir);
  tolvane::Application app(session, toolkit);
  tolvane::InstanceServer instance;
  instance.onHandOver = [&app](const std::string& handed) { app.TakeHandOver(handed); };
  if (listen) instance.Listen(*socket);
  if (!app.Start(log)) return 0;
  return QApplication::exec();
}
