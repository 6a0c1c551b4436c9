#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "awards/AwardCredit.h"

// What a log has worked and confirmed of each award, in all and band by band.
namespace tolvane {

// Which confirmations each award accepts.
struct AwardRules {
  std::array<unsigned, kAwardCount> accepted;
  AwardRules() {
    for (Award a : kAllAwards) accepted[static_cast<std::size_t>(a)] = InfoOf(a).defaultConfirmations;
  }
  unsigned Of(Award award) const { return accepted[static_cast<std::size_t>(award)]; }
};

enum class AwardStatus : std::uint8_t { Needed = 0, Worked = 1, Confirmed = 2 };

class AwardTally {
 public:
  explicit AwardTally(AwardRules rules = {}, int dxccTotal = 340);

  // Counts one QSO of a band ("20M": the band's text, any case).
  void Add(const AwardCredit& credit, std::string_view band);

  AwardStatus StatusOf(Award award, int key) const;
  int Worked(Award award) const;
  int Confirmed(Award award) const;
  // The count an award can reach: its zones, states, continents, squares, or the entities of the table.
  int Total(Award award) const;
  // The bands met, in the order of the ADIF band list (wavelength, longest first); unknown bands last.
  std::vector<std::string> Bands() const;
  int Worked(Award award, const std::string& band) const;
  int Confirmed(Award award, const std::string& band) const;
  // QSOs whose log field said another region than their position, per award.
  long long Disagreements(Award award) const { return disagreements_[static_cast<std::size_t>(award)]; }
  long long QsoCount() const { return qsos_; }
  const AwardRules& Rules() const { return rules_; }

 private:
  using Statuses = std::array<std::vector<AwardStatus>, kAwardCount>;
  static void Mark(Statuses& statuses, Award award, int key, bool confirmed);
  Statuses MakeStatuses() const;
  static int Count(const Statuses& s, Award award, AwardStatus atLeast);

  AwardRules rules_;
  int dxccTotal_;
  Statuses all_;
  std::map<std::string, Statuses> byBand_;
  std::array<long long, kAwardCount> disagreements_{};
  long long qsos_ = 0;
};

// The ADIF bands, longest wavelength first, upper case ("2190M" ... "SUBMM").
std::span<const std::string_view> AdifBandOrder();

}  // namespace tolvane
