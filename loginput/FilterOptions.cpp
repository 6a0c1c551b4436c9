#include "loginput/FilterOptions.h"

namespace tolvane {

void ApplyOffBoxRule(CheckGroup& group, int clickedIndex) {
  if (clickedIndex != 0) {
    if (group.IsSet(0)) group.SetValue(0, 0);
  } else if (group.IsSet(0)) {
    for (int i = 1; i < group.Count(); ++i) group.SetValue(i, 0);
  }
  for (int i = 1; i < group.Count(); ++i)
    if (group.IsSet(i)) return;
  group.SetValue(0, 1);
}

FilterOptionSet::FilterOptionSet() {
  for (CheckGroup* g : {&chkBand, &chkMode, &chkIOTA}) {
    g->SetValue(0, 1);
    g->SetClickHandler([g](int index) { ApplyOffBoxRule(*g, index); });
  }
}

}  // namespace tolvane
