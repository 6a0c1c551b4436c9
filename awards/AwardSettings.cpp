/*
 * Starts from the default rules and replaces an award's confirmations only when ParseConfirmations
 * yields a value for its settings text.
 */
#include "awards/AwardSettings.h"

namespace tolvane {

AwardRules ReadAwardRules(const IniFile& settings) {
  AwardRules rules;
  for (Award a : kAllAwards)
    if (const auto accepted =
            ParseConfirmations(settings.ReadIniString(kAwardsSection, InfoOf(a).settingsKey, "")))
      rules.accepted[static_cast<std::size_t>(a)] = *accepted;
  return rules;
}

}  // namespace tolvane
