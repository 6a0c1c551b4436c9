#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace tolvane {

inline const std::vector<std::string>& BandCaptions() {
  static const std::vector<std::string> v{"OFF", "2M",  "6M",  "10M", "12M", "15M", "17M",
                                          "20M", "30M", "40M", "60M", "80M", "160M"};
  return v;
}
inline const std::vector<std::string>& ModeCaptions() {
  static const std::vector<std::string> v{"OFF", "Phone", "CW", "Digital"};
  return v;
}
inline const std::vector<std::string>& IotaCaptions() {
  static const std::vector<std::string> v{"OFF", "AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  return v;
}

// One filter option set: the band, mode-class and IOTA-continent check boxes of an options dialog. Box 0 of
// each group is OFF. The click handler keeps each group's rule, whoever changes a box: OFF is ticked exactly
// when no other box of its group is ticked. A new set has only the OFF boxes ticked.
class FilterOptionSet {
 public:
  FilterOptionSet();
  FilterOptionSet(const FilterOptionSet&) = delete;
  FilterOptionSet& operator=(const FilterOptionSet&) = delete;

  CheckGroup chkBand{"chkBand", BandCaptions()};
  CheckGroup chkMode{"chkMode", ModeCaptions()};
  CheckGroup chkIOTA{"chkIOTA", IotaCaptions()};
};

// The OFF rule as a click handler of one group.
void ApplyOffBoxRule(CheckGroup& group, int clickedIndex);

// Gives `to` the ticks of `from`. A log pass works on such a copy: the options dialogs stay open and
// clickable while it runs, and one pass must apply one rule from its first record to its last.
void CopyFilterTicks(const FilterOptionSet& from, FilterOptionSet& to);

}  // namespace tolvane
