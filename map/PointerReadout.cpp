/*
 * Builds the tooltip for the plotted points around the pointer and a one-line description of a
 * single QSO. Positions are reduced to cells of 100 map units, and a point is hit when it lies
 * within four cells of the pointer in both directions. PointerReadoutByScan tests the points one
 * by one, while PointerReadout::Text looks them up in a sorted index that it rebuilds when the
 * table changes. Both hand their hits to AppendHit in table order, so they give the same text when
 * nothing is hidden. PointerReadoutOfHits formats hits found elsewhere, in the order given.
 */
#include "map/PointerReadout.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "loginput/FilterOptions.h"
#include "map/PointerPosition.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {

// Cells farther out than this cannot come from a map position (the maps span +-22000 units); such entries and
// pointers never hit, in the scan and in the index alike, which keeps the cell arithmetic exact.
constexpr double kMaxCell = 1 << 30;

// Cells are centred on multiples of 100: 149 falls in cell 1, 151 in cell 2, and the tie 250 in
// cell 2. On false, `cell` is left untouched.
bool CellOf(double v, std::int64_t& cell) {
  const double c = std::nearbyint(v / 100.0);     // the default rounding mode: halves to even
  if (!(std::fabs(c) <= kMaxCell)) return false;  // also false for NaN
  cell = static_cast<std::int64_t>(c);
  return true;
}

// Packs a cell into one integer that sorts by row, then by column. The offset of 2^31 makes the
// column part non-negative, so column -2 of row 1 becomes 2^32 + 2^31 - 2 and still sorts after
// all of row 0. The limit kMaxCell keeps columns, even four cells further out, from spilling into
// the row part.
std::int64_t KeyOf(std::int64_t row, std::int64_t column) {
  return row * (std::int64_t{1} << 32) + (column + (std::int64_t{1} << 31));
}

// A difference of at most four cells: a pointer in cell 10 hits entries in cells 6 to 14. The loop
// bounds in PointerReadout::Text state the same range and must change together with this.
bool Near(std::int64_t pointerCell, std::int64_t entryCell) {
  return pointerCell > entryCell - 5 && pointerCell < entryCell + 5;
}

// The whole record only for the first hit; the others give their call and label.
void AppendHit(std::string& text, bool& first, const PlotPointsView& points, size_t i,
               const TooltipContents& c) {
  if (first) {
    const PlotPoint p = points[i];
    if (c.latLong)
      text = "[" + FormatReadoutNumber(p.Latitude, c.decimalSeparator) + ", " +
             FormatReadoutNumber(p.Longitude, c.decimalSeparator) + "] ";
    if (c.country) {
      text += p.Country;
      text += ": ";
    }
    // Cleared whichever contents are ticked, so coordinates and country appear once, for the first
    // hit in the list.
    first = false;
  }
  if (c.call) {
    text += points.Call(i);
    // Positions not from the Logger32 fields say where they came from: "DL1ABC (JO62)".
    if (const std::string_view label = points.SourceLabel(i); !label.empty()) {
      text += " (";
      text += label;
      text += ')';
    }
    text += "  ";
  }
}

// Past this many calls the tooltip says how many more there are: a crowded spot of a large log would
// otherwise make a window taller than any screen.
constexpr size_t kMostCallsListed = 20;

// `hits` is the total, listed ones included: 27 hits end in "and 7 more". Without calls in the
// tooltip there is no list to continue.
void AppendMore(std::string& text, size_t hits, const TooltipContents& c) {
  if (c.call && hits > kMostCallsListed) text += "and " + std::to_string(hits - kMostCallsListed) + " more";
}

}  // namespace

// Falls back to a point when the locale's separator is not a single character that fits in one
// byte.
char UserDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.size() == 1 && point.at(0).unicode() > 0 && point.at(0).unicode() < 256)
    return static_cast<char>(point.at(0).unicode());
  return '.';
}

