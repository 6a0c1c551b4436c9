/*
 * Takes the QSOs the model shows and can date, puts them in time order and keeps a sorted list of
 * instants for each class, so that what a replay shows at any instant is found by binary search.
 * The constructor does all the filling and the members below it only read. The free functions turn
 * a frame number into an instant, an instant back into replay seconds, and an instant with its
 * counts into a caption.
 */
#include "map/ReplayTimeline.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace tolvane {

namespace {
// The slots must match the order in which CountsBefore reads classInstants_; a class that is
// neither Confirmed nor Worked lands in slot 2.
std::size_t ClassSlot(QsoClass c) {
  return c == QsoClass::Confirmed ? 0 : c == QsoClass::Worked ? 1 : 2;
}
}  // namespace

ReplayTimeline::ReplayTimeline(const PlotModel& model, std::optional<UtcSeconds> from,
                               std::optional<UtcSeconds> to) {
  const CollectedQsos& qsos = model.Qsos();
  std::vector<std::pair<UtcSeconds, std::uint32_t>> timed;
  timed.reserve(qsos.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    if (model.Hidden(i)) continue;  // a table's filter on the map leaves it out
    const std::optional<UtcSeconds> t = qsos.WhenOf(i);
    if (!t) {
      ++undated_;
      continue;
    }
    // With the index second in the pair, QSOs of equal time sort by their index in the model.
    timed.emplace_back(*t, static_cast<std::uint32_t>(i));
    classInstants_[ClassSlot(qsos[i].Class)].push_back(*t);
  }
  // A log is mostly in the order of its time already.
  if (!std::is_sorted(timed.begin(), timed.end())) std::stable_sort(timed.begin(), timed.end());
  order_.reserve(timed.size());
  instants_.reserve(timed.size());
  for (const auto& [t, i] : timed) {
    instants_.push_back(t);
    order_.push_back(i);
  }
  for (auto& list : classInstants_) std::sort(list.begin(), list.end());
  // With nothing to replay the span stays 0 to 0, even when bounds were given.
  if (order_.empty()) return;
  start_ = from.value_or(instants_.front());
  // ShownBefore leaves out a QSO at exactly the asked instant, so the end lies a second past the
  // last one: a last QSO at 6000 gives 6001.
  end_ = to.value_or(instants_.back() + 1);
  // Crossed bounds, or a `from` after the last QSO, become a span of zero length rather than a
  // negative one.
  if (end_ < start_) end_ = start_;
}

std::size_t ReplayTimeline::ShownBefore(UtcSeconds t) const {
  // For instants 60, 120, 120 the answer is 1 at t = 120 and 3 at t = 121.
  return static_cast<std::size_t>(std::lower_bound(instants_.begin(), instants_.end(), t) -
                                  instants_.begin());
}

ReplayCounts ReplayTimeline::CountsBefore(UtcSeconds t) const {
  const auto before = [t](const std::vector<UtcSeconds>& list) {
    return static_cast<std::int64_t>(std::lower_bound(list.begin(), list.end(), t) - list.begin());
  };
  ReplayCounts c;
  c.confirmed = before(classInstants_[0]);
  c.worked = before(classInstants_[1]);
  c.heard = before(classInstants_[2]);
  c.qsos = c.confirmed + c.worked + c.heard;
  return c;
}

UtcSeconds FrameInstant(const ReplayTimeline& timeline, long long frame, long long frames) {
  // Tested before the first frame, so a replay of a single frame shows the end; it also keeps
  // frames - 1 below from being zero.
  if (frames <= 1 || frame >= frames - 1) return timeline.End();
  if (frame <= 0) return timeline.Start();
  const long double span = static_cast<long double>(timeline.End() - timeline.Start());
  return timeline.Start() + static_cast<UtcSeconds>(span * static_cast<long double>(frame) /
                                                    static_cast<long double>(frames - 1));
}

double ReplaySecondOf(const ReplayTimeline& timeline, UtcSeconds t, long long frames, int fps) {
  const double span = static_cast<double>(timeline.End() - timeline.Start());
  if (span <= 0 || frames <= 1 || fps <= 0) return 0;
  // Inverse of FrameInstant: halfway through the span, 301 frames at 30 a second give 0.5 * 300 /
  // 30 = 5 seconds.
  return static_cast<double>(t - timeline.Start()) / span * static_cast<double>(frames - 1) / fps;
}

std::string ReplayCaption(UtcSeconds t, std::string_view newestCall, const ReplayCounts& c) {
  std::string text = UtcText(t) + " UTC";
  if (!newestCall.empty()) {
    text += "   ";
    text += newestCall;
  }
  text += "   " + std::to_string(c.qsos) + " QSOs: " + std::to_string(c.confirmed) + " Confirmed, " +
          std::to_string(c.worked) + " Worked, " + std::to_string(c.heard) + " Heard";
  return text;
}

}  // namespace tolvane
