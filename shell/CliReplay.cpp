/*
 * Runs the replay command of tolvane-cli: it turns the arguments into a ReplayVideoJob, plots the
 * log into a headless session and hands both to WriteReplayVideo. Options are first gathered as
 * text and checked before a session is made, so most mistakes cost no start-up work. The check for
 * an even height has to wait, because the projection may come from the settings. After that the
 * order matters: home, map size, aids and dates are set first, then the map is prepared, then the
 * log is plotted. Summary lines go to `out`, the progress bar and the notices to `err`.
 */
#include "shell/CliReplay.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <ostream>

#include "loginput/DateChoice.h"
#include "map/BaseMap.h"
#include "map/MapLayers.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "shell/CliSession.h"
#include "shell/CliSupport.h"
#include "shell/MapPicture.h"
#include "shell/ReplayVideo.h"
#include "video/VideoWriter.h"

namespace tolvane {

namespace {

// %DATES% marks the place where ReplayUsage inserts the shared text on the date switches. The
// ranges given here are enforced by the WholeNumber calls in RunReplayCommand, so the two have to
// change together.
constexpr const char* kReplayUsage =
    "usage: tolvane-cli replay LOG --out FILE.mp4|FILE.webm|FILE.gif [--seconds 30] [--fps 30]\n"
    "                          [--width 1080] [--from DATE] [--to DATE] [--hours HH-HH]\n"
    "                          [--projection azimuthal|miller] [--grayline] [--rings] [--grid]\n"
    "                          [--home LAT,LON|LOCATOR] [--positions logger32|standard|country]\n"
    "                          [--settings PATH]\n"
    "\n"
    "Runs the plot pass on the ADIF log LOG as plot does, then replays its QSOs in the order of their time\n"
    "(QSO_DATE and TIME_ON, UTC) as a video of the map: each QSO's marker appears at its time, the newest\n"
    "highlighted and fading, with the time, the newest call and the running counts in a caption on every\n"
    "frame. The last frame, the map of the whole span, is held for two seconds. Prints the summary lines.\n"
    "\n"
    "  --out FILE                     the video: .mp4 (H.264), .webm (VP9) or .gif (animated); written\n"
    "                                 under a temporary name and renamed at the end, so a failed or\n"
    "                                 stopped run leaves nothing\n"
    "  --seconds N                    how long the replay of the span runs, 1 to 600 (default 30)\n"
    "  --fps N                        frames a second, 1 to 60 (default 30)\n"
    "  --width PIXELS                 width of the map, 64 to 4000 (default 1080); the height is the same\n"
    "                                 on the azimuthal map, half of it on the Miller map; an MP4 or WebM\n"
    "                                 takes an even width and height\n"
    "  --grayline                     draw the gray line at each frame's time\n"
    "  --rings, --grid                draw the distance rings (azimuthal map) and the Maidenhead grid\n"
    "  --projection azimuthal|miller  the map (default: Display of [Globals])\n"
    "  --home LAT,LON|LOCATOR         the home station the map is centred on (default: the settings')\n"
    "  --positions logger32|standard|country\n"
    "                                 the fields that place a QSO, as for plot\n"
    "  --settings PATH                settings file to read, never written\n"
    "%DATES%"
    "  --help                         show this text\n"
    "\n"
    "The replay runs from --from (else the first QSO) to --to (else the last); QSOs whose QSO_DATE does\n"
    "not read are left out and counted on standard error. A bar on standard error shows how far a run of\n"
    "more than a second is.\n"
    "Exit status: 0 the video was written, 1 the log could not be read, nothing could be replayed or the\n"
    "video could not be written, 2 a usage error, 3 the field list TLADIF.txt is missing and cannot be\n"
    "created.\n";

std::string ReplayUsage() {
  std::string text = kReplayUsage;
  // The 7 is the length of "%DATES%". The marker must stay in kReplayUsage: without it find
  // returns npos and replace throws std::out_of_range.
  text.replace(text.find("%DATES%"), 7, kCliDatesUsage);
  return text;
}

// The whole text must be the number: from_chars skips no blanks and takes no plus sign, and the
// test of `end` refuses anything left over. With 1 to 600, "30" gives 30, while "30s", "+30", ""
// and "601" give nothing.
std::optional<int> WholeNumber(const std::string& text, int least, int most) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < least || n > most) return std::nullopt;
  return n;
}

