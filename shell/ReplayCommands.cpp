/*
 * Takes the command from the plotted log to a finished video. It asks for a name and width, turns
 * them and the shown date choice into a job, and runs WriteReplayVideo as long work, with a
 * callback that joins the writer to the progress window and the abort request. A refused or
 * cancelled choice returns before that work starts. The outcome is reported once the work has
 * ended, except after a stop, which stays silent.
 */
#include "shell/ReplayCommands.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include "loginput/DateChoice.h"
#include "map/ProgressPlacement.h"
#include "map/ProjectionTable.h"
#include "map/SessionWork.h"
#include "shell/ReplayVideo.h"
#include "shell/SaveMap.h"
#include "video/VideoWriter.h"

namespace tolvane {

namespace {
constexpr const char* kCrLf = "\r\n";
}  // namespace

void SaveReplayAs(Session& session, int seconds) {
  if (session.plot.Qsos().empty()) {
    session.toolkit.ShowMessage("There is no plotted log to replay." + std::string(kCrLf) +
                                    "Load ADIF plots the log that Save Replay As replays.",
                                MessageStyle::Ok);
    return;
  }
  const std::tm when = LocalTimeNow();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  const std::filesystem::path folder = MapPictureFolder(session);
  std::error_code ec;
  std::filesystem::create_directories(folder,
                                      ec);  // the dialog opens in it; a failure leaves the choice free
  const SaveMapRequest request{
      .title = "Save Replay As",
      .filter = "MP4 Video (*.mp4)|*.mp4|WebM Video (*.webm)|*.webm|GIF Animation (*.gif)|*.gif",
      .initialFolder = folder.string(),
      .fileName = std::string("TolvaneReplay_") + stamp + ".mp4",
      .defaultWidth = 1080,
      .minWidth = 64,
      .maxWidth = 4000};
  const auto choice = session.toolkit.ChooseSaveMap(request);
  if (!choice) return;
  std::string path = choice->path;
  // Only a name without an extension is completed: "trip" becomes "trip.mp4", while "trip.avi"
  // goes on to the kind check as typed.
  if (std::filesystem::path(path).extension().empty()) path += ".mp4";
  const auto kind = VideoKindOf(path);
  if (!kind) {
    session.toolkit.ShowMessage("The replay could not be saved as " + path + kCrLf +
                                    "Save Replay As writes MP4, WebM and GIF files (.mp4, .webm, .gif).",
                                MessageStyle::OkExclamation);
    return;
  }
  ReplayVideoJob job;
  job.path = path;
  // A length of 0 becomes 1 second and 1000 becomes 600.
  job.seconds = std::clamp(seconds, 1, 600);
  // An MP4 or WebM takes an even width and height (the Miller map is half as high as it is wide).
  job.width = std::clamp(choice->width, 64, 4000);
  // A multiple of 4 keeps half the width even as well: 1082 would give a height of 541, while 1080
  // gives 540. The lower limit of 64 is itself a multiple, so the width cannot drop below it.
  if (*kind != VideoKind::Gif) job.width -= job.width % 4;
  DateTimeFilter span;
  // The span is filled in only on a false result; otherwise from and to stay unset and the replay
  // runs from the first QSO to the last.
  if (!DateFilterOf(ShownOptions(session).dates, UtcNow(), span)) {
    job.from = span.from;
    job.to = span.to;
  }

  ReplayVideoResult result;
  {
    // Lives in a block of its own so that the long work is over before the messages below open.
    SessionWork work(session, LongWork::Export);
    ShowProgressOverMainWindow(session.progress, session.mainFrame, "Saving Replay", 100);
    session.progress.SetLabelText("Writing: " + std::filesystem::path(path).filename().string());
    session.toolkit.SetBusyPointer(true);
    // Yield comes before the stop check, so an abort clicked while events are let through takes
    // effect at this same frame. Returning false ends the run.
    result = WriteReplayVideo(session, job, [&work](long long done, long long total) {
      work.Progress({static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total), done});
      work.Yield();
      return !work.StopRequested();
    });
    session.toolkit.SetBusyPointer(false);
    session.progress.Close();
  }
  if (result.written) {
    session.toolkit.ShowMessage(path + " has been saved.", MessageStyle::Ok);
    return;
  }
  if (result.stopped) return;  // Abort Function: nothing was written, as asked
  std::string reason = result.error;
  // The writer's reasons begin in lower case and have no full stop, so both are supplied here. The
  // cast is needed because toupper is undefined for negative char values.
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  session.toolkit.ShowMessage("The replay could not be saved as " + path + kCrLf + reason + ".",
                              MessageStyle::OkExclamation);
}

}  // namespace tolvane