std::string FormatReadoutNumber(double value, char decimalSeparator) {
  // Negative zero compares equal to zero, so the assignment replaces it with the positive one.
  if (value == 0) value = 0;  // no "-0"
  char buffer[400];
  // Without a precision, to_chars writes the fewest digits that read back as the same double, so
  // 51.5 stays "51.5". Fixed notation can need over 300 characters for extreme values, hence the
  // large buffer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  if (decimalSeparator != '.') std::replace(text.begin(), text.end(), '.', decimalSeparator);
  return text;
}

std::string PointerReadoutByScan(const PlotPointsView& points, double x, double y,
                                 const TooltipContents& contents) {
  std::int64_t row = 0, column = 0;
  if (!CellOf(y, row) || !CellOf(x, column)) return {};
  std::string text;
  bool first = true;
  size_t hits = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    std::int64_t pr = 0, pc = 0;
    if (!points.Placed(i) || !CellOf(points.Y(i), pr) || !CellOf(points.X(i), pc)) continue;
    if (!Near(row, pr) || !Near(column, pc)) continue;
    // Counting goes on after the list is full, because AppendMore needs the total.
    if (hits++ < kMostCallsListed || first) AppendHit(text, first, points, i, contents);
  }
  AppendMore(text, hits, contents);
  return text;
}

// Leaves out points that are not placed or have no valid cell, just as the scan skips them. Each
// entry keeps its table index, through which Text gets back to the QSO.
void PointerReadout::Rebuild(const PlotPointsView& points) {
  entries_.clear();
  entries_.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    std::int64_t row = 0, column = 0;
    if (!points.Placed(i) || !CellOf(points.Y(i), row) || !CellOf(points.X(i), column)) continue;
    entries_.push_back({KeyOf(row, column), static_cast<std::uint32_t>(i)});
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  // These three values identify the table state the index was built from. The count is that of the
  // table, not of the entries, since skipped points would otherwise force a rebuild on each call.
  indexedCount_ = points.size();
  indexedTable_ = points.Table();
  indexedRevision_ = points.Revision();
}

std::string PointerReadout::Text(const PlotPointsView& points, double x, double y,
                                 const TooltipContents& contents,
                                 const std::function<bool(std::size_t)>& hidden) {
  if (points.size() != indexedCount_ || points.Table() != indexedTable_ ||
      points.Revision() != indexedRevision_)
    Rebuild(points);
  std::int64_t row = 0, column = 0;
  if (!CellOf(y, row) || !CellOf(x, column)) return {};
  if (!contents.call && !contents.latLong && !contents.country) return {};

  // Within one row of cells the nine columns around the pointer are one run of the sorted keys.
  hits_.clear();
  const auto byKey = [](const Entry& e, std::int64_t key) { return e.key < key; };
  // Nine binary searches, one per row of cells, replace a pass over the whole table. For a pointer
  // in column 10, each run goes from column 6 to column 14.
  for (std::int64_t r = row - 4; r <= row + 4; ++r) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), KeyOf(r, column - 4), byKey);
    const std::int64_t last = KeyOf(r, column + 4);
    for (; it != entries_.end() && it->key <= last; ++it) hits_.push_back(it->index);
  }
  // The index also holds hidden points, so a change in what is hidden needs no rebuild. Filtering
  // before the count keeps them out of the "more" number too.
  if (hidden) std::erase_if(hits_, [&](std::uint32_t i) { return hidden(i); });
  if (hits_.empty()) return {};
  // The hits arrive in cell order; table order decides which one is written in full and which
  // twenty are listed.
  SortHits(points.size());

  std::string text;
  bool first = true;
  const size_t listed = std::min(hits_.size(), kMostCallsListed);
  for (size_t k = 0; k < listed; ++k) AppendHit(text, first, points, hits_[k], contents);
  AppendMore(text, hits_.size(), contents);
  return text;
}

