#pragma once

#include <cstdint>
#include <string>
#include <variant>

// UTC instants as seconds since 1970-01-01T00:00:00Z, and the ISO 8601 texts that name them.
namespace tolvane {

struct CivilDate {
  int year, month, day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(std::int64_t days);

// Reads YYYY-MM-DDTHH:MM[:SS[.fff]] followed by "Z" or an offset of zero ("+00:00", "-00:00", "+0000").
// A text without a zone, with any other offset, or naming a date or time that does not exist gives the
// reason as a string, a complete sentence without the text itself.
std::variant<double, std::string> ParseUtcTime(const std::string& text);

}  // namespace tolvane
