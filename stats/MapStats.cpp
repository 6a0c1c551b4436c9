/*
 * Fills the statistics window from the settings, answers clicks on its colour buttons and class
 * lists, and computes the rectangles of its pages. Loading and colour clicks use the same settings
 * section, the one the frame's facts name at that moment. A pick reads the position at the end of
 * the list entry, draws the plot line to it and then asks for the QSO's details.
 */
#include "stats/MapStats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"
#include "platform/DecimalText.h"
#include "platform/SettingsValues.h"

namespace tolvane {

namespace {

std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

// Plain decimal: optional sign, digits, optionally one separator ("." or ",") and more digits. No exponent.
std::optional<double> ParsePlainDecimal(const std::string& piece) {
  return ParseDecimal(Trimmed(piece), {.commaSeparator = true});
}

// In a page smaller than its margins the size becomes zero while left and top stay: a width of 100
// - 120 = -20 gives 0.
TwipsRect Rect(double left, double top, double width, double height) {
  return TwipsRect{left, top, std::max(0.0, width), std::max(0.0, height)};
}

}  // namespace

std::string FilterSummaryText(const IniFile& settings, const char* section, const char* title,
                              const char* keyPrefix, const CheckGroup& boxes) {
  std::string text = std::string(title) + "\r\n--------\r\n";
  // The band boxes in the dialog's order (the classic ones keep theirs), every other group in index order.
  std::vector<int> order;
  // Compared as text, because comparing the bare pointers would compare addresses. Only the order
  // of the lines depends on this: i remains the box's own index in both the key and the caption.
  if (std::string_view(keyPrefix) == "Band")
    order = BandDisplayOrder();
  else
    for (int i = 0; i < boxes.Count(); ++i) order.push_back(i);
  for (const int i : order) {
    const auto v = ParseWholeNumber(settings.ReadIniString(section, keyPrefix + std::to_string(i), ""));
    if (v && *v == 1) text += boxes.Caption(i) + "\r\n";
  }
  return text;
}

void WriteFilterSummary(StatsFilterSummary& w, const IniFile& settings, const char* section,
                        const FilterOptionSet& boxes) {
  w.txtBand.SetText(FilterSummaryText(settings, section, "BAND", "Band", boxes.chkBand));
  w.txtMode.SetText(FilterSummaryText(settings, section, "MODE", "Mode", boxes.chkMode));
  w.txtIOTA.SetText(FilterSummaryText(settings, section, "IOTA", "IOTA", boxes.chkIOTA));
}

void LoadStatsWindow(MapSession& session, StatsFilterSummary& summary) {
  const char* section = session.frame.Facts().section;
  const MapOptionsDialog& dialog = ShownOptions(session);
  WriteFilterSummary(summary, session.settings, section, dialog.filter);
  for (ColourButton* b : session.stats.Buttons())
    if (const auto c = ParseColour(session.ReadIniString(section, b->SettingsKey()))) b->SetBackColour(*c);
  if (const int line = dialog.line.Selected(); line >= 0) session.stats.PlotLineWidth = line + 1;
}

bool ClickColourButton(MapSession& session, ColourButton& button) {
  if (session.running != LongWork::None) return false;
  const Colour before = button.BackColour();
  const Colour chosen = session.toolkit.ChooseColour(before).value_or(before);
  button.SetBackColour(chosen);
  session.WriteIniString(session.frame.Facts().section, button.SettingsKey(), std::to_string(chosen));
  // The rebuild comes last, when the button and the settings already hold the new colour.
  if (&button == &session.stats.cmdMeridian && chosen != before) RebuildMap(session);
  return true;
}

std::optional<ListEntryPosition> ParseListEntryPosition(const std::string& entry) {
  // Searched from the right, so that a "|" further left cannot shift the position. "CALL
  // |12.5|-3" gives y 12.5 and x -3.
  const size_t last = entry.rfind('|');
  // A bar at index 0 leaves no room for a second one, and last - 1 would wrap round to the largest
  // size_t.
  if (last == std::string::npos || last == 0) return std::nullopt;
  const size_t middle = entry.rfind('|', last - 1);
  if (middle == std::string::npos) return std::nullopt;
  const auto y = ParsePlainDecimal(entry.substr(middle + 1, last - middle - 1));
  const auto x = ParsePlainDecimal(entry.substr(last + 1));
  constexpr double kFarOutside = 1e6;
  if (!y || !x || std::fabs(*y) > kFarOutside || std::fabs(*x) > kFarOutside) return std::nullopt;
  return ListEntryPosition{*y, *x};
}

std::string ListEntryShownText(const std::string& entry) {
  if (!ParseListEntryPosition(entry)) return entry;
  const size_t cut = entry.find('|');
  // With the bar at 0 there is no text before it and cut - 1 would wrap. In "CALL   |10|20" the
  // bar is at 7 and the last non-blank at 3, so four characters are kept; nothing but blanks gives
  // an empty text.
  const size_t end = cut == 0 ? std::string::npos : entry.find_last_not_of(' ', cut - 1);
  return end == std::string::npos ? std::string() : entry.substr(0, end + 1);
}

bool PickClassListEntry(MapSession& session, const std::string& entry) {
  const auto position = ParseListEntryPosition(entry);
  // Returning here leaves the line of an earlier pick as it was.
  if (!position) return false;
  // From the home, placed around the home degrees the last pass used.
  const MapPoint from = session.frame.Projection().Home();
  // The entry holds y before x, but the calls from here on take x first.
  session.plotLine.Show(from.x, from.y, position->x, position->y, session.stats.PlotLineWidth,
                        session.stats.cmdLine.BackColour());
  SetPickedPaths(session.plotLine, session.menus, session.frame, position->x, position->y);
  return true;
}

void InstallClassListPickHandlers(MapSession& session) {
  // The struct is local but its members refer to the real lists, so the pointers kept by the
  // handlers stay valid after the return. The handlers also hold the session by reference, so it
  // has to outlive them.
  const ClassLists lists = session.plot.Lists();
  for (ClassList* list : {&lists.lstConfirmed, &lists.lstWorked, &lists.lstHeard})
    list->SetPickHandler([&session, list](int index) {
      if (index < 0 || index >= list->Count()) return;
      // The details panel shows the entry's QSO as a pick anywhere else does.
      if (PickClassListEntry(session, list->Item(index)) && session.hooks.showQsoDetails)
        session.hooks.showQsoDetails({static_cast<std::uint32_t>(list->QsoIndex(index))});
    });
}

TwipsRect StatsTabStripRect(double innerWidth, double innerHeight) {
  return Rect(60, 60, innerWidth - 120, innerHeight - 120);
}

StatsPageLayout LayOutStatsPages(double pageWidth, double pageHeight, double minFilterBoxWidth) {
  StatsPageLayout l;
  l.classList = Rect(60, 60, pageWidth - 120, pageHeight - 120);
  l.lstStats = Rect(60, 60, pageWidth - 120, pageHeight / 2 - 80);
  // Built on the height after clamping, so on a very low page the label still starts below the top
  // of the list.
  l.lblPfxNotPlotted = Rect(60, 60 + l.lstStats.height + 80, pageWidth - 120, 255);
  l.lstPfxNotPlotted =
      Rect(60, 60 + l.lstStats.height + 60 + 255 + 60 + 20, pageWidth - 120, pageHeight / 2 - 315);

  // Three boxes and four gaps of 60: a page 2040 wide gives boxes of 600 at 60, 720 and 1380.
  // Below 240 the width is negative, so the boxes are stacked even with a minimum of 0.
  const double width = (pageWidth - 240) / 3;
  if (width >= minFilterBoxWidth) {
    l.txtBand = Rect(60, 60, width, pageHeight - 120);
    l.txtMode = Rect(60 + l.txtBand.width + 60, 60, width, pageHeight - 120);
    l.txtIOTA = Rect(60 + l.txtBand.width + 60 + l.txtMode.width + 60, 60, width, pageHeight - 120);
  } else {
    l.filtersStacked = true;
    // The same division downwards: a height of 1140 gives boxes of 300 at 60, 420 and 780.
    const double height = (pageHeight - 240) / 3;
    l.txtBand = Rect(60, 60, pageWidth - 120, height);
    l.txtMode = Rect(60, 60 + l.txtBand.height + 60, pageWidth - 120, height);
    l.txtIOTA = Rect(60, 60 + l.txtBand.height + 60 + l.txtMode.height + 60, pageWidth - 120, height);
  }
  return l;
}

}  // namespace tolvane
