/*
 * Brings the settings file up to a full set of keys and loads the stored choices from it.
 * LoadSettings picks one of two passes by whether the file exists: CreationPass writes the
 * defaults and touches no dialog, while CompletionPass fills in missing or empty keys and copies
 * stored filter, marker, call and award values into the objects it is given. Both passes draw on
 * the kGroups and kColourDefaults tables, so an entry added there reaches new and existing files
 * alike.
 */
#include "shell/Settings.h"

#include <string>
#include <vector>

#include "export/AwardFolder.h"
#include "map/PositionOption.h"
#include "platform/SettingsValues.h"

namespace tolvane {

namespace {

// A key is the prefix followed by the box number, as in Mode0 to Mode3. The member pointer lets
// one table serve the filter set of any dialog.
struct GroupKeys {
  const char* prefix;
  int count;  // the keys of the group's defaults
  CheckGroup FilterOptionSet::*group;
};
const GroupKeys kGroups[] = {
    {"Band", kClassicBandBoxes, &FilterOptionSet::chkBand},
    {"Mode", 4, &FilterOptionSet::chkMode},
    {"IOTA", 8, &FilterOptionSet::chkIOTA},
};

// Values are kept as the decimal text that goes into the file, the same for both map sections.
const std::pair<const char*, const char*> kColourDefaults[] = {
    {"WorkedColor", "255"}, {"ConfirmedColor", "4259584"}, {"HeardColor", "16711680"}, {"QTHColor", "65535"},
    {"OutlineColor", "0"},  {"MeridianColor", "8421504"},  {"LineColor", "255"},
};

// `count` keys are written; a later band box's key is reset only where the file has it.
void WriteGroupDefaults(IniFile& s, const char* section, const GroupKeys& g, int boxes) {
  // Box 0 is set to 1 and the rest to 0, so the Mode group ends as Mode0=1 and Mode1 to Mode3=0.
  for (int i = 0; i < boxes; ++i) {
    const std::string key = g.prefix + std::to_string(i);
    if (i < g.count || !s.ReadIniString(section, key, "").empty())
      s.WriteIniString(section, key, i == 0 ? "1" : "0");
  }
}

// With g.count as the number of boxes, a new file gets no keys for band boxes beyond the default
// ones.
void WriteFilterDefaults(IniFile& s, const char* section) {
  for (const GroupKeys& g : kGroups) WriteGroupDefaults(s, section, g, g.count);
}

void WriteColourDefaults(IniFile& s, const char* section) {
  for (const auto& [key, value] : kColourDefaults) s.WriteIniString(section, key, value);
}

// Writes without looking at what is stored, so it may run only when there is no settings file; on
// an existing one it would wipe the user's choices.
void CreationPass(IniFile& s) {
  s.WriteIniString("Globals", "MyCall", "");
  s.WriteIniString("Globals", "Latitude", "0");
  s.WriteIniString("Globals", "Longitude", "0");
  s.WriteIniString("Globals", "GCHeight", "8000");
  s.WriteIniString("Globals", "MlWidth", "7000");
  s.WriteIniString("Log", "ADIFile", "");

  WriteFilterDefaults(s, "GoogleMapOptions");
  s.WriteIniString("GoogleMapOptions", "Marker", "Large");
  s.WriteIniString("GoogleMapOptions", "Call", "1");

  WriteFilterDefaults(s, "GCMapOptions");
  s.WriteIniString("GCMapOptions", "ShowComp", "True");
  s.WriteIniString("GCMapOptions", "15Deg", "True");
  s.WriteIniString("GCMapOptions", "45Deg", "False");
  s.WriteIniString("GCMapOptions", "ShowMe", "True");
  s.WriteIniString("GCMapOptions", "Marker", "Large");
  WriteColourDefaults(s, "GCMapOptions");
  s.WriteIniString("GCMapOptions", "Line", "1");

  WriteFilterDefaults(s, "MCMapOptions");
  s.WriteIniString("MCMapOptions", "Marker", "Large");
  WriteColourDefaults(s, "MCMapOptions");
  s.WriteIniString("MCMapOptions", "Line", "1");
}

// Writes `value` when the key is missing or empty; returns the value found (empty when it was missing).
std::string Complete(IniFile& s, const char* section, const char* key, const char* value) {
  // The result is the text from before the write. An empty result tells the caller that the
  // default has just gone into the file but not into any dialog.
  std::string found = s.ReadIniString(section, key, "");
  if (found.empty()) s.WriteIniString(section, key, value);
  return found;
}

void CompleteFilterGroups(IniFile& s, const char* section, FilterOptionSet& filter) {
  for (const GroupKeys& g : kGroups) {
    const std::string key0 = std::string(g.prefix) + "0";
    CheckGroup& group = filter.*(g.group);
    // Key 0 decides for the whole group. If it is missing or empty, the other stored keys are
    // reset as well: with no Mode0 but Mode2=1, the file ends with Mode0=1 and Mode2=0, and the
    // check boxes in memory stay as they were.
    if (s.ReadIniString(section, key0, "").empty()) {
      WriteGroupDefaults(s, section, g, group.Count());
      continue;
    }
    // Key 0 has served as the test above; only boxes from 1 on take their state from the file.
    for (int i = 1; i < group.Count(); ++i)
      group.SetValue(i, ParseCheckState(s.ReadIniString(section, g.prefix + std::to_string(i), "")));
  }
}

void CompletionPass(IniFile& s, FilterOptionSet& gcFilter, FilterOptionSet& mcFilter,
                    GoogleOptionsDialog& google) {
  Complete(s, "Globals", "Latitude", "0");
  Complete(s, "Globals", "Longitude", "0");
  Complete(s, "Globals", "GCHeight", "8000");
  Complete(s, "Globals", "MlWidth", "7000");

  CompleteFilterGroups(s, "GoogleMapOptions", google.filter);
  // A missing key gives an empty marker here, so none of the three tests match and the dialog
  // keeps its own selection.
  const std::string marker = Complete(s, "GoogleMapOptions", "Marker", "Large");
  // Any other word (a lower-case "large") selects nothing new: the option stays as it was.
  if (marker == "Small") google.marker.Select(0);
  if (marker == "Medium") google.marker.Select(1);
  if (marker == "Large") google.marker.Select(2);
  const std::string call = Complete(s, "GoogleMapOptions", "Call", "1");
  google.chkCall.SetValue(call.empty() ? 1 : ParseCheckState(call));
  // Never completed: a settings file without the key keeps its bytes and exports no award.
  SelectGoogleAward(google, s.ReadIniString("GoogleMapOptions", "Award", ""));

  CompleteFilterGroups(s, "GCMapOptions", gcFilter);
  Complete(s, "GCMapOptions", "ShowComp", "True");
  Complete(s, "GCMapOptions", "15Deg", "True");
  Complete(s, "GCMapOptions", "45Deg", "False");
  Complete(s, "GCMapOptions", "ShowMe", "True");
  Complete(s, "GCMapOptions", "Marker", "Large");
  for (const auto& [key, value] : kColourDefaults) Complete(s, "GCMapOptions", key, value);
  Complete(s, "GCMapOptions", "Line", "1");

  CompleteFilterGroups(s, "MCMapOptions", mcFilter);
  Complete(s, "MCMapOptions", "ShowMe", "True");
  Complete(s, "MCMapOptions", "Marker", "Large");
  for (const auto& [key, value] : kColourDefaults) Complete(s, "MCMapOptions", key, value);
  Complete(s, "MCMapOptions", "Line", "1");
}

}  // namespace

// The passes write to the file, so its existence has to be tested before either of them runs.
void LoadSettings(Session& session, GoogleOptionsDialog& googleOptions) {
  if (!session.settings.Exists()) {
    CreationPass(session.settings);
    ReadPositionsOption(session.settings, session.positionsFrom);
  } else {
    CompletionPass(session.settings, session.gcOptions.filter, session.mcOptions.filter, googleOptions);
    // Never completed: without the key the default holds, and a file stays as it was.
    SelectPositionFields(session.positionsFrom, TakeOverOldPositionsKeys(session.settings));
  }
}

void LoadSettings(Session& session) {
  // Gives CompletionPass a dialog to load into; what it loads is dropped on return, while the keys
  // written to the file remain.
  GoogleOptionsDialog unread;
  LoadSettings(session, unread);
}

}  // namespace tolvane
