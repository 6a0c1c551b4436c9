/*
 * Translates between an option group's selected index and the position-fields name kept in a
 * settings section; reading and writing both go through PositionFieldsFromName.
 */
#include "map/PositionOption.h"

namespace tolvane {

PositionFields SelectedPositionFields(const OptionGroup& positions) {
  switch (positions.Selected()) {
    case 1:
      return PositionFields::Standard;
    case 2:
      return PositionFields::StandardAndCountry;
    default:
      return PositionFields::Logger32;
  }
}

void ReadPositionsOption(const IniFile& settings, const char* section, OptionGroup& positions) {
  positions.Select(
      static_cast<int>(PositionFieldsFromName(settings.ReadIniString(section, kPositionsKey, ""))));
}

void WritePositionsOption(IniFile& settings, const char* section, const OptionGroup& positions) {
  const PositionFields chosen = SelectedPositionFields(positions);
  // A negative selection would come out of SelectedPositionFields as Logger32 and replace a stored
  // "standard" or "country", so it returns before the write.
  if (positions.Selected() < 0 ||
      PositionFieldsFromName(settings.ReadIniString(section, kPositionsKey, "")) == chosen)
    return;
  settings.WriteIniString(section, kPositionsKey, std::string(PositionFieldsName(chosen)));
}

}  // namespace tolvane
