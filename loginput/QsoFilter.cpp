#include "loginput/QsoFilter.h"

#include "loginput/FieldTable.h"

namespace tolvane {

namespace {

// The criterion holds when OFF is ticked, or when a ticked box's caption equals `value`.
bool CriterionHolds(const CheckGroup& group, std::string_view value) {
  if (group.IsSet(0)) return true;
  for (int i = 1; i < group.Count(); ++i)
    if (group.IsSet(i) && group.Caption(i) == value) return true;
  return false;
}

}  // namespace

std::string_view ModeClass(std::string_view mode) {
  if (mode == "SSB") return "Phone";
  if (mode == "CW") return "CW";
  return "Digital";
}

bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set) {
  return CriterionHolds(set.chkBand, TrimBlanks(band)) &&
         CriterionHolds(set.chkMode, ModeClass(TrimBlanks(mode))) &&
         CriterionHolds(set.chkIOTA, TrimBlanks(iota).substr(0, 2));
}

char ClassifyQso(std::string_view call, std::string_view qsl, std::string_view eqsl, std::string_view lotw) {
  if (TrimBlanks(call).ends_with('=')) return kClassHeard;
  if (TrimBlanks(qsl) == "Y" || TrimBlanks(eqsl) == "Y" || TrimBlanks(lotw) == "Y") return kClassConfirmed;
  return kClassWorked;
}

}  // namespace tolvane
