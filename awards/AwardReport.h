#pragma once

#include <string>
#include <vector>

#include "awards/AwardTally.h"
#include "loginput/CountryTable.h"

// The Awards page of the statistics window as text: each award's worked / confirmed / total with the
// confirmations it accepts, the band-by-band table, and what is still needed.
namespace tolvane {

// "WAZ 38 / 35 of 40".
std::string AwardCountText(const AwardTally& tally, Award award);

// One line an award: "WAZ        38 / 35 of 40     card, LoTW".
std::vector<std::string> AwardTotalLines(const AwardTally& tally);

// The table of worked/confirmed per band: a heading of the bands met, then one row an award.
std::vector<std::string> AwardBandLines(const AwardTally& tally);

// What an award still needs (not worked) and what is worked but not yet confirmed, as the names of its
// regions ("1, 2, 34", "AK, HI", "Albania (7)"); the squares, too many to list, as a count.
struct AwardNeeds {
  Award award = Award::Dxcc;
  int neededCount = 0, unconfirmedCount = 0;
  std::string needed, unconfirmed;
};
// `countries` names the DXCC entities (by number alone without it); the DXCC entities counted are those of
// the table.
std::vector<AwardNeeds> AwardNeedsOf(const AwardTally& tally, const CountryTable* countries);

// The whole page: the totals, the band table and the needs, with headings.
std::string AwardsPageText(const AwardTally& tally, const CountryTable* countries);

}  // namespace tolvane
