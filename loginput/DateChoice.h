#pragma once

#include <optional>
#include <string>

#include "loginput/QsoTime.h"

// The date filter as the user chooses it in a map's options and as the settings keep it: a preset, which is
// worked out anew at every plot ("today" stays today), or two bounds in the command line's form, and an
// hour-of-day range beside either.
namespace tolvane {

struct DateChoice {
  // "", "Today", "ThisWeek", "ThisYear" or "LastContestWeekend"; none: the bounds below.
  std::string preset;
  std::string from, to;  // YYYY-MM-DD[THH:MMZ], UTC; either may be empty
  std::string hours;     // HH-HH, or empty
  bool operator==(const DateChoice&) const = default;
  bool Empty() const { return preset.empty() && from.empty() && to.empty() && hours.empty(); }
};

// The preset words in the order the options list them, after "All dates".
inline constexpr const char* kDatePresetWords[] = {"Today", "ThisWeek", "ThisYear", "LastContestWeekend"};
inline constexpr const char* kDatePresetCaptions[] = {"Today", "This week", "This year",
                                                      "Last contest weekend"};

// The filter of a choice at `now`, or the reason it does not read (a bound or range that is no date, an
// unknown preset, a "to" before its "from").
std::optional<std::string> DateFilterOf(const DateChoice& choice, UtcSeconds now, DateTimeFilter& filter);

// The current UTC time.
UtcSeconds UtcNow();

}  // namespace tolvane
