#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/Award.h"
#include "awards/RegionIndex.h"
#include "awards/RegionOutline.h"

// The land of the US states, Canadian provinces and territories and Australian states, for QSOs whose log
// gives no STATE and for drawing the state awards.
namespace tolvane {

inline constexpr const char* kStateRegionFileName = "StateRegions.txt";

// A region of a state award: the award and the index of its ADIF code (see UsStateCodes...).
struct StateKey {
  Award award = Award::UsStates;
  int key = -1;
  friend bool operator==(const StateKey&, const StateKey&) = default;
};

// The outlines of tools/make_entity_polygons.py: regions numbered 1, 2, ... and tagged with their country
// and ADIF code ("US:TX", "CA:ON", "AU:NSW").
class StateRegions {
 public:
  // False with `problem` where the text is not an outline file or a tag names no state of the awards.
  bool Parse(std::string_view text, std::string& problem);
  bool Load(const std::filesystem::path& file, std::string& problem);

  // The state whose land holds the point; nothing outside every state.
  std::optional<StateKey> StateAt(double latitude, double longitude) const;
  // The same, else the state whose outline passes within `km` of the point (a coastal town the simplified
  // coast leaves just at sea).
  std::optional<StateKey> StateNear(double latitude, double longitude, double km) const;

  struct State {
    StateKey key;
    const RegionOutline* outline;  // its rings and label, within Outlines()
  };
  // Every state, in the order of the file (by country, then code).
  const std::vector<State>& States() const { return states_; }
  // The states of one award.
  std::vector<State> StatesOf(Award award) const;
  const std::vector<RegionOutline>& Outlines() const { return outlines_; }
  bool Empty() const { return outlines_.empty(); }

 private:
  std::vector<RegionOutline> outlines_;
  std::vector<State> states_;  // states_[n - 1] is the state of region number n
  RegionIndex index_;
};

}  // namespace tolvane
