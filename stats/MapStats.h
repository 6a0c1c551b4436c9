#pragma once

#include <optional>
#include <string>

#include "map/MapSession.h"
#include "map/StatsWindowState.h"
#include "platform/IniFile.h"

// The statistics window frmMapStats apart from its widgets: what its load reads from the settings, the colour
// buttons, the plot line to a picked QSO and the layout rules of its pages. Lengths are twips.
namespace tolvane {

inline constexpr const char* kStatsWindowTitle = "Tolvane Stats";
inline constexpr int kStatsWindowWidthTwips = 2030;

// The summary of one filter group as the Filters page shows it: the title, CR LF, "--------", CR LF, then the
// caption of every box whose key (prefix + index) in the section reads as the number 1, each followed by
// CR LF. A value that is empty or anything but 1 lists nothing.
std::string FilterSummaryText(const IniFile& settings, const char* section, const char* title,
                              const char* keyPrefix, const CheckGroup& boxes);
// The Filters page: the three boxes of the filter summary. Only the statistics window shows them, so it
// holds them; an Apply of a map options dialog reaches them through ShellHooks::showAppliedFilters.
struct StatsFilterSummary {
  TextBox txtBand{"txtBand"};
  TextBox txtMode{"txtMode"};
  TextBox txtIOTA{"txtIOTA"};
};
// txtBand, txtMode and txtIOTA from the keys of a section, with the captions of a dialog's boxes.
void WriteFilterSummary(StatsFilterSummary& summary, const IniFile& settings, const char* section,
                        const FilterOptionSet& boxes);

// The window load, after its size and layout: the filter summary and the seven colours from the section of
// the projection shown (an empty or unreadable colour leaves the button as it is) and PlotLineWidth from the
// line option of that projection's dialog (none selected: unchanged).
void LoadStatsWindow(MapSession& session, StatsFilterSummary& summary);

// A click on a colour button: the colour dialog preset with the button's colour, the chosen colour (or, after
// Cancel, the same one) written under the button's key in the section of the projection shown, and for
// cmdMeridian a rebuild of the map when the colour changed. Refused (returns false, nothing asked) while long
// work runs: a rebuild then would draw over the pictures that work is using.
bool ClickColourButton(MapSession& session, ColourButton& button);

// The map position of a class-list entry (call, 60 blanks, "|", y, "|", x): the last two pieces between "|",
// blanks around them allowed, in plain decimal with "." (or ","). Nothing for a malformed entry, a number
// that is not finite or one far outside any map (beyond 1,000,000 map units).
struct ListEntryPosition {
  double y = 0, x = 0;
};
std::optional<ListEntryPosition> ParseListEntryPosition(const std::string& entry);
// What a list shows of an entry: of a class-list entry the text before its position (the call), without the
// blanks that push the position out of sight; any other entry whole.
std::string ListEntryShownText(const std::string& entry);

// A pick in lstConfirmed, lstWorked or lstHeard: MapX/MapY become the entry's position and plotLine runs
// to it from home, (0, 0) on the azimuthal map, home's Miller position otherwise, PlotLineWidth wide in the
// colour of cmdLine. A malformed entry draws nothing and returns false.
bool PickClassListEntry(MapSession& session, const std::string& entry);
// Makes the three class lists draw the plot line when an entry is selected.
void InstallClassListPickHandlers(MapSession& session);

// The layout rules of the window, in twips.
struct TwipsRect {
  double left = 0, top = 0, width = 0, height = 0;
};
// The tab strip inside the window's inner area.
TwipsRect StatsTabStripRect(double innerWidth, double innerHeight);
struct StatsPageLayout {
  TwipsRect classList;  // lstConfirmed, lstWorked, lstHeard on their pages
  TwipsRect lstStats, lblPfxNotPlotted, lstPfxNotPlotted;
  TwipsRect txtBand, txtMode, txtIOTA;
  bool filtersStacked = false;
};
// The controls of the pages, given the page size. The three filter boxes stand side by side; when that would
// make each narrower than `minFilterBoxWidth` they stand one below the other instead, so that their lines
// stay readable in the narrow window. Lengths below zero become zero.
StatsPageLayout LayOutStatsPages(double pageWidth, double pageHeight, double minFilterBoxWidth = 0);

}  // namespace tolvane
