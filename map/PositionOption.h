#pragma once

#include "loginput/PositionResolver.h"
#include "loginput/PositionSources.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"

// The position-fields option of each map and of the Google export: the key Positions of the option set's
// section, "logger32", "standard" or "country". A missing key (every settings file until the user first
// changes the option) or any other value is the Logger32 fields.
namespace tolvane {

inline constexpr const char* kPositionsKey = "Positions";

PositionFields SelectedPositionFields(const OptionGroup& positions);
void ReadPositionsOption(const IniFile& settings, const char* section, OptionGroup& positions);
// Writes the key only when the selection differs from what the section holds, so that choosing nothing new
// never adds it.
void WritePositionsOption(IniFile& settings, const char* section, const OptionGroup& positions);

}  // namespace tolvane