// Needs each hit to be below `tableSize`, or the marks would be written out of bounds. Both ways
// give the same order because an index occurs only once among the hits.
void PointerReadout::SortHits(size_t tableSize) {
  // Few hits: sort them. Many (a pointer over a crowded region): mark them in a bit per table entry and read
  // the bits back in order, which costs a pass over the table's bits instead of n log n comparisons.
  constexpr size_t kSortUpTo = 1024;
  if (hits_.size() <= kSortUpTo) {
    std::sort(hits_.begin(), hits_.end());
    return;
  }
  marks_.assign((tableSize + 63) / 64, 0);
  // Index 130 sets bit 2 of word 2.
  for (const std::uint32_t i : hits_) marks_[i / 64] |= std::uint64_t{1} << (i % 64);
  hits_.clear();
  // Reads the lowest set bit, then clears it with `bits & (bits - 1)`, until the word is empty;
  // bit 2 of word 2 gives 2 * 64 + 2 = 130 again.
  for (size_t w = 0; w < marks_.size(); ++w)
    for (std::uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
      hits_.push_back(static_cast<std::uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
}

std::string PointerReadoutOfHits(const PlotPointsView& points, const std::vector<MarkerHit>& hits,
                                 const TooltipContents& contents) {
  if (!contents.call && !contents.latLong && !contents.country) return {};
  std::string text;
  bool first = true;
  const size_t listed = std::min(hits.size(), kMostCallsListed);
  for (size_t k = 0; k < listed; ++k) AppendHit(text, first, points, hits[k].qso, contents);
  AppendMore(text, hits.size(), contents);
  return text;
}

TooltipContents TooltipContentsOf(const MapOptionsDialog& d) {
  return TooltipContents{d.chkCall.IsSet(), d.chkLatLong.IsSet(), d.chkCountry.IsSet(),
                         UserDecimalSeparator()};
}

std::string PointerReadoutText(const PlotModel& plot, const MapOptionsDialog& shownOptions,
                               PointerReadout& readout, float x, float y) {
  // With nothing hidden, no predicate is passed and Text skips the filtering step.
  if (!plot.ShowsOnlySome()) return readout.Text(plot.PlotPoints(), x, y, TooltipContentsOf(shownOptions));
  return readout.Text(plot.PlotPoints(), x, y, TooltipContentsOf(shownOptions),
                      [&plot](std::size_t i) { return plot.Hidden(i); });
}

std::string PlacementText(const StoredQso& q) {
  std::string_view words;
  switch (q.Source) {
    case PositionSource::Logger32:
      words = "Logger32 fields";
      break;
    case PositionSource::LatLon:
      words = "LAT/LON";
      break;
    case PositionSource::Grid:
      words = "grid square";
      break;
    case PositionSource::Vucc:
      words = "VUCC grids";
      break;
    case PositionSource::Country:
      words = "country";
      break;
  }
  std::string text;
  // A label that is missing or merely repeats the source's name is not shown twice; otherwise the
  // result reads like "JO62 (grid square)".
  if (q.SourceLabel.empty() || q.SourceLabel == words) {
    text = words;
  } else {
    text = q.SourceLabel;
    text += " (";
    text += words;
    text += ')';
  }
  if (q.Approximate) text += ", approximate";
  return text;
}

std::string_view BandText(const StoredQso& q) {
  // Band 0 and numbers past the caption table give an empty text, which NearestQsoText leaves out
  // together with its gap.
  return q.Band != 0 && q.Band < BandCaptions().size() ? std::string_view(BandCaptions()[q.Band]) : "";
}

std::string QsoTimeText(const StoredQso& q) {
  return q.When ? UtcText(*q.When) + " UTC" : "no date";
}

std::string NearestQsoText(const CollectedQsos& qsos, const std::vector<MarkerHit>& hits,
                           const MapGeometryState& home, bool miles) {
  if (hits.empty()) return {};
  // Only the first hit is described, so the caller's order decides which QSO that is; the others
  // are just counted, three hits giving "and 2 more".
  const StoredQso q = qsos[hits.front().qso];
  constexpr const char* kGap = "   ";
  std::string text(q.Call);
  if (hits.size() > 1) text += " and " + std::to_string(hits.size() - 1) + " more";
  for (const std::string_view part : {BandText(q), q.Mode})
    if (!part.empty()) {
      text += kGap;
      text += part;
    }
  text += kGap;
  text += QsoTimeText(q);
  text += kGap;
  text += PlacementText(q);
  text += kGap;
  text += PathFromHomeText(home, q.Latitude, q.Longitude, miles);
  return text;
}

}  // namespace tolvane
