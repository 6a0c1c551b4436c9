#pragma once

#include "awards/AwardTally.h"
#include "platform/IniFile.h"

// The [Awards] section of the settings: which confirmations each award accepts.
namespace tolvane {

inline constexpr const char* kAwardsSection = "Awards";

// The accepted confirmations of each award, from its key ("DxccConfirmations=card,lotw"); an award whose key
// is missing or does not read keeps its default.
AwardRules ReadAwardRules(const IniFile& settings);

}  // namespace tolvane
