#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/GreatCircle.h"
#include "map/PlotModel.h"

// A class list of the statistics window as a table: the list's QSOs with their call, date, time, band, mode,
// position, source, distance, bearing and country, sorted by any column and filtered by a search text. A
// million rows sort and filter in a fraction of a second: sorting compares numbers made once per row (the
// call's first eight characters, a band's rank, a distance), filtering asks each row a few numbers, and the
// texts of a row are made only when a view reads them.
namespace tolvane {

enum class QsoColumn : int { Call, Date, Time, Band, Mode, Position, Source, Distance, Bearing, Country };
inline constexpr int kQsoColumnCount = 10;
// "Call", "Date", "Time", "Band", "Mode", "Grid/position", "Source", "Distance", "Bearing", "Country".
std::string_view QsoColumnTitle(QsoColumn column);

// What a search text asks: blank-separated words, each of which a row must match (case ignored) as the start
// of its call, its band, its mode or the start of its country. An empty text lets every row through.
std::vector<std::string> SearchWords(std::string_view text);

class QsoTable {
 public:
  QsoTable(const CollectedQsos& qsos, const ClassList& list) : qsos_(qsos), list_(list) {}

  // Where distances and bearings are measured from, and in which unit distances are written.
  void SetHome(GeoPoint home) { home_ = home; }
  void SetMiles(bool miles) { miles_ = miles; }

  // The list's entries read again (after it changed), in the sort and filter set.
  void Reload();
  // Rows by a column (ties in the list's order); nothing sorts them in the list's order.
  void Sort(std::optional<QsoColumn> column, bool ascending = true);
  // Rows whose QSO matches every word of `text` (SearchWords); the sort stays.
  void Filter(std::string_view text);

  std::optional<QsoColumn> SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return ascending_; }
  const std::string& FilterText() const { return filterText_; }

  // Rows shown: those that pass the filter, in the sort order.
  std::size_t size() const { return shown_.size(); }
  // The class-list entry of a row, and its QSO (an index into the model's QSOs).
  int EntryAt(std::size_t row) const { return static_cast<int>(shown_[row]); }
  std::size_t QsoAt(std::size_t row) const { return list_.QsoIndex(EntryAt(row)); }
  // The row that shows a class-list entry; nothing when the filter leaves it out.
  std::optional<std::size_t> RowOfEntry(int entry) const;
  // The QSOs of the rows shown, as a mask over the model's QSOs (for the map).
  std::vector<bool> ShownQsoMask() const;

  std::string Cell(std::size_t row, QsoColumn column) const;
  // How many cell texts were made so far: a view of a million rows makes those of the rows in sight alone.
  std::size_t CellsMade() const { return cellsMade_; }

 private:
  void ApplySort();
  void ApplyFilter();
  double DistanceKm(std::size_t qso) const;
  double Bearing(std::size_t qso) const;

  const CollectedQsos& qsos_;
  const ClassList& list_;
  GeoPoint home_{0, 0};
  bool miles_ = false;
  std::optional<QsoColumn> sortColumn_;
  bool ascending_ = true;
  std::string filterText_;
  std::vector<std::uint32_t> sorted_;  // every entry of the list, in the sort order
  std::vector<std::uint32_t> shown_;   // those of sorted_ that pass the filter
  mutable std::size_t cellsMade_ = 0;
};

// The date ("2024-06-20") and time ("20:51") of an instant; empty without one.
std::string QsoDateText(std::optional<UtcSeconds> when);
std::string QsoTimeText(std::optional<UtcSeconds> when);

}  // namespace tolvane
