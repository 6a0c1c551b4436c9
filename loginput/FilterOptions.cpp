/*
 * Orders the band boxes for display and keeps OFF exclusive in each check box group. The
 * constructor ticks OFF, then installs the rule as each group's click handler. Copying ticks
 * writes box values through the same groups, so its order has to suit that rule.
 */
#include "loginput/FilterOptions.h"

#include <algorithm>

namespace tolvane {

const std::vector<int>& BandDisplayOrder() {
  static const std::vector<int> order = [] {
    // Wavelengths in millimetres; submm stands below every other band.
    const auto millimetres = [](const std::string& caption) {
      // This caption has no digits, so std::stod would throw on it.
      if (caption == "SUBMM") return 0.5;
      const std::size_t unit = caption.find_first_not_of("0123456789.");
      const double number = std::stod(caption.substr(0, unit));
      const std::string u = caption.substr(unit);
      // "1.25CM" gives 12.5, which sorts between "6MM" at 6 and "3CM" at 30.
      return number * (u == "MM" ? 1.0 : u == "CM" ? 10.0 : 1000.0);
    };
    const auto& captions = BandCaptions();
    std::vector<int> boxes;
    for (int i = 1; i < static_cast<int>(captions.size()); ++i) boxes.push_back(i);
    std::sort(boxes.begin(), boxes.end(), [&](int a, int b) {
      return millimetres(captions[static_cast<std::size_t>(a)]) <
             millimetres(captions[static_cast<std::size_t>(b)]);
    });
    // OFF has no wavelength, so it skips the sort and goes in front.
    boxes.insert(boxes.begin(), 0);
    return boxes;
  }();
  return order;
}

void ApplyOffBoxRule(CheckGroup& group, int clickedIndex) {
  if (clickedIndex != 0) {
    if (group.IsSet(0)) group.SetValue(0, 0);
  } else if (group.IsSet(0)) {
    for (int i = 1; i < group.Count(); ++i) group.SetValue(i, 0);
  }
  // Unticking the last other box, or OFF itself with none ticked, ends with OFF ticked.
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
    // The handler keeps a pointer to a member, which stays valid because the set cannot be copied.
    g->SetClickHandler([g](int index) { ApplyOffBoxRule(*g, index); });
  }
}

}  // namespace tolvane
