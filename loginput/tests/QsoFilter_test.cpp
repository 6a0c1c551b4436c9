/*
 * Checks which QSOs pass the band, mode and IOTA criteria, how modes fall into classes, how the
 * band boxes are numbered and ordered, and how the boxes of a group affect each other. Box 0 of
 * each group is OFF, which switches that criterion off. Ticking goes through CheckGroup::SetValue,
 * whose click handler keeps OFF ticked exactly when no other box is. The filter itself reads the
 * boxes as they stand, so one test removes the handlers to reach states the rule would not allow.
 */
#include "loginput/QsoFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Ticks boxes as a user would, so the group rule unticks OFF.
void Tick(CheckGroup& group, const std::vector<int>& boxes) {
  for (int i : boxes) group.SetValue(i, 1);
}

// The defaults let a row stop early: {{k20M}} ticks a band alone, and {{}, {kPhone}} skips the
// bands to tick a mode.
struct Ticks {
  std::vector<int> bands = {}, modes = {}, iotas = {};  // empty: only OFF stays ticked
};

// The values are box numbers, that is, positions in the caption list with OFF at 0. They must
// follow that list: k20M is 7 because "20M" is its eighth entry.
enum : int { k2M = 1, k10M = 3, k12M = 4, k20M = 7, k40M = 9, k160M = 12, k70CM = 20, kSubmm = 33 };
enum : int { kPhone = 1, kCW = 2, kDigital = 3 };
enum : int { kAF = 1, kEU = 4, kOC = 6 };

