/*
 * Runs the live map for a set time and then writes the statistics, the lists and the picture.
 * Everything that could spoil the outputs is looked at before listening begins: switches,
 * settings, output names and folders. An event loop then runs until the time is up, a stopping
 * signal arrives or the append file fails, and all three ways lead to the same writing at the end.
 * Signals reach the loop through a pipe, whose handlers are installed before the ports are bound
 * and taken back before the outputs are written.
 */
#include "shell/CliLive.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/TempFiles.h"
#include "shell/CliSession.h"
#include "shell/CliSupport.h"
#include "shell/LiveMapRunner.h"

namespace tolvane {

namespace {

constexpr const char* kUsage =
    "usage: tolvane-cli live --seconds N [--settings PATH] [--port P] [--wsjtx-port P] [--image OUT]\n"
    "                        [--lists DIR] [--home LAT,LON|LOCATOR]\n"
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
    "  --home LAT,LON|LOCATOR         the home station the map is centred on (default: the settings'); a\n"
    "                                 Maidenhead locator of 4 to 10 characters is taken at its centre\n"
    "  --help                         show this text\n"
    "\n"
    "Once listening, one line per port on standard error: \"listening for ADIF text on ADDRESS port P\" (or\n"
    "\"WSJT-X messages\"), with the port the system chose for 0. A port that cannot be bound is reported\n"
    "and the other one listens all the same.\n"
    "SIGINT, SIGTERM and SIGHUP end the listening early; the summary, --image and --lists are written as at\n"
    "the end of the N seconds.\n"
    "Exit status: 0 it listened, 1 no port could be bound, the append file of the settings could not be\n"
    "opened or written, or an output could not be written, 2 a usage error, 3 the field list TLADIF.txt is\n"
    "missing and cannot be created.\n";

int Usage(std::ostream& err, const std::string& problem) {
  return CliUsageError(err, "live", kUsage, problem);
}

// Only s is folded, so suffix has to be given in lower case: "MAP.PNG" ends with ".png", but
// nothing ends with ".PNG". The folding covers A to Z alone and does not depend on the locale.
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // Counted from the end: for "a.png" and ".png" the first character compared is s[1]. The
    // length check above keeps the subtraction from wrapping round.
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Used to compare each list with the inputs before listening. The files themselves are written by
// WriteCliLists, so the names have to agree with those it uses.
constexpr const char* kListFiles[] = {"confirmed.txt", "worked.txt", "heard.txt", "notplotted.txt"};

// A stopping signal ends the listening, not the program: its handler only writes the signal's number into a
// pipe that the event loop watches.
int g_stopPipe[2] = {-1, -1};

// May interrupt the program anywhere, so it keeps to write, which POSIX allows in a signal
// handler. errno is put back because the interrupted code may be about to read it.
extern "C" void OnStopListening(int sig) {
  const int saved = errno;
  // The three signals have small numbers (SIGTERM is 15), so one byte holds them.
  const auto byte = static_cast<unsigned char>(sig);
  // The result is dropped on purpose: when the pipe is full, bytes are already waiting to wake the
  // loop.
  static_cast<void>(::write(g_stopPipe[1], &byte, 1) == 1);
  errno = saved;
}

// Installs OnStopListening for SIGINT, SIGTERM and SIGHUP while it lives (a signal ignored by whoever started
// the program stays ignored), and puts the handlers back before the outputs are written, whose temporary
// files those handlers remove.
class StopSignals {
 public:
  static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
  // The pipe has to exist before the handlers, which write to it. When it cannot be made, none is
  // installed and the signals keep the effect they had.
  explicit StopSignals(QEventLoop& loop) {
    // O_NONBLOCK keeps the handler from hanging on a full pipe and the reader from hanging on an
    // empty one; O_CLOEXEC keeps both ends out of programs started from here.
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, &loop);
    // Holds this, so the object must stay where it was built; that is why copying is deleted and
    // the caller uses emplace. It must also be destroyed before the loop.
    QObject::connect(notifier_, &QSocketNotifier::activated, &loop, [this, &loop] {
      unsigned char byte = 0;
      // The first signal is the one reported. A later one still asks the loop to quit but does not
      // change signal_.
      if (::read(g_stopPipe[0], &byte, 1) == 1 && signal_ == 0) signal_ = byte;
      loop.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnStopListening;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      // The first call only reads the present handler into old_. The new one is set only when that
      // was not SIG_IGN, so under nohup SIGHUP stays ignored, and installed_ marks just the
      // signals that were changed.
      installed_[i] = ::sigaction(kSignals[i], nullptr, &old_[i]) == 0 && old_[i].sa_handler != SIG_IGN &&
                      ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
  }
  // The order matters: handlers go back first, so none can write to a closed pipe, and the
  // notifier goes before the descriptor it watches is closed.
  ~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
    delete notifier_;
    for (int& fd : g_stopPipe) {
      if (fd >= 0) ::close(fd);
      // Back to -1, the mark for no pipe, so that a closed number is not used again.
      fd = -1;
    }
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // The signal that ended the listening; 0 when none did.
  int Signal() const { return signal_; }

 private:
  // Stays null when the pipe could not be made; deleting null does nothing.
  QSocketNotifier* notifier_ = nullptr;
  // An entry is put back only where installed_ is true for the same index.
  std::array<struct sigaction, 3> old_{};
  std::array<bool, 3> installed_{};
  int signal_ = 0;
};

// The lists' folder, made before listening so that a folder that cannot be made is found at once. `made`
// tells whether this run made it (it is removed again when the run ends before listening).
std::optional<std::string> PrepareListsFolder(const std::string& dir, bool& made) {
  namespace fs = std::filesystem;
  std::error_code ec;
  made = false;
  // An existing folder is used as it is and made stays false, so it will not be removed later.
  if (fs::is_directory(dir, ec)) return std::nullopt;
  if (fs::exists(dir, ec)) return "it is not a folder";
  made = fs::create_directories(dir, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

// Whether a picture can be written at `image`: a temporary file made in its folder, as the real write will.
std::optional<std::string> ImageFolderProblem(const std::string& image) {
  std::error_code ec;
  // Empty for a bare file name, in which case there is no folder to look for and only the trial
  // file decides.
  const std::string folder = FolderOf(image);
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    return "there is no folder \"" + folder + "\"";
  TempFile probe;
  std::string reason;
  if (!probe.Create(FolderOf(image), reason)) return reason;
  return std::nullopt;
}

// Tells whether path lies below folder, comparing whole path parts. With the folder /a/lists,
// /a/lists/q.adi is inside, while /a/lists2/q.adi and /a/lists itself are not.
bool Inside(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code e1, e2;
  // Links and ".." are resolved first, so two spellings of one place compare equal. The weak form
  // is needed because the lists folder may not exist yet.
  const fs::path p = fs::weakly_canonical(fs::absolute(path, e1), e1);
  const fs::path f = fs::weakly_canonical(fs::absolute(folder, e2), e2);
  if (e1 || e2) return false;
  // Inside means that the folder's parts are used up while the path still has some left.
  const auto [fEnd, pAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return fEnd == f.end() && pAt != p.end();
}

// Takes only the signals of StopSignals, so whatever is neither SIGINT nor SIGTERM is SIGHUP.
const char* SignalName(int sig) {
  return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
}

}  // namespace

// Failures before listening return at once, and from the making of the lists folder on they also
// take it away again. Once listening has begun, a failed append file no longer stops the outputs,
// but the status is still 1.
int RunLiveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& programDir) {
  std::optional<std::string> seconds, settings, port, wsjtxPort, image, lists, home;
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
                                       : a == "--home"       ? &home
                                                             : nullptr;
    if (!slot) return Usage(err, "unknown argument '" + a + "'");
    // A repeated switch is an error here, unlike in the basemap and kmz commands, where the last
    // one counts.
    if (const auto problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused))
      return Usage(err, *problem);
  }
  if (!seconds) return Usage(err, "--seconds N is required");
  std::optional<LatLon> homePoint;
  if (home && !(homePoint = ParseHomeOption(*home))) return Usage(err, HomeOptionProblem(*home));
  int duration = 0;
  {
    const auto [end, ec] = std::from_chars(seconds->data(), seconds->data() + seconds->size(), duration);
    // The upper limit is one day. It also keeps the later product in range: 86400 * 1000 is
    // 86,400,000 milliseconds, well within int.
    if (ec != std::errc() || end != seconds->data() + seconds->size() || duration < 1 || duration > 86400)
      return Usage(err, "--seconds takes a whole number of seconds from 1 to 86400");
  }
  if (image && !EndsWithNoCase(*image, ".bmp") && !EndsWithNoCase(*image, ".png"))
    return Usage(err, "--image takes a .bmp or .png file name, not '" + *image + "'");
  // ParseLivePort tells by its result whether the text was valid, and separately fills the value.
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
  // Every output is checked before listening: none may replace an input, and each must be writable.
  const CliInputs inputs{std::nullopt, settings ? *settings : (programDir / "Tolvane.ini").string(),
                         programDir};
  if (image && RefuseOutputOverInput(err, "live", *image, inputs)) return 1;
  if (lists)
    for (const char* name : kListFiles)
      if (RefuseOutputOverInput(err, "live", (std::filesystem::path(*lists) / name).string(), inputs))
        return 1;
  // Tried now, because otherwise a folder that takes no files would show up only after the whole
  // listening time.
  if (image)
    if (const auto problem = ImageFolderProblem(*image)) {
      err << "tolvane-cli live: cannot write \"" << *image << "\": " << *problem << "\n";
      return 1;
    }

