/*
 * Pins down how log dates and times become UTC seconds, which of those instants a DateTimeFilter
 * lets through, and which ranges the presets give for a fixed now. An unreadable date travels as
 * an empty optional from QsoInstant into Passes. Upper bounds are the first instant no longer
 * taken in, so a day ends at the start of the next.
 */
#include "loginput/QsoTime.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The bad rows must give no instant at all rather than a corrected one: 20230229 is not rolled on
// to 1 March.
TEST(QsoTimeTest, DatesAndTimesOfTheLog) {
  struct Row {
    const char* date;
    const char* time;
    std::optional<UtcSeconds> instant;
  };
  const Row rows[] = {
      {"20240620", "2051", UtcSecondsOf(2024, 6, 20, 20, 51)},
      {"20240620", "205130", UtcSecondsOf(2024, 6, 20, 20, 51, 30)},
      {"20240620", "", UtcSecondsOf(2024, 6, 20)},  // a date alone: the start of its day
      {"19700101", "0000", 0},
      {"20240229", "1200", UtcSecondsOf(2024, 2, 29, 12)},
      {"20230229", "1200", std::nullopt},  // no such day
      {"2024062", "1200", std::nullopt},
      {"2024-06-20", "1200", std::nullopt},
      {"", "1200", std::nullopt},          // a time without a date
      {"20240620", "2460", std::nullopt},  // no time of day
      {"20240620", "1261", std::nullopt},
      {"20240620", "123", std::nullopt},
      {"19291231", "0000", std::nullopt},  // before radio logs
  };
  for (const Row& r : rows) EXPECT_EQ(QsoInstant(r.date, r.time), r.instant) << r.date << " " << r.time;
  EXPECT_EQ(UtcText(UtcSecondsOf(2027, 1, 3, 22, 45)), "2027-01-03 22:45");
  // A fixed number, independent of the other helpers: 1 January 2000 is 946684800, and 31 + 29
  // days (a leap year) later is 951868800.
  EXPECT_EQ(UtcSecondsOf(2000, 3, 1), 951868800);
}

TEST(QsoTimeTest, TheFilterTakesUtcDaysWholeAndHoursAcrossMidnight) {
  std::string problem;
  DateTimeFilter f;
  f.from = ParseFilterInstant("2024-06-20", false, problem);
  // With true the text is read as an upper bound, here the start of the 22nd, which itself is
  // outside.
  f.to = ParseFilterInstant("2024-06-21", true, problem);  // the whole 21st
  ASSERT_TRUE(f.from && f.to) << problem;
  EXPECT_FALSE(f.Passes(QsoInstant("20240619", "2359")));
  EXPECT_TRUE(f.Passes(QsoInstant("20240620", "0000")));
  EXPECT_TRUE(f.Passes(QsoInstant("20240621", "235959")));
  EXPECT_FALSE(f.Passes(QsoInstant("20240622", "0000")));
  EXPECT_FALSE(f.Passes(std::nullopt));  // no readable date is outside
  EXPECT_TRUE(DateTimeFilter{}.Passes(std::nullopt));

  DateTimeFilter night;
  // 22 is larger than 02, so the range runs over midnight: 22:00 to 01:59 pass and the hour 02
  // does not.
  ASSERT_TRUE(ParseHourRange("22-02", night, problem));
  EXPECT_TRUE(night.Passes(QsoInstant("20240620", "2300")));
  EXPECT_TRUE(night.Passes(QsoInstant("20240620", "0159")));
  EXPECT_FALSE(night.Passes(QsoInstant("20240620", "0200")));
  EXPECT_FALSE(night.Passes(QsoInstant("20240620", "2159")));
  DateTimeFilter early;
  ASSERT_TRUE(ParseHourRange("00-06", early, problem));
  EXPECT_TRUE(early.Passes(QsoInstant("20240620", "0559")));
  EXPECT_FALSE(early.Passes(QsoInstant("20240620", "0600")));

  const auto withTime = ParseFilterInstant("2024-06-20T20:51Z", true, problem);
  EXPECT_EQ(withTime, UtcSecondsOf(2024, 6, 20, 20, 52));  // the minute given is taken in
  for (const char* bad : {"2024-6-20", "2024-06-31", "20240620", "2024-06-20T20:51", "2024-06-20T24:00Z", ""})
    EXPECT_EQ(ParseFilterInstant(bad, false, problem), std::nullopt) << bad;
  // 06-06 would hold no hour and is refused, as are one-digit hours and hours beyond the day.
  for (const char* bad : {"0-6", "06-06", "25-02", "00-25", "a0-06"}) {
    DateTimeFilter g;
    EXPECT_FALSE(ParseHourRange(bad, g, problem)) << bad;
  }
}

TEST(QsoTimeTest, PresetsAtAnInstant) {
  // Sunday 2027-01-03 22:45 UTC.
  const UtcSeconds now = UtcSecondsOf(2027, 1, 3, 22, 45);
  const DateTimeFilter today = PresetFilter(DatePreset::Today, now);
  EXPECT_EQ(today.from, UtcSecondsOf(2027, 1, 3));
  EXPECT_EQ(today.to, UtcSecondsOf(2027, 1, 4));
  // The Sunday is the last day of a week begun on Monday, so the start lies six days back, in the
  // year before.
  const DateTimeFilter week = PresetFilter(DatePreset::ThisWeek, now);
  EXPECT_EQ(week.from, UtcSecondsOf(2026, 12, 28));  // Monday
  EXPECT_EQ(PresetFilter(DatePreset::ThisYear, now).from, UtcSecondsOf(2027, 1, 1));
  // On a Sunday the weekend has not ended: the one before.
  const DateTimeFilter weekend = PresetFilter(DatePreset::LastContestWeekend, now);
  EXPECT_EQ(weekend.from, UtcSecondsOf(2026, 12, 26));
  EXPECT_EQ(weekend.to, UtcSecondsOf(2026, 12, 28));
  const DateTimeFilter monday = PresetFilter(DatePreset::LastContestWeekend, UtcSecondsOf(2027, 1, 4, 8));
  EXPECT_EQ(monday.from, UtcSecondsOf(2027, 1, 2));
}

}  // namespace
}  // namespace tolvane
