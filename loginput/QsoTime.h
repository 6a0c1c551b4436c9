#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// When a QSO took place (QSO_DATE and TIME_ON, UTC) and the date and time filter that replays and the
// "today's QSOs" maps use.
namespace tolvane {

// Seconds since 1970-01-01 00:00 UTC.
using UtcSeconds = std::int64_t;

// The instant of an ADIF QSO_DATE (YYYYMMDD, a real day of 1930 or later) and TIME_ON (HHMM or HHMMSS); a
// missing time is the start of the day. Nothing for a missing or malformed date, or a time that is no time
// of day (a time without a date, "2460", "1261").
std::optional<UtcSeconds> QsoInstant(std::string_view date, std::string_view time);

// The seconds of a civil UTC date and time; the day number of a date (days since 1970-01-01).
UtcSeconds UtcSecondsOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
std::int64_t DaysOfDate(int year, int month, int day);
// The civil date of a day number.
void DateOfDays(std::int64_t days, int& year, int& month, int& day);
// "2024-06-20 20:51" for a caption.
std::string UtcText(UtcSeconds t);

// QSOs from/to an instant and within an hour-of-day range, as one more rule beside the band, mode and
// continent filter. A QSO without a readable date is outside any filter that sets a bound.
struct DateTimeFilter {
  std::optional<UtcSeconds> from;  // inclusive
  std::optional<UtcSeconds> to;    // exclusive
  // Hours of the UTC day: [firstHour, endHour), wrapping past midnight when endHour <= firstHour
  // ("22-02" is 22:00 to 02:00).
  std::optional<int> firstHour, endHour;

  bool Active() const { return from || to || firstHour; }
  bool Passes(std::optional<UtcSeconds> instant) const;
};

// A bound of the command line: "YYYY-MM-DD" or "YYYY-MM-DDTHH:MMZ". A date alone is the start of that day
// for --from and the end of it for --to (`endOfDay`). Nothing, with `problem`, for anything else.
std::optional<UtcSeconds> ParseFilterInstant(std::string_view text, bool endOfDay, std::string& problem);
// "HH-HH" of the command line; false with `problem` when it does not read so.
bool ParseHourRange(std::string_view text, DateTimeFilter& filter, std::string& problem);

enum class DatePreset { Today, ThisWeek, ThisYear, LastContestWeekend };
// The span of a preset at `now`: today's UTC day, this week from Monday, this year, and the last whole
// weekend (Saturday 00:00 to Monday 00:00 UTC) before now.
DateTimeFilter PresetFilter(DatePreset preset, UtcSeconds now);

}  // namespace tolvane
