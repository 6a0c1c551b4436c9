#pragma once

#include <string>
#include <vector>

#include "export/GoogleMapOptions.h"
#include "shell/Session.h"

// The logic of the three options dialogs: frmGCMapOptions and frmMCMapOptions (the option sets of the two
// maps) and frmGoogleMapOptions (the Google Earth export). Their controls live in the Session, where the
// plot, the pointer readout and the KML writer read them; the windows only show them.
namespace tolvane {

// The explanation under the filter boxes, the same in all three dialogs. Its long runs of blanks push the
// following sentence onto a new line of the word-wrapping label.
const std::string& FilterExplanationText();

// [GCMapOptions] for gcOptions, [MCMapOptions] for mcOptions.
const char* MapOptionsSection(const Session& session, const MapOptionsDialog& dialog);

// The dialog's load: LoadGCViewOptions or LoadMCViewOptions, which also set the menus of that projection.
void LoadMapOptionsDialog(Session& session, MapOptionsDialog& dialog);

// Apply: SaveGCViewOptions or SaveMCViewOptions (the line choice becomes PlotLineWidth), then the filter
// summary of the section just written into the statistics window's text boxes; when a log is plotted on the
// dialog's map, it is plotted again at once. The window then closes.
void ApplyMapOptionsDialog(Session& session, MapOptionsDialog& dialog);
// Apply when only the markers' colours changed (the scheme of the dialog's map, the band and mode colours):
// they are saved ([MarkerColours], ColourBy of the dialog's section) and the map is composed again from the
// plot model, without reading the log.
void ApplyMarkerColours(Session& session, MapOptionsDialog& dialog, const MarkerPalette& palette);

// The state of a dialog's controls when it was opened.
struct MapOptionsSnapshot {
  std::vector<int> band, mode, iota;
  int marker = -1, line = -1;
  int call = 0, latLong = 0, country = 0;
  DateChoice dates;
  int colourBy = 0;
  bool operator==(const MapOptionsSnapshot&) const = default;
};
MapOptionsSnapshot TakeMapOptionsSnapshot(const MapOptionsDialog& dialog);
// Whether what changed from `opened` to `now` is the colour scheme alone.
bool OnlyColourSchemeDiffers(const MapOptionsSnapshot& opened, const MapOptionsSnapshot& now);

// Closing without Apply discards the changes: the controls return to what they showed when the dialog was
// opened and are then read again from the dialog's section (a value the loader does not accept, such as a
// Marker of "large", leaves the opening state). The menus are not touched, so the next plot sees exactly the
// stored options.
void DiscardMapOptionsDialog(Session& session, MapOptionsDialog& dialog, const MapOptionsSnapshot& opened);

// A click on a marker option of the Google dialog: selects it and writes Marker of [GoogleMapOptions] at once
// as "Small", "Medium" or "Large".
void GoogleMarkerClicked(GoogleOptionsDialog& dialog, IniFile& settings, int index);
// The Google dialog's Apply: Band0..Band12, Mode0..Mode3, IOTA0..IOTA7 and Call of [GoogleMapOptions] from
// the boxes. The dialog is then hidden, not closed: its controls stay the export's option set.
void ApplyGoogleOptionsDialog(const GoogleOptionsDialog& dialog, const OptionGroup& positionsFrom,
                              IniFile& settings);

}  // namespace tolvane