// A QSO has to meet all three criteria. Bands and modes are compared as whole names, without
// regard to case or surrounding blanks, so "16M" does not match 160M. IOTA goes by the continent
// letters at the start, and there case counts. A missing mode is Digital, but a missing band or
// IOTA fails once a box of that group is ticked.
TEST(QsoPassesFilter, BandModeAndIotaCriteria) {
  struct Case {
    const char* name;
    Ticks ticks;
    std::string band, mode, iota;
    bool passes;
  };
  const Case cases[] = {
      {"every OFF on, no fields", {}, "", "", "", true},
      {"every OFF on, odd values", {}, "20m", "ssb", "eu-005", true},
      {"20M", {{k20M}}, "20M", "", "", true},
      {"20M with blanks around it", {{k20M}}, "  20M ", "", "", true},
      {"20m in lower case", {{k20M}}, "20m", "", "", true},
      {"a new band in any case", {{k70CM}}, " 70cm", "", "", true},
      {"submm in mixed case", {{kSubmm}}, "SubMM", "", "", true},
      {"70cm is not 70M", {{k70CM}}, "70M", "", "", false},
      {"no band", {{k20M}}, "", "", "", false},
      {"another band", {{k20M}}, "40M", "", "", false},
      {"one of two bands", {{k10M, k12M}}, "12M", "", "", true},
      {"the first band", {{k2M}}, "2M", "", "", true},
      {"the last band", {{k160M}}, "160M", "", "", true},
      {"160M is not 16M", {{k160M}}, "16M", "", "", false},
      {"Phone: SSB", {{}, {kPhone}}, "", "SSB", "", true},
      {"Phone: SSB with blanks", {{}, {kPhone}}, "", " SSB  ", "", true},
      {"Phone: ssb", {{}, {kPhone}}, "", "ssb", "", true},
      {"Digital: Ssb is Phone", {{}, {kDigital}}, "", "Ssb", "", false},
      {"Phone: AM is Digital", {{}, {kPhone}}, "", "AM", "", false},
      {"Phone: FM is Digital", {{}, {kPhone}}, "", "FM", "", false},
      {"Phone: USB is Digital", {{}, {kPhone}}, "", "USB", "", false},
      {"Phone: CW", {{}, {kPhone}}, "", "CW", "", false},
      {"Digital: no mode field", {{}, {kDigital}}, "", "", "", true},
      {"Digital: RTTY", {{}, {kDigital}}, "", "RTTY", "", true},
      {"Digital: SSB", {{}, {kDigital}}, "", "SSB", "", false},
      {"CW: CW", {{}, {kCW}}, "", "CW", "", true},
      {"CW: cw", {{}, {kCW}}, "", "cw", "", true},
      {"EU: EU-005", {{}, {}, {kEU}}, "", "", "EU-005", true},
      {"EU: EU alone", {{}, {}, {kEU}}, "", "", "EU", true},
      {"EU: blanks before it", {{}, {}, {kEU}}, "", "", "  EU-005", true},
      {"EU: eu-005", {{}, {}, {kEU}}, "", "", "eu-005", false},
      {"EU: empty", {{}, {}, {kEU}}, "", "", "", false},
      {"EU: one character", {{}, {}, {kEU}}, "", "", "E", false},
      {"EU: another continent", {{}, {}, {kEU}}, "", "", "NA-001", false},
      {"AF and OC: OC", {{}, {}, {kAF, kOC}}, "", "", "OC-001", true},
      {"20M Phone, IOTA OFF", {{k20M}, {kPhone}}, "20M", "SSB", "xx", true},
      {"20M Phone: CW fails", {{k20M}, {kPhone}}, "20M", "CW", "", false},
      {"20M Phone: 40M fails", {{k20M}, {kPhone}}, "40M", "SSB", "", false},
      {"all three", {{k20M, k40M}, {kCW}, {kOC}}, "40M", "CW", "OC-009", true},
      {"all three: the IOTA misses", {{k20M, k40M}, {kCW}, {kOC}}, "40M", "CW", "EU-005", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh set, or the boxes ticked by earlier rows would still count.
    FilterOptionSet set;
    Tick(set.chkBand, c.ticks.bands);
    Tick(set.chkMode, c.ticks.modes);
    Tick(set.chkIOTA, c.ticks.iotas);
    EXPECT_EQ(QsoPassesFilter(c.band, c.mode, c.iota, set), c.passes);
  }
}

TEST(QsoPassesFilter, OffFlagsDecideWhateverTheOtherBoxesSay) {
  // States the group rule never leaves behind, set with the rule switched off: the filter reads the flags as
  // given.
  FilterOptionSet set;
  // An empty handler stops SetValue from changing other boxes, so each call below alters one flag
  // alone.
  for (CheckGroup* g : {&set.chkBand, &set.chkMode, &set.chkIOTA}) g->SetClickHandler({});

  // OFF ticked together with a specific box: OFF lets everything through.
  set.chkBand.SetValue(k20M, 1);
  // OFF is still ticked from construction, so 40M passes although 20M is the one band ticked.
  EXPECT_TRUE(QsoPassesFilter("40M", "CW", "", set));

  // A criterion with OFF and every other box unticked lets nothing through.
  set.chkBand.SetValue(k20M, 0);
  set.chkBand.SetValue(0, 0);
  for (const char* band : {"", "20M", "40M", "2M"}) EXPECT_FALSE(QsoPassesFilter(band, "CW", "EU-005", set));
  // OFF is restored for bands before it is cleared for modes, and likewise for modes before IOTA.
  // That way just one criterion can be the cause of each refusal.
  set.chkBand.SetValue(0, 1);
  set.chkMode.SetValue(0, 0);
  for (const char* mode : {"", "SSB", "CW", "FT8"}) EXPECT_FALSE(QsoPassesFilter("20M", mode, "EU-005", set));
  set.chkMode.SetValue(0, 1);
  set.chkIOTA.SetValue(0, 0);
  EXPECT_FALSE(QsoPassesFilter("20M", "CW", "EU-005", set));
  set.chkIOTA.SetValue(0, 1);
  EXPECT_TRUE(QsoPassesFilter("20M", "CW", "EU-005", set));
}

// ModeClass does not trim: "SSB " is Digital here, while the filter accepts " SSB  " as Phone.
// Callers with raw field text have to trim it first.
TEST(ModeClass, SsbIsPhoneCwIsCwInAnyCaseEverythingElseDigital) {
  struct Case {
    std::string mode, modeClass;
  };
  const Case cases[] = {{"SSB", "Phone"},    {"CW", "CW"},       {"", "Digital"},     {"AM", "Digital"},
                        {"FM", "Digital"},   {"USB", "Digital"}, {"RTTY", "Digital"}, {"ssb", "Phone"},
                        {"SSB ", "Digital"}, {"CWR", "Digital"}, {"cW", "CW"},        {"sSb", "Phone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(ModeClass(c.mode), c.modeClass);
  }
}

// Every band of the ADIF enumeration: the twelve classic boxes keep their numbers (the settings keys), and
// the dialog shows them all from the shortest wavelength to the longest.
TEST(BandCaptions, ClassicBoxesKeepTheirKeysAndTheDialogOrderRunsByWavelength) {
  const auto& c = BandCaptions();
  const std::vector<std::string> classic{"OFF", "2M",  "6M",  "10M", "12M", "15M", "17M",
                                         "20M", "30M", "40M", "60M", "80M", "160M"};
  // Checked first because the range taken below must not run past the end of the captions.
  ASSERT_GE(c.size(), classic.size());
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + kClassicBandBoxes), classic);
  std::vector<std::string> shown;
  // BandDisplayOrder gives box numbers, not captions. at() throws on a number outside the list, so
  // a bad entry fails the test.
  for (const int i : BandDisplayOrder()) shown.push_back(c.at(static_cast<std::size_t>(i)));
  // The full list also catches a band left out or shown twice. SUBMM shows why order and number
  // are kept apart: it is box 33 but comes right after OFF.
  const std::vector<std::string> expected{
      "OFF",  "SUBMM", "1MM",  "2MM",   "2.5MM", "4MM", "6MM",  "1.25CM", "3CM",  "6CM",  "9CM", "13CM",
      "23CM", "33CM",  "70CM", "1.25M", "2M",    "4M",  "5M",   "6M",     "8M",   "10M",  "12M", "15M",
      "17M",  "20M",   "30M",  "40M",   "60M",   "80M", "160M", "560M",   "630M", "2190M"};
  EXPECT_EQ(shown, expected);
}

