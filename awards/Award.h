#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The awards Tolvane counts and draws, and which confirmations each accepts.
namespace tolvane {

enum class Award {
  Dxcc,
  CqZones,
  ItuZones,
  Continents,
  UsStates,
  CanadianRegions,
  AustralianStates,
  GridFields,
  GridSquares
};
inline constexpr std::size_t kAwardCount = 9;
inline constexpr std::array<Award, kAwardCount> kAllAwards{
    Award::Dxcc,       Award::CqZones,         Award::ItuZones,         Award::Continents,
    Award::UsStates,   Award::CanadianRegions, Award::AustralianStates, Award::GridFields,
    Award::GridSquares};

// The confirmations an award may accept, as bits.
enum Confirmation : unsigned { kCardConfirmation = 1, kLotwConfirmation = 2, kEqslConfirmation = 4 };

struct AwardInfo {
  Award award;
  const char* title;        // "WAZ": the row of the tables
  const char* what;         // "CQ zones"
  const char* layer;        // tolvane-cli --award name of the layer it is drawn on
  const char* settingsKey;  // [Awards] key of the confirmations it accepts
  int keys;                 // size of its key space (see AwardCredit); the count it can reach is Total()
  unsigned defaultConfirmations;
};
const AwardInfo& InfoOf(Award award);

// The confirmations an award accepts, from a settings value such as "card,lotw" (names in any case,
// separated by commas and blanks); nothing when the value names something else or nothing.
std::optional<unsigned> ParseConfirmations(std::string_view text);
// "card, LoTW, eQSL" (those accepted, in that order).
std::string ConfirmationsText(unsigned confirmations);

// The regions of the three state awards: the ADIF STATE codes, in order; a code's index is its key.
std::span<const std::string_view> UsStateCodes();
std::span<const std::string_view> CanadianRegionCodes();
std::span<const std::string_view> AustralianStateCodes();

// The ADIF entity numbers of the state awards: the USA with Alaska and Hawaii, Canada, Australia.
inline constexpr int kUsaDxcc = 291, kAlaskaDxcc = 6, kHawaiiDxcc = 110, kCanadaDxcc = 1,
                     kAustraliaDxcc = 150;

// The continents of WAC, in order: a continent's index is its key. Antarctica ("AN") counts for none.
std::span<const std::string_view> WacContinents();

}  // namespace tolvane