// The bar of a run that takes more than a second, on standard error, redrawn at most ten times a second.
class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& err) : err_(err), start_(Clock::now()), last_(start_) {}
  // Ends the bar's line only when a bar was drawn, so a short run leaves no blank line behind.
  ~ProgressBar() {
    if (shown_) err_ << "\n" << std::flush;
  }
  // `done` must lie within 0 to `total`, or the number of dashes below would turn negative.
  void Show(long long done, long long total) {
    const auto now = Clock::now();
    // Nothing is drawn in the first second. After it, calls less than 100 ms after the last
    // drawing are skipped, except the one where `done` reaches `total`, so that a bar ends at
    // 100%.
    if (now - start_ < std::chrono::seconds(1) ||
        (now - last_ < std::chrono::milliseconds(100) && done < total))
      return;
    last_ = now;
    shown_ = true;
    constexpr int kWidth = 40;
    // Multiplying before dividing keeps the fraction: frame 45 of 90 gives 45 * 40 / 90 = 20 marks
    // and 50%. The max keeps a total of 0 from dividing by zero.
    const int filled = static_cast<int>(done * kWidth / std::max(1LL, total));
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kWidth - filled), '-') << "] "
         << done * 100 / std::max(1LL, total) << "%  frame " << done << " of " << total << std::flush;
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  // `start_` has to be declared before `last_`, which the constructor initialises from it.
  Clock::time_point start_, last_;
  bool shown_ = false;
};

}  // namespace