// ---- the group rule of the option sets

TEST(FilterOptionSet, StartsWithOnlyTheOffBoxesTicked) {
  FilterOptionSet set;
  for (const CheckGroup* g : {&set.chkBand, &set.chkMode, &set.chkIOTA}) {
    SCOPED_TRACE(g->Name());
    EXPECT_TRUE(g->IsSet(0));
    for (int i = 1; i < g->Count(); ++i) EXPECT_FALSE(g->IsSet(i));
  }
  // The counts include OFF, so 34 means 33 bands. A new band changes this number and the expected
  // display order above.
  EXPECT_EQ(set.chkBand.Count(), 34);
  EXPECT_EQ(set.chkMode.Count(), 4);
  EXPECT_EQ(set.chkIOTA.Count(), 8);
}

TEST(FilterOptionSet, OffFollowsTheOtherBoxes) {
  FilterOptionSet set;
  CheckGroup& band = set.chkBand;
  band.SetValue(k20M, 1);
  EXPECT_FALSE(band.IsSet(0));
  // Unticking the last specific box brings OFF back, so a group is not left with nothing ticked.
  band.SetValue(k20M, 0);
  EXPECT_TRUE(band.IsSet(0));

  band.SetValue(k10M, 1);
  band.SetValue(k12M, 1);
  // Ticking OFF clears the specific boxes, here two at once.
  band.SetValue(0, 1);
  EXPECT_TRUE(band.IsSet(0));
  EXPECT_FALSE(band.IsSet(k10M));
  EXPECT_FALSE(band.IsSet(k12M));

  band.SetValue(0, 0);  // clicking a ticked OFF
  EXPECT_TRUE(band.IsSet(0));
}

TEST(FilterOptionSet, RandomClicksAlwaysLeaveOffTickedExactlyWhenNothingElseIs) {
  FilterOptionSet set;
  // With a fixed seed a failing step comes up again at the same place.
  std::mt19937 rng(5);
  for (int step = 0; step < 5000; ++step) {
    CheckGroup* groups[] = {&set.chkBand, &set.chkMode, &set.chkIOTA};
    CheckGroup& g = *groups[rng() % 3];
    const int box = static_cast<int>(rng() % static_cast<unsigned>(g.Count()));
    // Inverts the box as a click would. The set is kept between steps, so the clicks build up many
    // mixed states.
    g.SetValue(box, g.IsSet(box) ? 0 : 1);
    bool anyOther = false;
    for (int i = 1; i < g.Count(); ++i) anyOther = anyOther || g.IsSet(i);
    // Stops at the first breach, since later steps would start from a state that already breaks
    // the rule.
    ASSERT_EQ(g.IsSet(0), !anyOther) << g.Name() << " after clicking box " << box;
  }
}

}  // namespace
}  // namespace tolvane
