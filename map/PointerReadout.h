#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/HitIndex.h"
#include "map/MapFrame.h"
#include "map/MapOptionsDialog.h"
#include "map/PlotModel.h"

// The tooltip over the visible map: which plotted QSOs lie under the pointer. A QSO is under the pointer when
// its cell of 100 x 100 map units is at most 4 cells away from the pointer's cell on each axis, cells taken
// as R(v / 100) with R rounding halves to even. The text holds the first hit's "[lat, lon] " and "country: "
// when asked for, then the calls of the first 20 hits each followed by two blanks, hits in PlotPoints order,
// and "and N more" when there are more.
namespace tolvane {

struct TooltipContents {
  bool call = false;
  bool latLong = false;
  bool country = false;
  char decimalSeparator = '.';
};

// The user's decimal separator (of QLocale::system()); "." when it is not a single Latin-1 character.
char UserDecimalSeparator();
// A number of the tooltip: the shortest decimal form that reads back as the value, with the given decimal
// separator, no grouping, no exponent; -0 reads as 0.
std::string FormatReadoutNumber(double value, char decimalSeparator);

// The readout's text by scanning every entry of the table, in order. This is the reference the index below
// must agree with, and the fallback for callers without an index.
std::string PointerReadoutByScan(const PlotPointsView& points, double x, double y,
                                 const TooltipContents& contents);

// An index of PlotPoints by cell, so that a pointer move looks at the 9 x 9 cells around the pointer instead
// of the whole table. Rebuild it after every change of the table; a table that changed since it was indexed
// is never read through a stale index (Text rebuilds first).
class PointerReadout {
 public:
  void Rebuild(const PlotPointsView& points);
  // Same text as PointerReadoutByScan; with `hidden`, of the entries it does not name (the markers a table's
  // filter took off the map).
  std::string Text(const PlotPointsView& points, double x, double y, const TooltipContents& contents,
                   const std::function<bool(std::size_t)>& hidden = {});

 private:
  struct Entry {
    std::int64_t key;  // cell row and column, ordered row by row
    std::uint32_t index;
  };
  std::vector<Entry> entries_;
  size_t indexedCount_ = 0;
  const void* indexedTable_ = nullptr;
  std::uint64_t indexedRevision_ = 0;
  void SortHits(size_t tableSize);
  std::vector<std::uint32_t> hits_;   // reused between moves
  std::vector<std::uint64_t> marks_;  // one bit per table entry, for many hits
};

// The tooltip text for markers found by pixel (a zoomed map, where cells of map units would span many
// pixels): the same record for the first hit and calls for the first 20, nearest first, then "and N more".
std::string PointerReadoutOfHits(const PlotPointsView& points, const std::vector<MarkerHit>& hits,
                                 const TooltipContents& contents);

// The tooltip contents chosen in a map options dialog, in the user's number format.
TooltipContents TooltipContentsOf(const MapOptionsDialog& dialog);

// PointerReadoutText: the tooltip text for a pointer at (x, y) in the map units of the visible map, from the
// QSOs of the plot model and the options dialog of the projection shown; empty for no tooltip.
std::string PointerReadoutText(const PlotModel& plot, const MapOptionsDialog& shownOptions,
                               PointerReadout& readout, float x, float y);

// ---- The status line's QSO

// How near to the pointer a marker names its QSO on the status line, in screen pixels at 100 %.
inline constexpr double kStatusLineHitRadius = 5;

// Where a QSO's position came from, in words: "Logger32 fields", "LAT/LON", "JO62 (grid square)",
// "FN20,FN21 (VUCC grids)", "country"; ", approximate" for a position drawn hollow.
std::string PlacementText(const StoredQso& qso);
// A QSO's band as the ADIF enumeration writes it ("20M"); empty for none.
std::string_view BandText(const StoredQso& qso);
// When a QSO took place, to the minute: "2024-06-20 20:51 UTC"; "no date" without one.
std::string QsoTimeText(const StoredQso& qso);

// The status line for the markers under the pointer (nearest first): the nearest QSO's call, band, mode, date
// and time, placement, distance and bearings from home, with "and N more" after the call when there are
// others; empty without hits.
//   "DL1ABC and 41 more   20M   SSB   2024-06-20 20:51 UTC   JO62 (grid square)   1,234 km   short path 51°
//   long path 231°"
std::string NearestQsoText(const CollectedQsos& qsos, const std::vector<MarkerHit>& hits,
                           const MapGeometryState& home, bool miles);

}  // namespace tolvane
