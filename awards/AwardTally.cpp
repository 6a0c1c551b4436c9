/*
 * Keeps one status per region key of each award, once for the whole log and once more for each
 * band met. Add decides award by award whether the credit's confirmations count and raises the
 * statuses through Mark; the counts are worked out from those statuses when asked for. A status
 * never falls, so the order in which QSOs are added does not change the counts. Band names pass
 * through UpperBand both when stored and when looked up, and the two must stay in step.
 */
#include "awards/AwardTally.h"

#include <algorithm>

namespace tolvane {
namespace {

constexpr std::string_view kBands[] = {
    "2190M", "630M", "560M", "160M", "80M",    "60M", "40M", "30M",   "20M",  "17M",  "15M",
    "12M",   "10M",  "8M",   "6M",   "5M",     "4M",  "2M",  "1.25M", "70CM", "33CM", "23CM",
    "13CM",  "9CM",  "6CM",  "3CM",  "1.25CM", "6MM", "4MM", "2.5MM", "2MM",  "1MM",  "SUBMM"};

std::string UpperBand(std::string_view band) {
  std::string s(band);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// An unknown band ranks 33, one past the last entry, and so sorts after the known ones. The
// comparison is exact, so the name must already be in upper case.
std::size_t BandRank(const std::string& band) {
  const auto it = std::find(std::begin(kBands), std::end(kBands), band);
  return static_cast<std::size_t>(it - std::begin(kBands));
}

}  // namespace

std::span<const std::string_view> AdifBandOrder() {
  return kBands;
}

AwardTally::AwardTally(AwardRules rules, int dxccTotal)
    : rules_(rules), dxccTotal_(dxccTotal), all_(MakeStatuses()) {}

AwardTally::Statuses AwardTally::MakeStatuses() const {
  Statuses s;
  for (Award a : kAllAwards)
    s[static_cast<std::size_t>(a)].assign(static_cast<std::size_t>(InfoOf(a).keys), AwardStatus::Needed);
  return s;
}

// A key outside the award's list is dropped. The comparison relies on the enum's order: an
// unconfirmed QSO after a confirmed one leaves the key Confirmed.
void AwardTally::Mark(Statuses& statuses, Award award, int key, bool confirmed) {
  auto& list = statuses[static_cast<std::size_t>(award)];
  if (key < 0 || static_cast<std::size_t>(key) >= list.size()) return;
  AwardStatus& status = list[static_cast<std::size_t>(key)];
  const AwardStatus now = confirmed ? AwardStatus::Confirmed : AwardStatus::Worked;
  if (now > status) status = now;
}

void AwardTally::Add(const AwardCredit& credit, std::string_view band) {
  ++qsos_;
  Statuses* perBand = nullptr;
  // A QSO without a band still counts in the overall statuses, but in no band.
  if (!band.empty()) {
    auto [it, added] = byBand_.try_emplace(UpperBand(band));
    // A new entry holds empty lists, in which Mark would drop every key as out of range, so they
    // are sized first.
    if (added) it->second = MakeStatuses();
    perBand = &it->second;
  }
  for (Award a : kAllAwards) {
    const std::size_t i = static_cast<std::size_t>(a);
    if (credit.disagreements & (1u << i)) ++disagreements_[i];
    // One confirmation in common with the accepted ones is enough.
    const bool confirmed = (credit.confirmations & rules_.Of(a)) != 0;
    auto mark = [&](int key) {
      Mark(all_, a, key, confirmed);
      if (perBand) Mark(*perBand, a, key, confirmed);
    };
    if (a == Award::GridSquares) {
      for (int k = 0; k < credit.squareCount; ++k) mark(credit.squares[static_cast<std::size_t>(k)]);
    } else if (a == Award::GridFields) {
      // Dropping the last two digits of a square's number gives its field: square 1234 lies in
      // field 12. Squares of one field mark the same key again, which changes nothing.
      for (int k = 0; k < credit.squareCount; ++k) mark(credit.squares[static_cast<std::size_t>(k)] / 100);
    } else {
      mark(credit.key[i]);
    }
  }
}

AwardStatus AwardTally::StatusOf(Award award, int key) const {
  const auto& list = all_[static_cast<std::size_t>(award)];
  if (key < 0 || static_cast<std::size_t>(key) >= list.size()) return AwardStatus::Needed;
  return list[static_cast<std::size_t>(key)];
}

// Counts by threshold, so a confirmed key is also counted as worked.
int AwardTally::Count(const Statuses& s, Award award, AwardStatus atLeast) {
  const auto& list = s[static_cast<std::size_t>(award)];
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [&](AwardStatus x) { return x >= atLeast; }));
}

int AwardTally::Worked(Award award) const {
  return Count(all_, award, AwardStatus::Worked);
}
int AwardTally::Confirmed(Award award) const {
  return Count(all_, award, AwardStatus::Confirmed);
}

int AwardTally::Worked(Award award, const std::string& band) const {
  const auto it = byBand_.find(UpperBand(band));
  return it == byBand_.end() ? 0 : Count(it->second, award, AwardStatus::Worked);
}
int AwardTally::Confirmed(Award award, const std::string& band) const {
  const auto it = byBand_.find(UpperBand(band));
  return it == byBand_.end() ? 0 : Count(it->second, award, AwardStatus::Confirmed);
}

int AwardTally::Total(Award award) const {
  if (award == Award::Dxcc) return dxccTotal_;
  if (award == Award::CqZones) return 40;
  if (award == Award::ItuZones) return 90;
  return InfoOf(award).keys;
}

std::vector<std::string> AwardTally::Bands() const {
  std::vector<std::string> bands;
  for (const auto& [band, statuses] : byBand_) bands.push_back(band);
  // The map yields the bands in text order, and the stable sort keeps that order among unknown
  // bands, which share one rank.
  std::stable_sort(bands.begin(), bands.end(),
                   [](const std::string& a, const std::string& b) { return BandRank(a) < BandRank(b); });
  return bands;
}

}  // namespace tolvane
