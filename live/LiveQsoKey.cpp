/*
 * Reduces a received record to a tab-separated text key and remembers the keys, to tell a repeated
 * QSO from a new one. FirstTime builds the key, looks it up and stores it if new, and Trim then
 * forgets the oldest beyond the limit. Because the set only views the queue's strings, a key
 * enters the queue first and leaves the set first.
 */
#include "live/LiveQsoKey.h"

#include "live/BandOfFrequency.h"
#include "loginput/AdifReader.h"
#include "loginput/FieldTable.h"
#include "platform/DecimalText.h"

namespace tolvane {

namespace {

// Positions in the SetNames list below, counted from 1; both must keep the same order.
enum Field { kCall = 1, kBand, kFreq, kMode, kSubmode, kDate, kTime };

// The closing tab keeps the place of an empty value, so later fields do not shift.
void AppendUpper(std::string& key, std::string_view value) {
  for (char c : TrimBlanks(value)) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  key += '\t';
}

}  // namespace

std::string LiveQsoKey(std::string_view recordText) {
  static thread_local FieldTable table = [] {
    FieldTable t;
    t.SetNames({"CALL", "BAND", "FREQ", "MODE", "SUBMODE", "QSO_DATE", "TIME_ON"});
    return t;
  }();
  ParseRecord(recordText, table);
  std::string key;
  AppendUpper(key, table.FieldValue(kCall));
  std::string_view band = TrimBlanks(table.FieldValue(kBand));
  if (band.empty()) {
    const std::string_view freq = TrimBlanks(table.FieldValue(kFreq));
    const auto mhz = ReadLeadingDecimal(freq, {.exponent = true, .plusSign = false});
    if (mhz && !mhz->outOfRange) band = BandOfFrequency(mhz->value);
  }
  AppendUpper(key, band);
  const std::string_view submode = TrimBlanks(table.FieldValue(kSubmode));
  AppendUpper(key, submode.empty() ? table.FieldValue(kMode) : submode);
  AppendUpper(key, table.FieldValue(kDate));
  std::string_view time = TrimBlanks(table.FieldValue(kTime));
  key += time;
  // "1234" and "123400" both end the key as 123400.
  if (time.size() == 4) key += "00";
  return key;
}

bool LiveDuplicateFilter::FirstTime(std::string_view recordText) {
  std::string key = LiveQsoKey(recordText);
  if (seen_.count(key)) return false;
  order_.push_back(std::move(key));
  seen_.insert(order_.back());
  Trim();
  return true;
}

void LiveDuplicateFilter::Clear() {
  seen_.clear();
  order_.clear();
}

void LiveDuplicateFilter::SetLimit(std::size_t limit) {
  // With 0, Trim would drop each key just added, and every repeat would pass as new.
  limit_ = limit == 0 ? 1 : limit;
  Trim();
}

void LiveDuplicateFilter::Trim() {
  while (order_.size() > limit_) {
    seen_.erase(order_.front());
    order_.pop_front();
  }
}

}  // namespace tolvane
