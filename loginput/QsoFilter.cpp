#include "loginput/QsoFilter.h"

#include <array>

#include "loginput/FieldTable.h"

namespace tolvane {

namespace {

// The values are a few bytes long: a plain loop beats a call to memcmp.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The criterion holds when OFF is ticked, or when the box whose caption equals `value` is ticked. `names` are
// the group's captions, in box order.
template <std::size_t N>
bool CriterionHolds(const CheckGroup& group, const std::array<std::string_view, N>& names,
                    std::string_view value) {
  if (group.IsSet(0)) return true;
  for (std::size_t i = 1; i < N; ++i)
    if (SameText(names[i], value)) return group.IsSet(static_cast<int>(i));  // the captions are distinct
  return false;
}

constexpr std::array<std::string_view, 13> kBands{"OFF", "2M",  "6M",  "10M", "12M", "15M", "17M",
                                                  "20M", "30M", "40M", "60M", "80M", "160M"};
constexpr std::array<std::string_view, 4> kModeClasses{"OFF", "Phone", "CW", "Digital"};
constexpr std::array<std::string_view, 8> kContinents{"OFF", "AF", "AN", "AS", "EU", "NA", "OC", "SA"};

}  // namespace

std::string_view ModeClass(std::string_view mode) {
  if (SameText(mode, "SSB")) return "Phone";
  if (SameText(mode, "CW")) return "CW";
  return "Digital";
}

bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set) {
  return CriterionHolds(set.chkBand, kBands, TrimBlanks(band)) &&
         CriterionHolds(set.chkMode, kModeClasses, ModeClass(TrimBlanks(mode))) &&
         CriterionHolds(set.chkIOTA, kContinents, TrimBlanks(iota).substr(0, 2));
}

char ClassifyQso(std::string_view call, std::string_view qsl, std::string_view eqsl, std::string_view lotw) {
  if (TrimBlanks(call).ends_with('=')) return kClassHeard;
  if (SameText(TrimBlanks(qsl), "Y") || SameText(TrimBlanks(eqsl), "Y") || SameText(TrimBlanks(lotw), "Y"))
    return kClassConfirmed;
  return kClassWorked;
}

}  // namespace tolvane
