/*
 * Moves an instant through the time span of the plotted QSOs and paints the visible map as it
 * stood then. Start builds the timeline and puts the instant at its beginning; Advance and Seek
 * only move the instant, and Paint draws it. The scene and its painter are made at the first Paint
 * and made again when the map's frame, size or scale has changed. With no replay active, moving
 * and painting do nothing.
 */
#include "map/ReplayPlayer.h"

#include <algorithm>
#include <cmath>

#include "loginput/DateChoice.h"
#include "map/MapSession.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {
// The fade of the window's highlights, in seconds of the replay.
constexpr double kWindowFadeSeconds = 3;
}  // namespace

ReplayPlayer::ReplayPlayer(MapSession& session) : session_(session) {}

ReplayPlayer::~ReplayPlayer() = default;

bool ReplayPlayer::Start() {
  Stop();
  DateTimeFilter span;
  if (DateFilterOf(ShownOptions(session_).dates, UtcNow(), span)) span = {};
  auto timeline = std::make_unique<ReplayTimeline>(session_.plot, span.from, span.to);
  // The earlier replay has been stopped by now and the new timeline is not yet kept, so a span
  // without QSOs leaves no replay active.
  if (timeline->Empty()) return false;
  timeline_ = std::move(timeline);
  instant_ = static_cast<double>(timeline_->Start());
  return true;
}

void ReplayPlayer::Stop() {
  // Asked before Forget clears the state. The frames were painted onto the visible map itself, so
  // the ordinary map has to be composed again.
  const bool was = Active();
  Forget();
  if (was) ComposeVisibleMap(session_);
}

void ReplayPlayer::Forget() {
  // The painter refers to the scene and the scene to the timeline, so they are released in that
  // order.
  painter_.reset();
  scene_.reset();
  timeline_.reset();
}

void ReplayPlayer::SetSpeed(ReplaySpeed speed, int fitSeconds) {
  speed_ = speed;
  // At least 1, because the fitted speed divides by it.
  fitSeconds_ = std::max(1, fitSeconds);
}

double ReplayPlayer::LogSecondsPerSecond() const {
  switch (speed_) {
    case ReplaySpeed::DayPerSecond:
      return 86400;
    case ReplaySpeed::WeekPerSecond:
      return 7 * 86400;
    case ReplaySpeed::MonthPerSecond:
      return 30.436875 * 86400;  // a month of the Gregorian calendar's mean length
    case ReplaySpeed::FitInto:
      break;
  }
  const double span = timeline_ ? static_cast<double>(timeline_->End() - timeline_->Start()) : 0;
  // Ten days fitted into 60 seconds run at 14400 log seconds per second. A very short span runs no
  // slower than real time.
  return std::max(1.0, span / fitSeconds_);
}

bool ReplayPlayer::Advance(double seconds) {
  if (!Active()) return false;
  // The instant stops at the end of the span, and the false result then tells the caller that
  // nothing is left to play.
  instant_ = std::min(static_cast<double>(timeline_->End()), instant_ + seconds * LogSecondsPerSecond());
  return !AtEnd();
}

void ReplayPlayer::Seek(double fraction) {
  if (!Active()) return;
  const double span = static_cast<double>(timeline_->End() - timeline_->Start());
  instant_ = static_cast<double>(timeline_->Start()) + std::clamp(fraction, 0.0, 1.0) * span;
}

double ReplayPlayer::Fraction() const {
  // A span of a single instant has no length to divide by, so its fraction is 0.
  if (!Active() || timeline_->End() <= timeline_->Start()) return 0;
  return (instant_ - static_cast<double>(timeline_->Start())) /
         static_cast<double>(timeline_->End() - timeline_->Start());
}

bool ReplayPlayer::AtEnd() const {
  return Active() && instant_ >= static_cast<double>(timeline_->End());
}

std::string ReplayPlayer::Caption() const {
  if (!Active()) return {};
  return ReplayCaptionAt(session_.plot, *timeline_, static_cast<UtcSeconds>(std::floor(instant_)));
}

void ReplayPlayer::Paint() {
  if (!Active()) return;
  const RasterSurface& shown = session_.visibleMap;
  if (!scene_ ||
      !scene_->Shows(session_.frame, shown.PixelWidth(), shown.PixelHeight(), shown.DeviceScale())) {
    // The old painter goes first, since it refers to the scene about to be replaced.
    painter_.reset();
    scene_ = std::make_unique<ReplayScene>(
        session_, *timeline_,
        ReplayLook{.fadeSeconds = kWindowFadeSeconds, .grayLineFollows = true, .caption = false});
    painter_ = std::make_unique<ReplayPainter>(*scene_);
  }
  const UtcSeconds t = static_cast<UtcSeconds>(std::floor(instant_));
  const double rate = LogSecondsPerSecond();
  // The replay's seconds follow the replayed time, so that a highlight fades the same when the slider is
  // dragged and when the replay plays.
  const double second = (instant_ - static_cast<double>(timeline_->Start())) / rate;
  // Both times use the current speed: at a day per second, an instant 2.5 days in is second 2.5,
  // and a highlight lasts for three days of the log.
  const double spanSecond = static_cast<double>(timeline_->End() - timeline_->Start()) / rate;
  painter_->Paint({.instant = t, .second = second, .spanSecond = spanSecond, .whole = false},
                  session_.visibleMap);
}

}  // namespace tolvane
