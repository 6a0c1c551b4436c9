/*
 * Does UTC calendar arithmetic in whole seconds since 1970 and tests QSO times against a filter.
 * QSO fields and command line bounds are parsed with the same digit and date checks and turned
 * into seconds by way of a day number, so they compare directly. Captions and presets go the other
 * way, from seconds to a civil date. Day numbers are rounded down, not toward zero, so that times
 * before 1970 fall on the right day.
 */
#include "loginput/QsoTime.h"

#include <cstdio>

namespace tolvane {
namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  // Checked before any character is read, so a text that is too short fails instead of being read
  // past its end.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool ValidDate(int year, int month, int day) {
  // The month is checked before DaysInMonth uses it as an array index; the order of these tests
  // matters.
  return year >= 1930 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

constexpr UtcSeconds kDay = 86400;

}  // namespace

std::int64_t DaysOfDate(int year, int month, int day) {
  // Howard Hinnant's days_from_civil.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = static_cast<unsigned>((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void DateOfDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  // Taking off 146096 first makes the division round down for negative days, which keeps doe
  // within 0 to 146096.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

UtcSeconds UtcSecondsOf(int year, int month, int day, int hour, int minute, int second) {
  return DaysOfDate(year, month, day) * kDay + hour * 3600 + minute * 60 + second;
}

std::string UtcText(UtcSeconds t) {
  // For t = -1 this gives day -1 and a rest of 86399, so the text is 1969-12-31 23:59.
  const std::int64_t days = t >= 0 ? t / kDay : (t - kDay + 1) / kDay;
  const std::int64_t rest = t - days * kDay;
  int year, month, day;
  DateOfDays(days, year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day,
                static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60));
  return text;
}

std::optional<UtcSeconds> QsoInstant(std::string_view date, std::string_view time) {
  int year, month, day;
  if (date.size() != 8 || !Digits(date, 0, 4, year) || !Digits(date, 4, 2, month) ||
      !Digits(date, 6, 2, day) || !ValidDate(year, month, day))
    return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  if (!time.empty()) {
    if ((time.size() != 4 && time.size() != 6) || !Digits(time, 0, 2, hour) || !Digits(time, 2, 2, minute) ||
        (time.size() == 6 && !Digits(time, 4, 2, second)) || hour > 23 || minute > 59 || second > 59)
      return std::nullopt;
  }
  return UtcSecondsOf(year, month, day, hour, minute, second);
}

bool DateTimeFilter::Passes(std::optional<UtcSeconds> instant) const {
  // An endHour without a firstHour does not make the filter active.
  if (!Active()) return true;
  if (!instant) return false;
  if (from && *instant < *from) return false;
  if (to && *instant >= *to) return false;
  if (firstHour) {
    const std::int64_t inDay = ((*instant % kDay) + kDay) % kDay;
    const int hour = static_cast<int>(inDay / 3600);
    const int first = *firstHour, end = endHour.value_or(24);
    // For 08-12 the hours 8 to 11 pass. For 22-02 the range wraps, and only hours that are both
    // below 22 and at least 2 are turned away, so 23 and 1 pass.
    if (first < end ? (hour < first || hour >= end) : (hour < first && hour >= end)) return false;
  }
  return true;
}

std::optional<UtcSeconds> ParseFilterInstant(std::string_view text, bool endOfDay, std::string& problem) {
  int year, month, day, hour = 0, minute = 0;
  const bool dateOnly = text.size() == 10;
  const bool withTime = text.size() == 17 && text[10] == 'T' && text[13] == ':' && text[16] == 'Z';
  // The length tests come first, since text[4] and text[7] are read without a check of their own.
  if ((!dateOnly && !withTime) || !Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day) || !ValidDate(year, month, day) ||
      (withTime &&
       (!Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || hour > 23 || minute > 59))) {
    problem = "'" + std::string(text) + "' is not a UTC date YYYY-MM-DD or YYYY-MM-DDTHH:MMZ";
    return std::nullopt;
  }
  UtcSeconds t = UtcSecondsOf(year, month, day, hour, minute);
  // The end bound is exclusive: 2024-06-20 becomes 2024-06-21 00:00, which takes in the whole day.
  if (dateOnly && endOfDay) t += kDay;
  // A time given for the end is the last minute taken in.
  if (withTime && endOfDay) t += 60;
  return t;
}

bool ParseHourRange(std::string_view text, DateTimeFilter& filter, std::string& problem) {
  int first, end;
  // 24 is allowed only as the end, so 00-24 is the whole day; 22-00 wraps and takes in hours 22
  // and 23.
  if (text.size() != 5 || !Digits(text, 0, 2, first) || text[2] != '-' || !Digits(text, 3, 2, end) ||
      first > 23 || end > 24 || first == end) {
    problem = "'" + std::string(text) + "' is not an hour range HH-HH (00 to 24, two different hours)";
    return false;
  }
  filter.firstHour = first;
  filter.endHour = end;
  return true;
}

DateTimeFilter PresetFilter(DatePreset preset, UtcSeconds now) {
  const std::int64_t today = now >= 0 ? now / kDay : (now - kDay + 1) / kDay;
  int year, month, day;
  DateOfDays(today, year, month, day);
  // 1970-01-01 was a Thursday: Monday is 0.
  const int weekday = static_cast<int>(((today % 7) + 7 + 3) % 7);
  DateTimeFilter f;
  switch (preset) {
    case DatePreset::Today:
      f.from = today * kDay;
      f.to = (today + 1) * kDay;
      break;
    case DatePreset::ThisWeek:
      f.from = (today - weekday) * kDay;
      f.to = (today - weekday + 7) * kDay;
      break;
    case DatePreset::ThisYear:
      f.from = UtcSecondsOf(year, 1, 1);
      f.to = UtcSecondsOf(year + 1, 1, 1);
      break;
    case DatePreset::LastContestWeekend: {
      // The Saturday of the last weekend that has ended (today on a Monday or later in the week).
      const std::int64_t monday = today - weekday;
      // On Sunday 2024-06-23 `monday` is the 17th, so the span is the 15th and 16th and not the
      // weekend still running.
      f.from = (monday - 2) * kDay;
      f.to = monday * kDay;
      break;
    }
  }
  return f;
}

}  // namespace tolvane
