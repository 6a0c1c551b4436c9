/*
 * Picks the command named by the first argument and runs it with the remaining ones, after setting
 * Qt up to draw without a display. Help and unknown commands are answered before Qt is touched.
 * What a command returns becomes the exit status, and two kinds of exception that leave a command
 * are turned into a status here.
 */
#include "shell/CliCommands.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <ostream>

#include "platform/Toolkit.h"
#include "shell/CliAwards.h"
#include "shell/CliBasemap.h"
#include "shell/CliKmz.h"
#include "shell/CliLive.h"
#include "shell/CliPlot.h"
#include "shell/CliReplay.h"
#include "shell/CliSun.h"

namespace tolvane {

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&,
                        const std::filesystem::path&);

// Goes to out when asked for and to err after a mistake. It is kept apart from the command table
// in RunCli, so a new command needs an entry in both.
const char kUsage[] =
    "Usage: tolvane-cli COMMAND [OPTIONS]\n"
    "\n"
    "Runs Tolvane's engine without a window: the same reader, filters, maps and Google Earth export.\n"
    "\n"
    "Commands:\n"
    "  plot LOG      plot an ADIF log; prints the summary, writes the map picture and the class lists\n"
    "  kmz LOG       export an ADIF log as a Google Earth KMZ file\n"
    "  basemap       build a base map and save it as a Windows bitmap\n"
    "  locate        print map positions of points around a home station\n"
    "  live          listen for QSOs sent over UDP for some seconds and map them as they arrive\n"
    "  sun           print where the sun stands overhead, and sunrise and sunset at a home station\n"
    "  awards LOG    count the DXCC entities, zones, continents, states and grid squares worked and "
    "confirmed\n"
    "  replay LOG    replay an ADIF log on the map in the order of its QSOs' time, as an MP4, WebM or GIF\n"
    "\n"
    "Settings come from Tolvane.ini of the program folder, or from --settings PATH; they are never written.\n"
    "Run 'tolvane-cli COMMAND --help' for the options of a command.\n";

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& programDir, int argc, char** argv) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out << kUsage;
    return 0;
  }
  // The commands share one signature, so a plain function pointer is enough. Names have to match
  // exactly, case included.
  static const std::map<std::string, Command> commands{
      {"plot", &RunPlotCommand},     {"kmz", &RunKmzCommand},      {"basemap", &RunBasemapCommand},
      {"locate", &RunLocateCommand}, {"live", &RunLiveCommand},    {"sun", &RunSunCommand},
      {"awards", &RunAwardsCommand}, {"replay", &RunReplayCommand}};
  const auto it = commands.find(args[0]);
  if (it == commands.end()) {
    err << "tolvane-cli: unknown command '" << args[0] << "'\n\n" << kUsage;
    return 2;
  }
  // Text on the maps needs fonts, hence a GUI application object; the offscreen platform needs no display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt's own chatter (a missing runtime folder, font notes) is not the command's output.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages are dropped. After a fatal one Qt ends the program itself
    // when this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  });
  // Lives until RunCli returns, so it outlasts the command. QGuiApplication keeps a reference to
  // argc, which is this function's own parameter and lives long enough too.
  std::unique_ptr<QGuiApplication> app;
  if (QGuiApplication::instance() == nullptr) app = std::make_unique<QGuiApplication>(argc, argv);
  try {
    // The command's own name is cut off: "kmz log.adi" hands over just "log.adi".
    return it->second(std::vector<std::string>(args.begin() + 1, args.end()), out, err, programDir);
  } catch (const ProgramEndRequested&) {
    // Serves commands that do not catch this themselves, such as kmz.
    return 3;
  } catch (const std::bad_alloc&) {
    // Whatever was being written went with its temporary file on the way out.
    err << "tolvane-cli " << args[0] << ": Not enough memory to finish the command\n";
    return 1;
  }
}

}  // namespace tolvane
