/*
 * Converts between calendar dates and day numbers counted from 1970-01-01, and turns an ISO 8601
 * text into seconds on the same scale. The parser goes left to right through the fixed-position
 * date and time, the optional seconds and the zone, then checks ranges, so only an existing date
 * reaches the day count. Both conversions work in years that begin on 1 March, which puts the leap
 * day last.
 */
#include "map/UtcTime.h"

#include <cctype>
#include <cmath>

namespace tolvane {

std::int64_t DaysFromCivil(int year, int month, int day) {
  // The era arithmetic keeps the leap rules exact for negative years as well.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // Integer division truncates towards zero, so the shift by 399 makes it round down: y = -1 gives
  // era -1 and yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days before the month, counting March as 0: April is 1 and gives (153 + 2) / 5 = 31.
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Leap days come out before the division by 365. On the era's last day, doe 146096, this leaves
  // 145999 and so year 399; without the last term it would be 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

namespace {

bool Digits(const std::string& s, std::size_t at, std::size_t count, int& value) {
  if (at + count > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

bool LeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Needs m from 1 to 12; ParseUtcTime tests the month earlier in the same condition.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::variant<double, std::string> ParseUtcTime(const std::string& text) {
  const std::string form = "The time is written YYYY-MM-DDTHH:MM[:SS]Z, in UTC.";
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The length test must precede the direct indexing, which reaches text[13].
  if (!Digits(text, 0, 4, year) || text.size() < 16 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
      !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute))
    return form;
  std::size_t at = 16;
  double fraction = 0;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, second)) return form;
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      double scale = 0.1;
      std::size_t digits = 0;
      for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
        fraction += (text[at] - '0') * scale;
        scale /= 10;
      }
      if (digits == 0) return form;
    }
  }
  const std::string zone = text.substr(at);
  if (zone.empty())
    return "The time has no zone: add Z for UTC (times in other zones are not taken, to rule out a guess).";
  if (zone != "Z" && zone != "z" && zone != "+00:00" && zone != "-00:00" && zone != "+0000" &&
      zone != "-0000" && zone != "+00" && zone != "-00") {
    if (zone[0] == '+' || zone[0] == '-')
      return "The time is given in the zone " + zone + ": give it in UTC, ending in Z.";
    return form;
  }
  // Seconds stop at 59, so a leap second such as 23:59:60 is refused.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return "The date or time does not exist.";
  return static_cast<double>(DaysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 +
         second + fraction;
}

}  // namespace tolvane
