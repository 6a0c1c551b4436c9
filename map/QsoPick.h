#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/HitIndex.h"
#include "map/PlotModel.h"

// Picking QSOs, wherever it is done (a marker clicked, a class list or the table's row chosen): the path
// from home to the first one drawn (the plot line, with its great circle and long path as the view asks) and
// the details panel shown for them all.
namespace tolvane {

struct MapSession;

// Picks QSOs by index into the plot model's QSOs (out-of-range indexes are left out; nothing for none):
// draws the path to the first one and asks the window to show the details of all of them.
void PickQsos(MapSession& session, const std::vector<std::uint32_t>& qsos);
inline void PickQso(MapSession& session, std::uint32_t qso) {
  PickQsos(session, {qso});
}
// Draws the path to one QSO alone (the details panel's button).
void DrawPathToQso(MapSession& session, std::uint32_t qso);

// A marker clicked: the QSOs whose markers lie within kClickHitRadius screen pixels of the picture pixel,
// nearest first (none while the markers are not shown; none of those a table's filter hides).
inline constexpr double kClickHitRadius = 5;
std::vector<MarkerHit> MarkersAtPixel(MapSession& session, HitIndex& index, PixelPoint pixel, double radius);

// ---- What the details panel shows of a QSO

struct QsoField {
  std::string name, value;
  bool operator==(const QsoField&) const = default;
};

struct QsoDetails {
  std::string call;
  // What the map made of it: class, placement, position, distance and bearings, band, mode, time.
  std::vector<QsoField> summary;
  // Every field its record in the log gives, in the record's order (names in upper case).
  std::vector<QsoField> fields;
  // Why `fields` is empty when it is: a live QSO, a log that cannot be read or has changed since the plot.
  std::string fieldsNote;
};

// Every field of a record text, in order: each "<NAME:..." with its value up to the next "<", blanks
// trimmed, as the reading of the log takes them; the record's end mark left out.
std::vector<QsoField> RecordFields(std::string_view recordText);
// The text of the record of a log that the reading begins at `start` (Qso::RecordStart); nothing with
// `error` when the log cannot be read there.
std::optional<std::string> ReadLogRecordAt(const std::string& path, std::uint64_t start, std::string& error);
// The details of the model's QSO `qso` (an index below its size), its fields read from `logPath`.
QsoDetails DetailsOfQso(const MapSession& session, std::uint32_t qso, const std::string& logPath);

}  // namespace tolvane
