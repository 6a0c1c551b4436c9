/*
 * Ties tagged outlines to the states of the awards and answers which state holds a point. Parse
 * checks the whole text in local variables, then stores the outlines, one state per outline and an
 * index over them. The index numbers regions by position from 1, so a lookup result n belongs to
 * states_[n - 1] and 0 means no state.
 */
#include "awards/StateRegions.h"

#include <numeric>

namespace tolvane {
namespace {

constexpr double kKilometresPerDegree = 111.2;

// "US:TX" and the like: the award and the index of the code.
std::optional<StateKey> KeyOfTag(std::string_view tag) {
  // "US:TX" splits into "US" and "TX", and the key is the place of "TX" in the list of codes. The
  // comparison is exact, so "US:tx" names nothing.
  const std::size_t colon = tag.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view country = tag.substr(0, colon), code = tag.substr(colon + 1);
  Award award;
  std::span<const std::string_view> codes;
  if (country == "US") {
    award = Award::UsStates;
    codes = UsStateCodes();
  } else if (country == "CA") {
    award = Award::CanadianRegions;
    codes = CanadianRegionCodes();
  } else if (country == "AU") {
    award = Award::AustralianStates;
    codes = AustralianStateCodes();
  } else {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return StateKey{award, static_cast<int>(i)};
  return std::nullopt;
}

}  // namespace

bool StateRegions::Parse(std::string_view text, std::string& problem) {
  // The old content goes first, so a text that fails leaves the object empty.
  outlines_.clear();
  states_.clear();
  index_ = RegionIndex();
  std::vector<RegionOutline> outlines;
  std::vector<std::string> tags;
  if (!ParseRegionOutlines(text, outlines, problem, &tags)) return false;
  std::vector<State> states;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const auto key = KeyOfTag(tags[i]);
    const std::string region = "region " + std::to_string(outlines[i].Number);
    if (!key) {
      problem = region + ": \"" + tags[i] + "\" is no state of the awards";
      return false;
    }
    for (const State& s : states)
      if (s.key == *key) {
        problem = region + ": " + tags[i] + " a second time";
        return false;
      }
    states.push_back({*key, nullptr});
  }
  outlines_ = std::move(outlines);
  // The pointers are taken from the stored outlines and hold until outlines_ changes.
  for (std::size_t i = 0; i < states.size(); ++i) states[i].outline = &outlines_[i];
  states_ = std::move(states);
  // Positions replace the numbers of the file, so states_ can be subscripted even if those have
  // gaps.
  std::vector<int> numbers(outlines_.size());
  std::iota(numbers.begin(), numbers.end(), 1);
  index_ = RegionIndex(outlines_, numbers);
  return true;
}

bool StateRegions::Load(const std::filesystem::path& file, std::string& problem) {
  // If the file cannot be read, Parse does not run and the earlier states stay.
  return ParseOutlineFile(file, problem,
                          [this](std::string_view text, std::string& why) { return Parse(text, why); });
}

std::optional<StateKey> StateRegions::StateAt(double latitude, double longitude) const {
  const int n = index_.RegionAt(latitude, longitude);
  if (n <= 0) return std::nullopt;
  return states_[static_cast<std::size_t>(n - 1)].key;
}

std::optional<StateKey> StateRegions::StateNear(double latitude, double longitude, double km) const {
  // The index measures in degrees of latitude: 11.12 km becomes 0.1 degrees.
  const int n = index_.RegionAtOrWithin(latitude, longitude, km / kKilometresPerDegree);
  if (n <= 0) return std::nullopt;
  return states_[static_cast<std::size_t>(n - 1)].key;
}

std::vector<StateRegions::State> StateRegions::StatesOf(Award award) const {
  // The copies still point into outlines_, so they must not outlive it or the next Parse.
  std::vector<State> of;
  for (const State& s : states_)
    if (s.key.award == award) of.push_back(s);
  return of;
}

}  // namespace tolvane
