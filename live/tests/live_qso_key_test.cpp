/*
 * Checks which differences between two ADIF records make them different QSOs, and how a filter
 * built on that idea counts repeats. The key tests compare LiveQsoKey results with each other and
 * never with a fixed text, so the key's layout is free to change. The filter tests depend on call
 * order, as each FirstTime call also changes what the filter remembers.
 */
#include "live/LiveQsoKey.h"

#include <gtest/gtest.h>

#include "live/LiveDatagram.h"
#include "live/tests/WsjtxBytes.h"

namespace tolvane {
namespace {

TEST(LiveQsoKey, TheSameQsoInEitherFormIsOneQso) {
  // The FT8 programs send each QSO twice: as fields and as ADIF, where FT4 is MODE MFSK, SUBMODE FT4.
  const std::uint32_t ms = (12 * 3600 + 34 * 60 + 56) * 1000;
  // Julian day 2461393 is 2026-12-18 and `ms` is 12:34:56, matching the ADIF text below. The
  // frequency is 14.080 MHz, where that text names only the 20m band. If the datagram gives no
  // record, at(0) throws and the test fails.
  const std::string fields =
      ReadWsjtxDatagram(testing::WsjtxBytes::QsoLogged("K1ABC", 14080000, "FT4", 2461393, ms, ms).Bytes())
          .records.at(0);
  const std::string adif =
      "<call:5>k1abc <mode:4>MFSK <submode:3>ft4 <qso_date:8>20261218 <time_on:6>123456 <band:3>20m <eor>";
  EXPECT_EQ(LiveQsoKey(fields), LiveQsoKey(adif));

  struct Row {
    const char* name;
    const char* a;
    const char* b;
    bool same;
  };
  const Row rows[] = {
      {"blanks and case", "<CALL:4>W1AW<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20261218<TIME_ON:4>1234<EOR>",
       "<call:6> w1aw <band:4>20m <mode:2>cw<qso_date:8>20261218 <time_on:6>123400<eor>", true},
      {"the band of the frequency when BAND is missing", "<CALL:4>W1AW<FREQ:6>14.074<MODE:3>FT8<EOR>",
       "<CALL:4>W1AW<BAND:3>20M<MODE:3>FT8<EOR>", true},
      {"another start second", "<CALL:4>W1AW<BAND:3>20M<MODE:2>CW<TIME_ON:6>123400<EOR>",
       "<CALL:4>W1AW<BAND:3>20M<MODE:2>CW<TIME_ON:6>123401<EOR>", false},
      {"another day", "<CALL:4>W1AW<QSO_DATE:8>20261218<EOR>", "<CALL:4>W1AW<QSO_DATE:8>20261219<EOR>",
       false},
      {"another band", "<CALL:4>W1AW<BAND:3>20M<EOR>", "<CALL:4>W1AW<BAND:3>40M<EOR>", false},
      {"another mode", "<CALL:4>W1AW<MODE:2>CW<EOR>", "<CALL:4>W1AW<MODE:3>SSB<EOR>", false},
      {"another call", "<CALL:4>W1AW<EOR>", "<CALL:4>W1AX<EOR>", false},
      // Without separators, "W1A" on "W20M" would read like "W1AW" on "20M".
      {"values do not run into each other", "<CALL:3>W1A<BAND:4>W20M<EOR>", "<CALL:4>W1AW<BAND:3>20M<EOR>",
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(LiveQsoKey(r.a) == LiveQsoKey(r.b), r.same);
  }
}

TEST(LiveDuplicateFilter, CountsAQsoOnceUntilCleared) {
  LiveDuplicateFilter seen;
  EXPECT_TRUE(seen.FirstTime("<CALL:4>W1AW<BAND:3>20M<EOR>"));
  // Letter case, blanks and a comment do not make a new QSO.
  EXPECT_FALSE(seen.FirstTime("<call:4>w1aw <band:3>20m <comment:5>again<eor>"));
  EXPECT_TRUE(seen.FirstTime("<CALL:4>W1AW<BAND:3>40M<EOR>"));
  seen.Clear();
  EXPECT_TRUE(seen.FirstTime("<CALL:4>W1AW<BAND:3>20M<EOR>"));
}

TEST(LiveDuplicateFilter, HoldsAtMostItsLimitAndForgetsTheOldestFirst) {
  LiveDuplicateFilter seen(2);
  EXPECT_TRUE(seen.FirstTime("<CALL:3>AA1<EOR>"));
  EXPECT_TRUE(seen.FirstTime("<CALL:3>BB2<EOR>"));
  EXPECT_TRUE(seen.FirstTime("<CALL:3>CC3<EOR>"));
  EXPECT_EQ(seen.Size(), 2u);
  EXPECT_FALSE(seen.FirstTime("<CALL:3>CC3<EOR>"));
  // Asking again does not renew an entry: BB2 was asked for last, yet it is still the oldest and
  // makes way when AA1 returns.
  EXPECT_FALSE(seen.FirstTime("<CALL:3>BB2<EOR>"));
  EXPECT_TRUE(seen.FirstTime("<CALL:3>AA1<EOR>")) << "the oldest was to be forgotten";
  EXPECT_TRUE(seen.FirstTime("<CALL:3>BB2<EOR>")) << "then the next oldest";
  // The filter holds AA1 and BB2 here, in that order, so lowering the limit drops AA1 at once.
  seen.SetLimit(1);
  EXPECT_EQ(seen.Size(), 1u);
  EXPECT_FALSE(seen.FirstTime("<CALL:3>BB2<EOR>"));
}

}  // namespace
}  // namespace tolvane
