/*
 * Carries option choices between the dialogs' controls, the session and the settings file. For the
 * two map dialogs, ProjectionOfOptions finds the projection a dialog belongs to, and that
 * projection's own section, loader and saver do the reading and writing. A snapshot taken at
 * opening lets a close without Apply put the controls back, and comparing two snapshots tells
 * whether a plain recolouring is enough. The Google dialog writes its section directly, partly on
 * a click and the rest on Apply. One table of check box groups drives the snapshot, the discard
 * and the Google writing.
 */
#include "shell/OptionsDialogs.h"

#include "export/AwardFolder.h"
#include "map/MapView.h"
#include "map/PositionOption.h"
#include "map/ProjectionTable.h"
#include "stats/MapStats.h"

namespace tolvane {

namespace {

// Indexed by the number of the marker option, so the order is part of the stored format: option 1
// is written as "Medium". The range check in GoogleMarkerClicked goes with these three words.
constexpr const char* kMarkerWords[] = {"Small", "Medium", "Large"};

// Ties a key prefix to a check group of the filter set and to the snapshot vector holding its
// values. The member pointers let one loop serve each group for whichever dialog or snapshot it is
// given.
struct Group {
  const char* prefix;
  CheckGroup FilterOptionSet::*boxes;
  std::vector<int> MapOptionsSnapshot::*values;
};
const Group kGroups[] = {
    {"Band", &FilterOptionSet::chkBand, &MapOptionsSnapshot::band},
    {"Mode", &FilterOptionSet::chkMode, &MapOptionsSnapshot::mode},
    {"IOTA", &FilterOptionSet::chkIOTA, &MapOptionsSnapshot::iota},
};

// Box by box from 0, through the group's click rule, as the loaders set them.
void SetGroup(CheckGroup& group, const std::vector<int>& values) {
  // Stops at the shorter of the two, so boxes without a stored value keep their state.
  for (int i = 0; i < group.Count() && i < static_cast<int>(values.size()); ++i)
    group.SetValue(i, values[static_cast<size_t>(i)]);
}

}  // namespace

const std::string& FilterExplanationText() {
  static const std::string text =
      "Filters:" + std::string(2, ' ') +
      "For a QSO to be plotted it must match one selection from each criteria that is not turned OFF." +
      std::string(60, ' ') + "Examples:" + std::string(23, ' ') +
      "If you want to plot all QSOs then turn OFF all three criteria." + std::string(11, ' ') +
      "If you want to show plots for all contacts made on 10M and 12M, Phone - then select 10M, 12M, Phone "
      "and "
      "turn OFF the IOTA criteria." +
      std::string(39, ' ') +
      "To show all IOTA contacts, then select all of the IOTA options and set Band and Mode to OFF.";
  return text;
}

const char* MapOptionsSection(const Session& session, const MapOptionsDialog& dialog) {
  return ProjectionOfOptions(session, dialog).section;
}

void LoadMapOptionsDialog(Session& session, MapOptionsDialog& dialog) {
  ProjectionOfOptions(session, dialog).loadViewOptions(session);
}

void ApplyMapOptionsDialog(Session& session, MapOptionsDialog& dialog) {
  // Kept as a reference because the test below compares addresses: a copy would never equal the
  // frame's facts, and the map would not be plotted again.
  const ProjectionFacts& facts = ProjectionOfOptions(session, dialog);
  // Saved before either hook runs, so that the filter summary and the new plot can work from the
  // options just applied.
  facts.saveViewOptions(session);
  WritePositionsOption(session.settings, session.positionsFrom);
  if (session.hooks.showAppliedFilters)
    session.hooks.showAppliedFilters(MapOptionsSection(session, dialog), dialog.filter);
  // The applied filter, markers and positions show at once on the map they belong to.
  // Not while other long work runs (an Apply clicked during a pass): that pass must end as it began.
  if (session.LogPlotted && session.running == LongWork::None && &facts == &session.frame.Facts() &&
      session.hooks.loadAdif)
    session.hooks.loadAdif();
}

void ApplyMarkerColours(Session& session, MapOptionsDialog& dialog, const MarkerPalette& palette) {
  ProjectionOfOptions(session, dialog).saveViewOptions(session);
  SaveMarkerPalette(session.settings, palette);
  // The session's palette is replaced before the map is composed; the other way round the picture
  // would still show the previous colours.
  session.markerPalette = palette;
  ComposeVisibleMap(session);
}

bool OnlyColourSchemeDiffers(const MapOptionsSnapshot& opened, const MapOptionsSnapshot& now) {
  // The scheme is levelled in a copy and the rest compared by the defaulted operator==, so a field
  // added to the snapshot is covered by itself. Two equal snapshots also give true.
  MapOptionsSnapshot same = now;
  same.colourBy = opened.colourBy;
  return same == opened;
}

MapOptionsSnapshot TakeMapOptionsSnapshot(const MapOptionsDialog& dialog) {
  MapOptionsSnapshot s;
  for (const Group& g : kGroups) {
    const CheckGroup& boxes = dialog.filter.*(g.boxes);
    // Position in the vector is the box number, which SetGroup relies on when it puts the values
    // back.
    for (int i = 0; i < boxes.Count(); ++i) (s.*(g.values)).push_back(boxes.Value(i));
  }
  s.marker = dialog.marker.Selected();
  s.line = dialog.line.Selected();
  s.call = dialog.chkCall.Value();
  s.latLong = dialog.chkLatLong.Value();
  s.country = dialog.chkCountry.Value();
  s.dates = dialog.dates;
  s.colourBy = dialog.colourBy.Selected();
  return s;
}

void DiscardMapOptionsDialog(Session& session, MapOptionsDialog& dialog, const MapOptionsSnapshot& opened) {
  // The opening state goes in first and the file is read over it. In the opposite order the
  // snapshot would overwrite options saved while the dialog was open.
  for (const Group& g : kGroups) SetGroup(dialog.filter.*(g.boxes), opened.*(g.values));
  dialog.marker.Select(opened.marker);
  dialog.line.Select(opened.line);
  dialog.chkCall.SetValue(opened.call);
  dialog.chkLatLong.SetValue(opened.latLong);
  dialog.chkCountry.SetValue(opened.country);
  dialog.dates = opened.dates;
  dialog.colourBy.Select(opened.colourBy);

  // The file wins where it holds a value the loader takes (a view toggle may have saved the dialog
  // meanwhile).
  ReadMapOptionsDialog(session.settings, MapOptionsSection(session, dialog), dialog);
  // Positions from is one setting; what was applied last is in the file.
  ReadPositionsOption(session.settings, session.positionsFrom);
}

void GoogleMarkerClicked(GoogleOptionsDialog& d, IniFile& settings, int index) {
  if (index < 0 || index > 2) return;
  d.marker.Select(index);
  settings.WriteIniString("GoogleMapOptions", "Marker", kMarkerWords[index]);
}

void ApplyGoogleOptionsDialog(const GoogleOptionsDialog& d, const OptionGroup& positionsFrom,
                              IniFile& settings) {
  for (const Group& g : kGroups) {
    const CheckGroup& boxes = d.filter.*(g.boxes);
    for (int i = 0; i < boxes.Count(); ++i) {
      const std::string key = g.prefix + std::to_string(i);
      // The last argument tells whether the key already holds a value; a missing key and an empty
      // one count as the same. Box 3 of the first group has the key "Band3".
      if (StoresBoxKey(i, boxes.Value(i), !settings.ReadIniString("GoogleMapOptions", key, "").empty()))
        settings.WriteIniString("GoogleMapOptions", key, std::to_string(boxes.Value(i)));
    }
  }
  settings.WriteIniString("GoogleMapOptions", "Call", std::to_string(d.chkCall.Value()));
  const std::optional<AwardLayerKind> award = GoogleAward(d);
  // Without an award layer, "none" is written only over an existing value, so a file that never
  // had the key stays without it, while an earlier choice is replaced and does not come back.
  if (award || !settings.ReadIniString("GoogleMapOptions", "Award", "").empty())
    settings.WriteIniString("GoogleMapOptions", "Award", award ? AwardLayerName(*award) : "none");
  WritePositionsOption(settings, positionsFrom);
}

}  // namespace tolvane
