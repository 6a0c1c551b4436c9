/*
 * Corrects a check group after a click and copies ticks from one set to another, relying on the
 * click handlers that the constructor installs.
 */
#include "loginput/FilterOptions.h"

namespace tolvane {

void ApplyOffBoxRule(CheckGroup& group, int clickedIndex) {
  if (clickedIndex != 0) {
    if (group.IsSet(0)) group.SetValue(0, 0);
  } else if (group.IsSet(0)) {
    for (int i = 1; i < group.Count(); ++i) group.SetValue(i, 0);
  }
  // Reached for either kind of click: unticking OFF while no other box is ticked ends with OFF
  // ticked again.
  for (int i = 1; i < group.Count(); ++i)
    if (group.IsSet(i)) return;
  group.SetValue(0, 1);
}

void CopyFilterTicks(const FilterOptionSet& from, FilterOptionSet& to) {
  CheckGroup FilterOptionSet::*const groups[] = {&FilterOptionSet::chkBand, &FilterOptionSet::chkMode,
                                                 &FilterOptionSet::chkIOTA};
  for (const auto g : groups) {
    const CheckGroup& source = from.*g;
    CheckGroup& target = to.*g;
    // The boxes after OFF first: the group's rule then leaves OFF as the source has it.
    for (int i = 1; i < source.Count(); ++i) target.SetValue(i, source.Value(i));
    target.SetValue(0, source.Value(0));
  }
}

FilterOptionSet::FilterOptionSet() {
  for (CheckGroup* g : {&chkBand, &chkMode, &chkIOTA}) {
    g->SetValue(0, 1);
    // The handler keeps the group's address, which holds because a set cannot be copied.
    g->SetClickHandler([g](int index) { ApplyOffBoxRule(*g, index); });
  }
}

}  // namespace tolvane
