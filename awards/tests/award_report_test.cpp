/*
 * Checks the texts made from an award tally against a tally small enough to count by hand. The
 * fixture parses three countries, sizes the tally by them and adds three QSOs. The tests then
 * compare the count lines, the band table, the lists of what is needed and the full page, in
 * places down to the padding of the columns.
 */
#include "awards/AwardReport.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

// Fills the keys directly, without CreditOf, so these tests need no award tables. A null square
// leaves the credit without one.
AwardCredit Credit(int dxcc, int cq, const char* square, unsigned confirmations) {
  AwardCredit c;
  c.key[static_cast<std::size_t>(Award::Dxcc)] = dxcc;
  c.key[static_cast<std::size_t>(Award::CqZones)] = cq;
  if (square) {
    c.squares[0] = SquareKey(square);
    c.squareCount = 1;
  }
  c.confirmations = confirmations;
  return c;
}

class AwardReportTest : public ::testing::Test {
 protected:
  AwardReportTest() {
    countries.Parse(
        "7\t41.0\t20.0\tAlbania\tZA\n"
        "230\t51.0\t10.0\tFed. Rep. of Germany\tDL DA\n"
        "223\t52.0\t-1.0\tEngland\tG M\n");
    // The countries must be parsed first: their count, 3, becomes the total that DXCC is measured
    // against.
    tally = AwardTally({}, static_cast<int>(countries.EntityCount()));
    tally.Add(Credit(230, 14, "JO62", kLotwConfirmation), "20M");
    tally.Add(Credit(223, 14, "IO91", kEqslConfirmation), "40m");  // eQSL counts for squares, not DXCC
    tally.Add(Credit(230, 15, nullptr, 0), "40M");
  }
  CountryTable countries;
  AwardTally tally;
};

TEST_F(AwardReportTest, TotalsAndBandsAsThePageShowsThem) {
  // Zones 14 and 15 are worked and 14 is confirmed by LoTW, hence 2 / 1.
  EXPECT_EQ(AwardCountText(tally, Award::CqZones), "WAZ 2 / 1 of 40");
  EXPECT_EQ(AwardCountText(tally, Award::Dxcc), "DXCC 2 / 1 of 3");
  const auto totals = AwardTotalLines(tally);
  ASSERT_EQ(totals.size(), kAwardCount);
  EXPECT_EQ(totals[1], "WAZ            2 / 1     of 40     card, LoTW");
  EXPECT_EQ(totals.back(), "Squares        2 / 2     of 32400  card, LoTW, eQSL");
  const auto bands = AwardBandLines(tally);
  EXPECT_EQ(bands[0], "AWARD              40M         20M");  // longest wavelength first
  EXPECT_EQ(bands[2], "WAZ                2/0         1/1");
}

TEST_F(AwardReportTest, WhatIsStillNeededAndWhatWaitsForAConfirmation) {
  const auto needs = AwardNeedsOf(tally, &countries);
  const AwardNeeds& dxcc = needs[static_cast<std::size_t>(Award::Dxcc)];
  EXPECT_EQ(dxcc.needed, "Albania (7)");
  EXPECT_EQ(dxcc.unconfirmed, "England (223)");
  const AwardNeeds& waz = needs[static_cast<std::size_t>(Award::CqZones)];
  EXPECT_EQ(waz.neededCount, 38);
  // The 36 characters end inside "12", which shows that the list runs on in order.
  EXPECT_EQ(waz.needed.substr(0, 36), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1");
  EXPECT_EQ(waz.needed.find("14"), std::string::npos);
  // Zone 14 does not wait for a confirmation: the one from 20M is enough for the award.
  EXPECT_EQ(waz.unconfirmed, "15");
  const AwardNeeds& squares = needs[static_cast<std::size_t>(Award::GridSquares)];
  // There are 18 x 18 fields of 100 squares, 32400, less the two worked.
  EXPECT_EQ(squares.neededCount, 32398);
  EXPECT_TRUE(squares.needed.empty());  // too many to list
  const std::string page = AwardsPageText(tally, &countries);
  EXPECT_NE(page.find("  Needed: 32398 squares\n"), std::string::npos) << page;
  EXPECT_NE(page.find("WAS (US states)\n  Needed (50): AK, AL,"), std::string::npos) << page;
  // Long lists are broken after a comma into indented lines of at most 96 characters.
  const std::size_t was = page.find("WAS (US states)");
  // Cuts out the WAS section from its title up to its "Worked" line, so that other sections cannot
  // satisfy the checks below.
  const std::string wasList = page.substr(was, page.find("\n  Worked", was) - was);
  EXPECT_NE(wasList.find(",\n    "), std::string::npos) << wasList;
  for (std::size_t at = 0, end; (end = wasList.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(end - at, 96u);
}

}  // namespace
}  // namespace tolvane
