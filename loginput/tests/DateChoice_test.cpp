#include "loginput/DateChoice.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A choice of the options or the settings, worked out on Wednesday 2024-06-26 12:00 UTC.
TEST(DateChoiceTest, ChoicesGiveTheirSpanOrTheReasonTheyDoNotRead) {
  const UtcSeconds now = UtcSecondsOf(2024, 6, 26, 12);
  struct Row {
    DateChoice choice;
    std::optional<UtcSeconds> from, to;
    std::optional<int> firstHour;
    const char* problemStart;  // nullptr: it reads
  };
  const Row rows[] = {
      {{}, {}, {}, {}, nullptr},
      {{"Today", "", "", ""}, UtcSecondsOf(2024, 6, 26), UtcSecondsOf(2024, 6, 27), {}, nullptr},
      {{"ThisWeek", "", "", "22-02"}, UtcSecondsOf(2024, 6, 24), UtcSecondsOf(2024, 7, 1), 22, nullptr},
      {{"LastContestWeekend", "", "", ""}, UtcSecondsOf(2024, 6, 22), UtcSecondsOf(2024, 6, 24), {}, nullptr},
      // A preset wins over bounds left in the settings from before.
      {{"ThisYear", "2020-01-01", "", ""}, UtcSecondsOf(2024, 1, 1), UtcSecondsOf(2025, 1, 1), {}, nullptr},
      {{"", "2024-06-22", "2024-06-23", ""},
       UtcSecondsOf(2024, 6, 22),
       UtcSecondsOf(2024, 6, 24),
       {},
       nullptr},
      {{"", "", "2024-06-23T06:00Z", "00-06"}, {}, UtcSecondsOf(2024, 6, 23, 6, 1), 0, nullptr},
      {{"Yesterday", "", "", ""}, {}, {}, {}, "'Yesterday' is no date preset"},
      {{"", "22/06/2024", "", ""}, {}, {}, {}, "From: "},
      {{"", "", "2024-02-30", ""}, {}, {}, {}, "To: "},
      {{"", "2024-06-23", "2024-06-22", ""}, {}, {}, {}, "To comes before From"},
      {{"Today", "", "", "6"}, {}, {}, {}, "Hours: "},
  };
  for (const Row& r : rows) {
    DateTimeFilter f;
    f.from = 1;  // a choice that does not read leaves the filter as it was
    const auto problem = DateFilterOf(r.choice, now, f);
    const std::string name = r.choice.preset + "|" + r.choice.from + "|" + r.choice.to + "|" + r.choice.hours;
    if (r.problemStart) {
      ASSERT_TRUE(problem) << name;
      EXPECT_EQ(problem->rfind(r.problemStart, 0), 0u) << name << ": " << *problem;
      EXPECT_EQ(f.from, 1) << name;
      continue;
    }
    ASSERT_FALSE(problem) << name << ": " << *problem;
    EXPECT_EQ(f.from, r.from) << name;
    EXPECT_EQ(f.to, r.to) << name;
    EXPECT_EQ(f.firstHour, r.firstHour) << name;
    EXPECT_EQ(f.Active(), !r.choice.Empty()) << name;
  }
}

}  // namespace
}  // namespace tolvane
