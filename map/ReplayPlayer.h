#pragma once

#include <memory>
#include <string>

#include "map/ReplayFrames.h"
#include "map/ReplayTimeline.h"

// The window's replay: a clock over the plotted log's span that paints the visible map at the replayed
// instant, the markers of the QSOs before it appearing with their highlight. Stopping composes the map of the
// filter's whole span again.
namespace tolvane {

struct MapSession;

enum class ReplaySpeed { DayPerSecond, WeekPerSecond, MonthPerSecond, FitInto };

class ReplayPlayer {
 public:
  explicit ReplayPlayer(MapSession& session);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Starts at the beginning of the span of the model's QSOs (the filter's bounds where it sets them); false
  // when no QSO has a readable date.
  bool Start();
  // Forgets the replay and composes the map again.
  void Stop();
  // Forgets the replay and leaves the map alone (the model changed under it: what changed it draws the map).
  void Forget();
  bool Active() const { return timeline_ != nullptr; }

  // Log seconds a second of the replay: a day, a week or a month, or the whole span in `fitSeconds`.
  void SetSpeed(ReplaySpeed speed, int fitSeconds = 30);
  double LogSecondsPerSecond() const;
  // Moves the replayed instant on by `seconds` of the replay; false once it has reached the end.
  bool Advance(double seconds);
  // The replayed instant at `fraction` (0 to 1) of the span.
  void Seek(double fraction);
  double Fraction() const;
  bool AtEnd() const;
  // The date, the newest call and the counts of the replayed instant.
  std::string Caption() const;
  const ReplayTimeline* Timeline() const { return timeline_.get(); }

  // The visible map at the replayed instant (drawn again from the layers when the map's size or frame has
  // changed since the last frame).
  void Paint();

 private:
  MapSession& session_;
  ReplaySpeed speed_ = ReplaySpeed::WeekPerSecond;
  int fitSeconds_ = 30;
  std::unique_ptr<ReplayTimeline> timeline_;
  std::unique_ptr<ReplayScene> scene_;
  std::unique_ptr<ReplayPainter> painter_;
  double instant_ = 0;  // seconds since 1970 UTC, with the parts of a second a frame moves on
};

}  // namespace tolvane
