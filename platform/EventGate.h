#pragma once

#include <chrono>

namespace tolvane {

// Long passes poll for an abort after every record but hand control to the window system at most every ~15
// ms: the user cannot tell the difference, and a million-record log does not spend its time in the event
// loop.
class EventGate {
 public:
  explicit EventGate(std::chrono::milliseconds period = std::chrono::milliseconds(15)) : period_(period) {}

  // True when the period has passed since the last time it returned true (and on the first call).
  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (first_ || now - last_ >= period_) {
      first_ = false;
      last_ = now;
      return true;
    }
    return false;
  }

 private:
  std::chrono::milliseconds period_;
  std::chrono::steady_clock::time_point last_{};
  bool first_ = true;
};

}  // namespace tolvane
