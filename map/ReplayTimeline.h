#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "loginput/QsoTime.h"
#include "map/PlotModel.h"

// A replay's clock: the plotted QSOs in the order of their time, the span of UTC time replayed, and which
// instant each frame of a replay shows.
namespace tolvane {

struct ReplayCounts {
  std::int64_t qsos = 0, confirmed = 0, worked = 0, heard = 0;
};

class ReplayTimeline {
 public:
  // The model's QSOs with a readable date (those it shows), in the order of their time (to the minute; one
  // minute in log order). The span
  // runs from `from` (else the first QSO's instant) to `to` (else just past the last QSO's).
  ReplayTimeline(const PlotModel& model, std::optional<UtcSeconds> from = std::nullopt,
                 std::optional<UtcSeconds> to = std::nullopt);

  // No QSO with a readable date: nothing to replay.
  bool Empty() const { return order_.empty(); }
  UtcSeconds Start() const { return start_; }
  UtcSeconds End() const { return end_; }
  // The QSOs without a readable date, which a replay leaves out.
  std::size_t Undated() const { return undated_; }
  std::size_t size() const { return order_.size(); }
  // The model's index of the k-th QSO in time, and its instant.
  std::uint32_t QsoAt(std::size_t k) const { return order_[k]; }
  UtcSeconds InstantAt(std::size_t k) const { return instants_[k]; }
  // How many QSOs took place before `t` (the first that many of the order).
  std::size_t ShownBefore(UtcSeconds t) const;
  // Their counts by class, for the caption.
  ReplayCounts CountsBefore(UtcSeconds t) const;

 private:
  std::vector<std::uint32_t> order_;
  std::vector<UtcSeconds> instants_;
  std::array<std::vector<UtcSeconds>, 3> classInstants_;  // sorted: Confirmed, Worked, Heard
  std::size_t undated_ = 0;
  UtcSeconds start_ = 0, end_ = 0;
};

// The frames of a replay of `frames` frames: frame 0 shows the span's start (no QSO yet), the last its end
// (every QSO), the others evenly between.
UtcSeconds FrameInstant(const ReplayTimeline& timeline, long long frame, long long frames);
// Where in the replay (seconds from its first frame, at `fps` frames a second) the instant `t` shows.
double ReplaySecondOf(const ReplayTimeline& timeline, UtcSeconds t, long long frames, int fps);

// The caption of a frame: the replayed instant, the newest QSO's call and the running counts.
std::string ReplayCaption(UtcSeconds t, std::string_view newestCall, const ReplayCounts& counts);

}  // namespace tolvane
