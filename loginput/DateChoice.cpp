/*
 * Turns a date choice into a filter: a preset is worked out from `now`, otherwise the two bounds
 * are read, and the hour range is added to either. The first part that does not read ends it with
 * a reason.
 */
#include "loginput/DateChoice.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace tolvane {

std::optional<std::string> DateFilterOf(const DateChoice& choice, UtcSeconds now, DateTimeFilter& filter) {
  DateTimeFilter f;
  std::string problem;
  if (!choice.preset.empty()) {
    const auto* word = std::find(std::begin(kDatePresetWords), std::end(kDatePresetWords), choice.preset);
    if (word == std::end(kDatePresetWords)) return "'" + choice.preset + "' is no date preset";
    // The word's position is cast to the enum, so DatePreset must keep the order of
    // kDatePresetWords.
    f = PresetFilter(static_cast<DatePreset>(word - std::begin(kDatePresetWords)), now);
  } else {
    if (!choice.from.empty() && !(f.from = ParseFilterInstant(choice.from, false, problem)))
      return "From: " + problem;
    if (!choice.to.empty() && !(f.to = ParseFilterInstant(choice.to, true, problem))) return "To: " + problem;
    if (f.from && f.to && *f.to <= *f.from) return "To comes before From";
  }
  if (!choice.hours.empty() && !ParseHourRange(choice.hours, f, problem)) return "Hours: " + problem;
  // Reached only on success: a refused choice leaves the caller's filter untouched.
  filter = f;
  return std::nullopt;
}

UtcSeconds UtcNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace tolvane
