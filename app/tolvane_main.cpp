#include <QApplication>
#include <QDir>
#include <QStringList>
#include <csignal>
#include <filesystem>
#include <string>

#include "map/Session.h"
#include "platform/IniFile.h"
#include "platform/qt/QtToolkit.h"
#include "shell/StartUp.h"
#include "windows/Application.h"

int main(int argc, char** argv) {
  // A file-size limit fails a write cleanly (its temporary file removed) instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();

  // The whole argument string names the settings file of the program folder.
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  const std::string argument = args.join(QLatin1Char(' ')).toLocal8Bit().toStdString();
  tolvane::IniFile settings((programDir / tolvane::SettingsFileName(argument)).string());

  tolvane::QtToolkit toolkit;
  tolvane::Session session(toolkit, settings, programDir);
  tolvane::Application app(session, toolkit);
  app.Start();
  return QApplication::exec();
}
