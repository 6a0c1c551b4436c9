/*
 * Keeps three option buttons and one settings key in step. Reading goes from the key's text to a
 * PositionFields value and on to a button index; writing goes the other way and leaves the key
 * alone when nothing has changed. ReadPositionsOption looks at the new key only, so a choice held
 * in the older sections reaches the buttons only after TakeOverOldPositionsKeys has run.
 */
#include "map/PositionOption.h"

#include <string>

namespace tolvane {

namespace {

constexpr const char* kOldSections[] = {"GCMapOptions", "MCMapOptions", "GoogleMapOptions"};

}  // namespace

PositionsFromOption::PositionsFromOption()
    : OptionGroup({"optPositions0", "optPositions1", "optPositions2"},
                  {"Logger32 fields only", "Standard fields", "Standard fields and country"}) {
  SelectPositionFields(*this, kDefaultPositionFields);
}

PositionFields SelectedPositionFields(const OptionGroup& positions) {
  // Index 1 and the negative index of a group without a selection both come out as Standard, so a
  // caller that must tell them apart has to test Selected() itself.
  switch (positions.Selected()) {
    case 0:
      return PositionFields::Logger32;
    case 2:
      return PositionFields::StandardAndCountry;
    default:
      return PositionFields::Standard;
  }
}

void SelectPositionFields(OptionGroup& positions, PositionFields fields) {
  // The cast makes the enumerator's number the button's index, so the enumeration, the button
  // texts and the switch above must keep one order.
  positions.Select(static_cast<int>(fields));
}

PositionFields StoredPositionFields(const IniFile& settings) {
  const std::string value = settings.ReadIniString(kPositionsSection, kPositionsKey, "");
  return ParsePositionFieldsName(TrimBlanks(value)).value_or(kDefaultPositionFields);
}

void ReadPositionsOption(const IniFile& settings, OptionGroup& positions) {
  SelectPositionFields(positions, StoredPositionFields(settings));
}

void WritePositionsOption(IniFile& settings, const OptionGroup& positions) {
  const PositionFields chosen = SelectedPositionFields(positions);
  const bool stored = !settings.ReadIniString(kPositionsSection, kPositionsKey, "").empty();
  // Without the test for a negative index, a group with nothing selected would count as Standard
  // and overwrite a stored "country".
  if (positions.Selected() < 0 || (stored && StoredPositionFields(settings) == chosen) ||
      (!stored && chosen == kDefaultPositionFields))
    return;
  settings.WriteIniString(kPositionsSection, kPositionsKey, std::string(PositionFieldsName(chosen)));
}

std::optional<PositionFields> PositionFieldsOfOldKeys(const IniFile& settings) {
  std::optional<PositionFields> widest;
  for (const char* section : kOldSections) {
    const auto fields =
        ParsePositionFieldsName(TrimBlanks(settings.ReadIniString(section, kPositionsKey, "")));
    if (!fields) continue;
    if (*fields == PositionFields::Logger32) return fields;
    // Compares the enumerators as numbers, so a wider choice must have a higher one: "standard",
    // "country", "standard" in the three sections gives StandardAndCountry.
    if (!widest || static_cast<int>(*fields) > static_cast<int>(*widest)) widest = fields;
  }
  return widest;
}

PositionFields TakeOverOldPositionsKeys(IniFile& settings) {
  // Any text in the new key, even an unreadable one, ends the takeover; the old keys are then not
  // consulted.
  if (settings.ReadIniString(kPositionsSection, kPositionsKey, "").empty())
    if (const auto old = PositionFieldsOfOldKeys(settings)) {
      settings.WriteIniString(kPositionsSection, kPositionsKey, std::string(PositionFieldsName(*old)));
      return *old;  // also where the file cannot be written
    }
  return StoredPositionFields(settings);
}

}  // namespace tolvane
