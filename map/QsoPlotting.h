#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/Session.h"

namespace tolvane {

// Pen widths of a marker: the outline dot and the coloured dot inside it.
struct MarkerWidths {
  int outline = 0, inner = 0;
};
// Small 5/3, Medium 7/5, Large 9/7 pixels for the marker options 0, 1, 2; nothing for any other (no option
// selected).
bool MarkerWidthsFor(int markerOption, MarkerWidths& widths);

// Draws one QSO marker on the visible map at a map position: the outline dot in the outline colour, the
// coloured dot inside it, the pen width back to 1. The size is the marker option of the map shown; with no
// option selected nothing is drawn.
void DrawMarker(Session& session, double x, double y, Colour colour);
void DrawMarker(const Session& session, DrawingSurface& target, double x, double y, Colour colour);

// A map coordinate as the class lists show it: rounded to 4 decimals (halves to even) and written as plain
// decimal text with "." whatever the locale: no grouping, no trailing zeros, no "-0".
std::string FormatMapCoordinate(double value);
// The value that text stands for (the coordinate rounded to 4 decimals).
double RoundToFourDecimals(double value);

// A class-list entry: the call, 60 blanks, "|", map y, "|", map x.
std::string FormatListEntry(std::string_view call, double mapY, double mapX);

struct ClassCounts {
  std::int64_t Heard = 0, Worked = 0, Confirmed = 0;
  // QSOs that the azimuthal map could not place (they lie in the cap around the antipode): no marker, but
  // counted in their class and listed.
  std::int64_t NotPlaced = 0;
};

// The drawing half of the plot pass: converts every collected QSO to a map position of the projection shown,
// fills PlotPoints, and draws and lists the QSOs class by class, Heard first and Confirmed last (so that
// Confirmed markers lie on top). A QSO the azimuthal map cannot place gets no marker; its list entry and
// PlotPoints record hold the home position (0, 0) and the record is marked Placed = false, so that neither
// borrows the position of the QSO before it.
ClassCounts PlotCollectedQSOs(Session& session);

}  // namespace tolvane
