#pragma once

#include <cstddef>
#include <deque>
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

// The QSOs received so far, by key; at most `limit` of them: beyond it, the oldest is forgotten first.
class LiveDuplicateFilter {
 public:
  explicit LiveDuplicateFilter(std::size_t limit = 1000000) : limit_(limit) {}
  // True the first time a key is seen (or the first time since it was forgotten).
  bool FirstTime(std::string_view recordText);
  void Clear();
  void SetLimit(std::size_t limit);
  std::size_t Size() const { return order_.size(); }

 private:
  void Trim();

  std::size_t limit_;
  std::deque<std::string> order_;              // the keys, oldest first; the set views them
  std::unordered_set<std::string_view> seen_;  // a deque's elements stay where they are
};

}  // namespace tolvane
