#pragma once

#include <optional>

#include "loginput/PositionResolver.h"
#include "loginput/PositionSources.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"

// "Positions from": one setting for the whole program (both maps, the Google export, the live map), the key
// Positions of [Globals], "logger32", "standard" or "country". A missing key, or any other value, is the
// standard fields: the Logger32 fields first, then LAT/LON, grid squares and VUCC grids.
namespace tolvane {

inline constexpr const char* kPositionsSection = "Globals";
inline constexpr const char* kPositionsKey = "Positions";
inline constexpr PositionFields kDefaultPositionFields = PositionFields::Standard;

// The option buttons, in the order of PositionFields; the standard fields until the settings are read.
class PositionsFromOption : public OptionGroup {
 public:
  PositionsFromOption();
};

PositionFields SelectedPositionFields(const OptionGroup& positions);
void SelectPositionFields(OptionGroup& positions, PositionFields fields);

// What the settings file holds (the default where it holds nothing readable).
PositionFields StoredPositionFields(const IniFile& settings);
void ReadPositionsOption(const IniFile& settings, OptionGroup& positions);
// Writes the key only when the selection differs from what the file gives, so that choosing nothing new
// never adds it.
void WritePositionsOption(IniFile& settings, const OptionGroup& positions);

// Each map and the Google export had a Positions key of their own ([GCMapOptions], [MCMapOptions],
// [GoogleMapOptions]). While [Globals] has none, what they held: an explicit "logger32" in any of them is
// kept, else the widest choice among them; nothing when none has the key.
std::optional<PositionFields> PositionFieldsOfOldKeys(const IniFile& settings);
// Writes that into the new key once, when the new key is missing and an old one is there; returns what the
// setting then is.
PositionFields TakeOverOldPositionsKeys(IniFile& settings);

}  // namespace tolvane
