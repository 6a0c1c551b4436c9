#pragma once

#include "loginput/LogPass.h"
#include "map/LongWorkScope.h"
#include "map/MapSession.h"

namespace tolvane {

// Long work of the session as a job, for as long as the object lives: marks it as the long work running,
// lets the window's events run when the work yields, and answers with Abort Function. An Abort Function
// chosen before the work started is forgotten, and so is the one that stopped it, when the work ends
// however it ends: the request is cleared here and nowhere else.
class SessionWork : public WorkContext {
 public:
  SessionWork(MapSession& session, LongWork work);
  ~SessionWork() override;
  SessionWork(const SessionWork&) = delete;
  SessionWork& operator=(const SessionWork&) = delete;

  // Whole percents of the progress window's bar (0 to 100), set only when the percent changes: a long log
  // would otherwise repaint the bar for every record.
  void Progress(const WorkProgress& progress) override;
  void Yield() override { session_.toolkit.ProcessEventsIfDue(); }
  bool StopRequested() const override { return session_.AbortRequested; }

  // The percent of `done` of `total`; 0 for an empty total.
  static int Percent(std::uint64_t done, std::uint64_t total);

 private:
  void ForgetAbortRequest() { session_.AbortRequested = false; }

  MapSession& session_;
  LongWorkScope running_;
  int shownPercent_ = 0;
};

}  // namespace tolvane
