#pragma once

#include "map/RunningWork.h"

namespace tolvane {

// Marks `work` as the long work running for as long as the scope lives, and puts the previous mark back
// however the work ends (a return, an abort, the program ending under it).
class LongWorkScope {
 public:
  enum class Claim {
    Always,    // the work owns the mark, whatever ran before
    WhenIdle,  // work that may run inside other long work (a drawing from a resize) keeps the outer mark
  };

  LongWorkScope(RunningWork& running, LongWork work, Claim claim = Claim::Always)
      : running_(running), previous_(running) {
    if (claim == Claim::Always || previous_ == LongWork::None) running_ = work;
  }
  ~LongWorkScope() { running_ = previous_; }
  LongWorkScope(const LongWorkScope&) = delete;
  LongWorkScope& operator=(const LongWorkScope&) = delete;

 private:
  RunningWork& running_;
  LongWork previous_;
};

}  // namespace tolvane