  try {
    auto cli = MakeCliSession(programDir, settings, std::nullopt, err);
    Session& session = cli->session;
    const bool homeGiven = ApplyCliHome(session, homePoint);
    PrepareCliMap(session, !settings && !homePoint);

    LiveMapSettings live = ReadLiveMapSettings(session);
    // Asks whether the switch was given, not whether the value holds a port, so an empty value
    // replaces the port of the settings too.
    if (port) live.adifPort = adifPortValue;
    if (wsjtxPort) live.wsjtxPort = wsjtxPortValue;
    // The append file is named in the settings, so it can be compared with the outputs only now
    // that the session has read them. Without this check, the picture or a list could replace the
    // received QSOs.
    if (!live.appendFile.empty()) {
      const char* clash = image && SamePlace(live.appendFile, *image) ? "it is the --image file"
                          : lists && Inside(live.appendFile, *lists)  ? "it is inside the --lists folder"
                                                                      : nullptr;
      if (clash) {
        err << "tolvane-cli live: refusing to append to \"" << live.appendFile
            << "\" (AppendFile of [LiveMap]): " << clash << "\n";
        return 1;
      }
    }
    bool listsFolderMade = false;
    if (lists)
      if (const auto problem = PrepareListsFolder(*lists, listsFolderMade)) {
        err << "tolvane-cli live: cannot write \"" << *lists << "\": " << *problem << "\n";
        return 1;
      }
    const auto unmakeListsFolder = [&] {
      std::error_code ec;
      // Only a folder this run made is removed, and remove takes a folder only when it is empty. A
      // failure is ignored, since the run is ending with its own message.
      if (listsFolderMade) std::filesystem::remove(*lists, ec);
    };
    // From before binding, so that a signal that comes while the ports are bound ends the listening at once.
    QEventLoop loop;
    // Optional so that reset() can put the handlers back while the loop and the runner live on.
    // Declared after the loop, it is also destroyed before it on the early returns.
    std::optional<StopSignals> stop;
    stop.emplace(loop);
    LiveMapRunner runner(session);
    if (!runner.Start(live)) {  // its message went to err
      unmakeListsFolder();
      return 1;
    }
    if (runner.Map().AppendFailed()) {  // its message too
      runner.Stop();
      unmakeListsFolder();
      return 1;
    }
    // A bound port of 0 means that protocol is not listening and gets no line. For a requested
    // port 0 the number printed is the one the system chose.
    for (const LiveProtocol protocol : {LiveProtocol::Wsjtx, LiveProtocol::AdifText})
      if (const std::uint16_t bound = runner.BoundPort(protocol))
        err << "listening for " << (protocol == LiveProtocol::Wsjtx ? "WSJT-X messages" : "ADIF text")
            << " on " << runner.ListeningAddress(protocol) << " port " << bound << "\n";
    // Whoever waits for these lines before sending QSOs must see them now, not when the run ends.
    err.flush();

    int stoppedBy = 0;
    {
      // Just one of three ways to end the loop; the others are the signal pipe and the watch
      // below.
      QTimer::singleShot(duration * 1000, &loop, &QEventLoop::quit);
      // QSOs that can no longer be kept end the listening: what came so far is still written below.
      QTimer appendWatch;
      // The state of the append file is polled, so a failure ends the listening within about 50
      // milliseconds, not at the moment it happens.
      appendWatch.setInterval(50);
      QObject::connect(&appendWatch, &QTimer::timeout, &loop, [&] {
        if (runner.Map().AppendFailed()) loop.quit();
      });
      appendWatch.start();
      // A signal that came before this point has left its byte in the pipe, and the loop finds it
      // as soon as it runs.
      loop.exec();
      runner.Stop();  // shows the last changes
      // Must be read before the reset, which destroys the object that holds it.
      stoppedBy = stop->Signal();
      stop.reset();  // the outputs below are written with the temporary files' handlers back
    }
    if (stoppedBy) err << "tolvane-cli live: " << SignalName(stoppedBy) << " ended the listening\n";
    // Asked after Stop(), so a failure during the last changes counts as well.
    const bool appendFailed = runner.Map().AppendFailed();

    for (const std::string& line : session.stats.lstStats.Items()) out << line << "\n";
    out.flush();
    // A list that cannot be written ends the run here, before the picture is tried.
    if (lists && !WriteCliLists(session.stats, *lists, err, "live")) return 1;
    std::string reason;
    if (image && !session.visibleMap.SaveImage(*image, reason)) {
      err << "tolvane-cli live: cannot write \"" << *image << "\": " << reason << "\n";
      return 1;
    }
    // Looked at only after the outputs are written, so the QSOs received up to the failure still
    // reach them.
    if (appendFailed) return 1;
    // Said once the map is done; a run that fails says only why.
    if (!homeGiven) err << kNoHomeNotice;
  } catch (const ProgramEndRequested&) {
    return 3;
  }
  return 0;
}

}  // namespace tolvane
