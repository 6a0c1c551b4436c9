/*
 * Holds the fixed data of the awards as constant tables and turns confirmation bits into text and
 * back. The functions that return codes hand out spans over these static arrays, so a caller may
 * keep them for the whole run. Text from ConfirmationsText parses back to the same bits, since
 * ParseConfirmations ignores case and splits at commas and blanks; only zero bits, an empty text,
 * do not come back.
 */
#include "awards/Award.h"

namespace tolvane {
namespace {

constexpr unsigned kCardLotw = kCardConfirmation | kLotwConfirmation;
constexpr unsigned kAll = kCardConfirmation | kLotwConfirmation | kEqslConfirmation;

// The order is part of the data: a code's index is its key, "AK" 0 and "WY" 49. A code added or
// moved shifts the keys behind it, and the length must match the `keys` number in kInfo.
constexpr std::string_view kUsStates[] = {
    "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN", "KS", "KY",
    "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY",
    "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};
constexpr std::string_view kCanadianRegions[] = {"AB", "BC", "MB", "NB", "NL", "NS", "NT",
                                                 "NU", "ON", "PE", "QC", "SK", "YT"};
// "NT" is key 2 here but key 6 among the Canadian regions, so a key means nothing without its
// award.
constexpr std::string_view kAustralianStates[] = {"ACT", "NSW", "NT", "QLD", "SA", "TAS", "VIC", "WA"};
constexpr std::string_view kWac[] = {"AF", "AS", "EU", "NA", "OC", "SA"};

// Award programmes accept LoTW and cards for DXCC and the zones, and eQSL as well for grids and states.
const AwardInfo kInfo[kAwardCount] = {
    {Award::Dxcc, "DXCC", "DXCC entities", "dxcc", "DxccConfirmations", 1000, kCardLotw},
    {Award::CqZones, "WAZ", "CQ zones", "cq", "CqZoneConfirmations", 41, kCardLotw},
    {Award::ItuZones, "ITU", "ITU zones", "itu", "ItuZoneConfirmations", 91, kCardLotw},
    {Award::Continents, "WAC", "continents", "continents", "ContinentConfirmations", 6, kCardLotw},
    {Award::UsStates, "WAS", "US states", "states", "StateConfirmations", 50, kAll},
    {Award::CanadianRegions, "Canada", "Canadian provinces and territories", "states", "StateConfirmations",
     13, kAll},
    {Award::AustralianStates, "Australia", "Australian states and territories", "states",
     "StateConfirmations", 8, kAll},
    {Award::GridFields, "Fields", "Maidenhead fields", "fields", "GridConfirmations", 324, kAll},
    {Award::GridSquares, "Squares", "Maidenhead squares", "squares", "GridConfirmations", 32400, kAll},
};

// Changes ASCII letters only, whatever the locale.
std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// The row is picked by position alone, with no check of the range, so kInfo must list the awards
// in enum order: Award::UsStates is 4 and takes the fifth row.
const AwardInfo& InfoOf(Award award) {
  return kInfo[static_cast<std::size_t>(award)];
}

// Collects one bit per word, so "card,lotw" gives 1 | 2 = 3 and a repeated word changes nothing.
// One unknown word refuses the whole value.
std::optional<unsigned> ParseConfirmations(std::string_view text) {
  unsigned bits = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of(", \t", at);
    const std::string word =
        Lower(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? text.size() : end + 1;
    // Two separators in a row, as in "card, lotw", leave an empty word between them.
    if (word.empty()) continue;
    if (word == "card")
      bits |= kCardConfirmation;
    else if (word == "lotw")
      bits |= kLotwConfirmation;
    else if (word == "eqsl")
      bits |= kEqslConfirmation;
    else
      return std::nullopt;
  }
  if (bits == 0) return std::nullopt;
  return bits;
}

// Bits 5 give "card, eQSL".
std::string ConfirmationsText(unsigned confirmations) {
  std::string text;
  auto add = [&](unsigned bit, const char* name) {
    if (!(confirmations & bit)) return;
    if (!text.empty()) text += ", ";
    text += name;
  };
  add(kCardConfirmation, "card");
  add(kLotwConfirmation, "LoTW");
  add(kEqslConfirmation, "eQSL");
  return text;
}

std::span<const std::string_view> UsStateCodes() {
  return kUsStates;
}
std::span<const std::string_view> CanadianRegionCodes() {
  return kCanadianRegions;
}
std::span<const std::string_view> AustralianStateCodes() {
  return kAustralianStates;
}
std::span<const std::string_view> WacContinents() {
  return kWac;
}

}  // namespace tolvane
