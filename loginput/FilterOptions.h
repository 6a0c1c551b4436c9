#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace tolvane {

// The band boxes by index, which is the number of the settings key (Band7 is 20M). Boxes 1 to 12 are the
// twelve bands of old settings files and keep their numbers; the other bands of the ADIF enumeration follow
// from 13, so an old file keeps its meaning and a file written now still reads in an older build.
inline const std::vector<std::string>& BandCaptions() {
  static const std::vector<std::string> v{
      "OFF",  "2M",    "6M",   "10M",    "12M", "15M", "17M",   "20M",   "30M",  "40M",  "60M",  "80M",
      "160M", "2190M", "630M", "560M",   "8M",  "5M",  "4M",    "1.25M", "70CM", "33CM", "23CM", "13CM",
      "9CM",  "6CM",   "3CM",  "1.25CM", "6MM", "4MM", "2.5MM", "2MM",   "1MM",  "SUBMM"};
  return v;
}
// Band0 to Band12: the keys every settings file has. The later ones are written once a box was ticked.
inline constexpr int kClassicBandBoxes = 13;
// Whether saving a group writes the key of box `index`: the classic boxes always, a later band only when it
// is ticked or its key is in the file already (so that unticking it is stored), so a settings file of a
// user who never ticks a new band stays as it was.
inline bool StoresBoxKey(int index, int value, bool keyInFile) {
  return index < kClassicBandBoxes || value != 0 || keyInFile;
}
// The band boxes in the order the dialogs show them: OFF, then from the shortest wavelength to the longest,
// the order of the twelve classic boxes.
const std::vector<int>& BandDisplayOrder();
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
