/*
 * Clears the session's abort request at both ends of a job and passes progress to the bar.
 */
#include "map/SessionWork.h"

namespace tolvane {

SessionWork::SessionWork(MapSession& session, LongWork work)
    : session_(session), running_(session.running, work) {
  ForgetAbortRequest();
}

SessionWork::~SessionWork() {
  ForgetAbortRequest();
}

void SessionWork::Progress(const WorkProgress& progress) {
  const int percent = Percent(progress.done, progress.total);
  // The remembered percent starts at 0, so first reports below 1 percent leave the bar untouched.
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  session_.progress.SetValue(percent);
}

int SessionWork::Percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  const double p = static_cast<double>(done) / static_cast<double>(total) * 100.0;
  // Rounds down: 999 of 1000 gives 99.
  return p >= 100 ? 100 : static_cast<int>(p);
}

}  // namespace tolvane
