#pragma once

#include "map/Session.h"

namespace tolvane {

// Marks `work` as the session's long work for as long as the scope lives, and puts the previous mark back
// however the work ends (a return, an abort, the program ending under it).
class LongWorkScope {
 public:
  enum class Claim {
    Always,    // the work owns the mark, whatever ran before
    WhenIdle,  // work that may run inside other long work (a drawing from a resize) keeps the outer mark
  };

  LongWorkScope(Session& session, LongWork work, Claim claim = Claim::Always)
      : session_(session), previous_(session.running) {
    if (claim == Claim::Always || previous_ == LongWork::None) session_.running = work;
  }
  ~LongWorkScope() { session_.running = previous_; }
  LongWorkScope(const LongWorkScope&) = delete;
  LongWorkScope& operator=(const LongWorkScope&) = delete;

 private:
  Session& session_;
  LongWork previous_;
};

}  // namespace tolvane