int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::filesystem::path& programDir) {
  // An empty optional means the option was not given, which is also how TakeOptionValue notices a
  // repeated one. `award` is collected only so that it gets its own message instead of "unknown
  // option".
  std::optional<std::string> log, outPath, seconds, fps, width, projection, home, positions, settings, award;
  bool grayLine = false, rings = false, grid = false;
  CliDateSwitches dateSwitches;
  const std::string usage = ReplayUsage();
  const auto usageError = [&](const std::string& problem) {
    return CliUsageError(err, "replay", usage.c_str(), problem);
  };
  // Arguments are handled from left to right, so --help wins over mistakes after it but not over
  // those before it. The helpers that take a value move `i` onto it, and the loop then steps past.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      out << usage;
      return 0;
    }
    if (a == "--grayline" || a == "--rings" || a == "--grid") {
      (a == "--grayline" ? grayLine : a == "--rings" ? rings : grid) = true;
      continue;
    }
    std::optional<std::string> problem;
    // Take returns true for a date switch even when its value is missing or repeated, so `problem`
    // has to be looked at before going on.
    if (dateSwitches.Take(args, i, problem)) {
      if (problem) return usageError(*problem);
      continue;
    }
    std::optional<std::string>* slot = a == "--out"          ? &outPath
                                       : a == "--seconds"    ? &seconds
                                       : a == "--fps"        ? &fps
                                       : a == "--width"      ? &width
                                       : a == "--projection" ? &projection
                                       : a == "--home"       ? &home
                                       : a == "--positions"  ? &positions
                                       : a == "--settings"   ? &settings
                                       : a == "--award"      ? &award
                                                             : nullptr;
    if (slot) {
      if (const auto taken = TakeOptionValue(args, i, *slot, RepeatedOption::Refused))
        return usageError(*taken);
      continue;
    }
    // A lone "-" passes as the name of the log. An empty argument passes here too, and is refused
    // by the check after the loop.
    if (a.size() > 1 && a[0] == '-') return usageError("unknown option '" + a + "'");
    if (log) return usageError("one LOG only, not also '" + a + "'");
    log = a;
  }
  if (!log || log->empty()) return usageError("the LOG to replay is missing");
  if (award)
    return usageError(
        "--award is not available yet: the award layers do not yet fill as they are earned during a replay");
  if (!outPath) return usageError("--out FILE.mp4, FILE.webm or FILE.gif is required");
  const std::optional<VideoKind> kind = VideoKindOf(*outPath);
  if (!kind) return usageError("--out takes a .mp4, .webm or .gif file name, not '" + *outPath + "'");
  ReplayVideoJob job;
  job.path = *outPath;
  if (seconds) {
    const auto n = WholeNumber(*seconds, 1, 600);
    if (!n) return usageError("--seconds takes a whole number from 1 to 600");
    job.seconds = *n;
  }
  if (fps) {
    const auto n = WholeNumber(*fps, 1, 60);
    if (!n) return usageError("--fps takes a whole number from 1 to 60");
    job.fps = *n;
  }
  int pixels = 1080;
  if (width) {
    const auto n = WholeNumber(*width, 64, 4000);
    if (!n) return usageError("--width takes a whole number of pixels from 64 to 4000");
    pixels = *n;
  }
  if (projection && *projection != "azimuthal" && *projection != "miller")
    return usageError("--projection takes azimuthal or miller, not '" + *projection + "'");
  std::optional<PositionFields> positionFields;
  // The assignment runs only when --positions was given, so an empty `positionFields` later means
  // that the session keeps its own choice. --home below works the same way.
  if (positions && !(positionFields = ParsePositionFieldsName(*positions)))
    return usageError("--positions takes logger32, standard or country, not '" + *positions + "'");
  std::optional<LatLon> homePoint;
  if (home && !(homePoint = ParseHomeOption(*home))) return usageError(HomeOptionProblem(*home));
  DateTimeFilter dates;
  // Checked here so that a bad date ends as a usage error before start-up. The session gets the
  // switches later, as text, through ApplyTo.
  if (const auto problem = dateSwitches.Check(dates)) return usageError(*problem);
  job.look.grayLineFollows = grayLine;
  if (settings) {
    if (const auto reason = UnreadableSettingsReason(*settings)) {
      err << "tolvane-cli replay: cannot read the settings file \"" << *settings << "\": " << *reason << "\n";
      return 1;
    }
  }
  // Without --settings the program folder's Tolvane.ini is the file to protect. The check must
  // come before anything is written to the output path.
  const CliInputs inputs{log, settings ? *settings : (programDir / "Tolvane.ini").string(), programDir};
  if (RefuseOutputOverInput(err, "replay", *outPath, inputs)) return 1;

  try {
    // `cli` owns the toolkit, the settings and the session, so it has to outlive every use of the
    // `session` reference.
    auto cli = MakeCliSession(programDir, settings, projection, err);
    Session& session = cli->session;
    if (!homePoint && RefuseUnusableHome(session.settings, "replay", err)) return 2;
    const bool homeGiven = ApplyCliHome(session, homePoint);
    const ProjectionFacts& shown = session.frame.Facts();
    const int height = PictureHeightFor(shown, pixels);
    // GIF is exempt. On the azimuthal map --width 1081 gives 1081 x 1081 and is refused; on the
    // Miller map --width 1082 is refused too, since its height is 541.
    if (*kind != VideoKind::Gif && (pixels % 2 != 0 || height % 2 != 0))
      return usageError("an MP4 or WebM takes an even width and height: --width " + std::to_string(pixels) +
                        " gives " + std::to_string(pixels) + " x " + std::to_string(height));
    if (positionFields) SelectPositionFields(session.positionsFrom, *positionFields);
    session.visibleMap.SetSizePixels(pixels, height);
    // The default width gives 1080 / 667, about 1.62. Without the cast the integer division would
    // give 1.
    const double deviceScale = pixels / static_cast<double>(kClassicCanvasPixels);
    session.visibleMap.SetDeviceScale(deviceScale);
    session.baseCanvas.SetDeviceScale(deviceScale);
    if (session.visibleMap.Image().isNull()) {
      err << "tolvane-cli replay: " << NotEnoughMemoryToDrawText(pixels, height) << "\n";
      return 1;
    }
    CliAidSwitches aids;
    // Only the presence of a value counts, since ApplyCliAids asks has_value() and is handed no
    // fixed instant. The job's grayLineFollows was set from the same switch.
    if (grayLine) aids.grayline = "";
    aids.rings = rings;
    aids.grid = grid;
    ApplyCliAids(session, aids, std::nullopt);
    dateSwitches.ApplyTo(ShownOptions(session).dates, "replay", err);
    // The span replayed is the filter's (the switches', else the settings' choice) where it sets bounds.
    DateTimeFilter span;
    // DateFilterOf returns a problem text, so the negation means that the choice could be read.
    // Otherwise the job keeps its own bounds, in line with ApplyTo's notice that every date is
    // taken.
    if (!DateFilterOf(ShownOptions(session).dates, UtcNow(), span)) {
      job.from = span.from;
      job.to = span.to;
    }
    // Has to follow the size and home settings, since it compares the visible map's width with the
    // classic one and draws around the home. It also empties the statistics lists, so it must come
    // before the plot pass whose summary is printed below.
    PrepareCliMap(session, !settings && !homePoint);

    session.AdifFileName = *log;
    const PlotPassResult result = PlotADIFLog(session);
    if (result.end == PlotPassEnd::LogUnreadable || result.end == PlotPassEnd::OutOfMemory) return 1;
    if (!result.missingPositionFields.empty())
      err << "tolvane-cli replay: "
          << CliMessageText(MissingPositionFieldsMessage(result.missingPositionFields));
    for (const std::string& line : session.stats.lstStats.Items()) out << line << "\n";
    // Flushed so that the summary is out before the video, which can take long, is begun.
    out.flush();

    ProgressBar bar(err);
    const ReplayVideoResult written = WriteReplayVideo(session, job, [&bar](long long done, long long total) {
      bar.Show(done, total);
      return true;
    });
    if (written.undated > 0)
      err << "tolvane-cli replay: " << written.undated
          << " QSOs without a readable QSO_DATE are left out of the replay\n";
    if (!written.written) {
      err << "tolvane-cli replay: cannot write \"" << *outPath << "\": " << written.error << "\n";
      return 1;
    }
    // Printed only once the video is written, so a failed run shows its error without this notice.
    if (!homeGiven) err << kNoHomeNotice;
  } catch (const ProgramEndRequested&) {
    return 3;
  }
  return 0;
}

}  // namespace tolvane
