#include "shell/CliLive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <charconv>
#include <optional>
#include <ostream>

#include "shell/CliSession.h"
#include "shell/CliSupport.h"
#include "shell/LiveMapRunner.h"

namespace tolvane {

namespace {

constexpr const char* kUsage =
    "usage: tolvane-cli live --seconds N [--settings PATH] [--port P] [--wsjtx-port P] [--image OUT]\n"
    "                        [--lists DIR]\n"
    "\n"
    "Runs the live map for N seconds: QSOs sent over UDP as ADIF text or as WSJT-X network messages are put\n"
    "on the map as they arrive, as the window program's Live Map does. Then prints the summary lines of the\n"
    "statistics window (those of the live session last) and writes what the window would show.\n"
    "\n"
    "  --seconds N                    how long to listen, 1 to 86400 seconds\n"
    "  --settings PATH                settings file to read, never written (default: Tolvane.ini of the\n"
    "                                 program folder); its [LiveMap] section gives the address, the ports\n"
    "                                 and the ADIF file received QSOs are appended to\n"
    "  --port P                       the port for ADIF text (default: AdifPort, else 2333)\n"
    "  --wsjtx-port P                 the port for WSJT-X messages (default: WsjtxPort, else 2237)\n"
    "                                 P is a port number, 0 for one the system chooses, or off\n"
    "  --image OUT                    save the visible map at the end as OUT, a .bmp or a .png file\n"
    "  --lists DIR                    write confirmed.txt, worked.txt, heard.txt and notplotted.txt into\n"
    "                                 DIR (created when missing): the list entries, one a line\n"
    "  --help                         show this text\n"
    "\n"
    "Once listening, one line per port on standard error: \"listening for ADIF text on ADDRESS port P\" (or\n"
    "\"WSJT-X messages\"), with the port the system chose for 0. A port that cannot be bound is reported\n"
    "and the other one listens all the same.\n"
    "Exit status: 0 it listened, 1 no port could be bound or an output could not be written, 2 a usage\n"
    "error, 3 the field list TLADIF.txt is missing and cannot be created.\n";

int Usage(std::ostream& err, const std::string& problem) {
  return CliUsageError(err, "live", kUsage, problem);
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

int RunLiveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& programDir) {
  std::optional<std::string> seconds, settings, port, wsjtxPort, image, lists;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      out << kUsage;
      return 0;
    }
    std::optional<std::string>* slot = a == "--seconds"      ? &seconds
                                       : a == "--settings"   ? &settings
                                       : a == "--port"       ? &port
                                       : a == "--wsjtx-port" ? &wsjtxPort
                                       : a == "--image"      ? &image
                                       : a == "--lists"      ? &lists
                                                             : nullptr;
    if (!slot) return Usage(err, "unknown argument '" + a + "'");
    if (const auto problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused))
      return Usage(err, *problem);
  }
  if (!seconds) return Usage(err, "--seconds N is required");
  int duration = 0;
  {
    const auto [end, ec] = std::from_chars(seconds->data(), seconds->data() + seconds->size(), duration);
    if (ec != std::errc() || end != seconds->data() + seconds->size() || duration < 1 || duration > 86400)
      return Usage(err, "--seconds takes a whole number of seconds from 1 to 86400");
  }
  if (image && !EndsWithNoCase(*image, ".bmp") && !EndsWithNoCase(*image, ".png"))
    return Usage(err, "--image takes a .bmp or .png file name, not '" + *image + "'");
  std::optional<std::uint16_t> adifPortValue, wsjtxPortValue;
  // Numbers on the command line are written without blanks, as --seconds and --width take them (the settings
  // file's ports may have blanks around them, as every value there).
  const auto blankFree = [](const std::string& v) { return v.find_first_of(" \t") == std::string::npos; };
  if (port && (!blankFree(*port) || !ParseLivePort(*port, adifPortValue)))
    return Usage(err, "--port takes a port number from 0 to 65535 or off, not '" + *port + "'");
  if (wsjtxPort && (!blankFree(*wsjtxPort) || !ParseLivePort(*wsjtxPort, wsjtxPortValue)))
    return Usage(err, "--wsjtx-port takes a port number from 0 to 65535 or off, not '" + *wsjtxPort + "'");
  if (settings) {
    if (const auto reason = UnreadableSettingsReason(*settings)) {
      err << "tolvane-cli live: cannot read the settings file \"" << *settings << "\": " << *reason << "\n";
      return 1;
    }
  }

  try {
    auto cli = MakeCliSession(programDir, settings, std::nullopt, err);
    Session& session = cli->session;
    PrepareCliMap(session);

    LiveMapSettings live = ReadLiveMapSettings(session);
    if (port) live.adifPort = adifPortValue;
    if (wsjtxPort) live.wsjtxPort = wsjtxPortValue;
    LiveMapRunner runner(session);
    if (!runner.Start(live)) return 1;  // its message went to err
    for (const LiveProtocol protocol : {LiveProtocol::Wsjtx, LiveProtocol::AdifText})
      if (const std::uint16_t bound = runner.BoundPort(protocol))
        err << "listening for " << (protocol == LiveProtocol::Wsjtx ? "WSJT-X messages" : "ADIF text")
            << " on " << runner.ListeningAddress(protocol) << " port " << bound << "\n";
    err.flush();

    QEventLoop loop;
    QTimer::singleShot(duration * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    runner.Stop();  // shows the last changes

    for (const std::string& line : session.stats.lstStats.Items()) out << line << "\n";
    out.flush();
    if (lists && !WriteCliLists(session, *lists, err, "live")) return 1;
    if (image && !session.visibleMap.SaveImage(*image)) {
      err << "tolvane-cli live: cannot write \"" << *image << "\"\n";
      return 1;
    }
  } catch (const ProgramEndRequested&) {
    return 3;
  }
  return 0;
}

}  // namespace tolvane
