#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace tolvane {

// What makes two received QSOs the same one: the call, the band, the mode and the start time, from the
// record's CALL, BAND (else the band of FREQ), SUBMODE (else MODE), QSO_DATE and TIME_ON. Letters compare
// without regard to case, blanks around the values are ignored, and a start time of four digits means
// second 00. The sub-mode comes first because the FT8 programs log FT4 as MODE MFSK, SUBMODE FT4 in their
// ADIF and as mode FT4 in their field message, and send both for every QSO.
std::string LiveQsoKey(std::string_view recordText);

// The QSOs received so far, by key.
class LiveDuplicateFilter {
 public:
  // True the first time a key is seen.
  bool FirstTime(std::string_view recordText) { return seen_.insert(LiveQsoKey(recordText)).second; }
  void Clear() { seen_.clear(); }

 private:
  std::unordered_set<std::string> seen_;
};

}  // namespace tolvane
