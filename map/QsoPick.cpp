/*
 * Turns a pointer position into QSOs, and picked QSOs into a line on the map and a sheet of
 * details. MarkersAtPixel finds the markers, PickQsos draws the path to the first valid index and
 * hands the list to the details hook, and DetailsOfQso describes one entry. The details combine
 * what the plot holds in memory with the record read again from the log, so the summary is filled
 * even when the log can't be used.
 */
#include "map/QsoPick.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "loginput/AdifReader.h"
#include "loginput/FieldTable.h"
#include "loginput/Maidenhead.h"
#include "map/MapLayers.h"
#include "map/MapSession.h"
#include "map/OperatingAids.h"
#include "map/PointerPosition.h"
#include "map/PointerReadout.h"
#include "map/Projection.h"
#include "map/QsoPlotting.h"

namespace tolvane {

namespace {

std::string ClassName(QsoClass c) {
  return c == QsoClass::Confirmed ? "Confirmed" : c == QsoClass::Worked ? "Worked" : "Heard";
}

std::string Coordinate(double value, char positive, char negative) {
  // The sign goes into the letter: -33.86882 with 'N' and 'S' gives 33.8688, the degree sign and
  // S. The point is fixed here, whatever the user's decimal separator is.
  std::string text = FormatReadoutNumber(std::fabs(RoundToFourDecimals(value)), '.');
  text += "\xB0 ";
  text += value < 0 ? negative : positive;
  return text;
}

}  // namespace

void DrawPathToQso(MapSession& session, std::uint32_t qso) {
  const PlotPointsView points = session.plot.PlotPoints();
  // Returns before anything is drawn, so for an index past the table or a QSO without a place on
  // this map, a line already shown is left as it was.
  if (qso >= points.size() || !points.Placed(qso)) return;
  const MapPoint from = session.frame.Projection().Home();
  const MapPoint to = points.At(qso);
  session.plotLine.Show(from.x, from.y, to.x, to.y, session.stats.PlotLineWidth,
                        session.stats.cmdLine.BackColour());
  SetPickedPaths(session.plotLine, session.menus, session.frame, to.x, to.y);
}

void PickQsos(MapSession& session, const std::vector<std::uint32_t>& qsos) {
  std::vector<std::uint32_t> picked;
  // Drops indexes the plot does not have while keeping the order: with 500 QSOs, {900, 12} becomes
  // {12}, and the line goes to 12.
  for (const std::uint32_t q : qsos)
    if (q < session.plot.Qsos().size()) picked.push_back(q);
  if (picked.empty()) return;
  DrawPathToQso(session, picked.front());
  // The hook may be unset, and calling an empty std::function throws. Details are shown even when
  // the QSO has no place on the map and no line was drawn.
  if (session.hooks.showQsoDetails) session.hooks.showQsoDetails(picked);
}

std::vector<MarkerHit> MarkersAtPixel(MapSession& session, HitIndex& index, PixelPoint pixel, double radius) {
  if (!QsoMarkersShown(session)) return {};
  std::vector<MarkerHit> hits = index.Near(session.plot.PlotPoints(), session.frame, pixel, radius);
  // The markers a table's filter took off the map are not there to be hit.
  if (session.plot.ShowsOnlySome())
    std::erase_if(hits, [&](const MarkerHit& h) { return session.plot.Hidden(h.qso); });
  return hits;
}

std::vector<QsoField> RecordFields(std::string_view record) {
  std::vector<QsoField> fields;
  for (std::size_t at = record.find('<'); at != std::string_view::npos; at = record.find('<', at + 1)) {
    const std::string_view rest = record.substr(at);
    std::string name = GetFieldName(rest);
    if (name.empty() || name == "EOR") continue;
    const std::size_t colon = rest.find(':');
    const std::size_t gt = rest.find('>');
    // Also skips a tag without a length: in "<NOTE>5:30" the first colon lies behind the '>', and
    // with no colon at all npos is greater than gt.
    if (gt == std::string_view::npos || gt < colon) continue;  // no value: "<CALL:4" at the end
    fields.push_back({std::string(TrimBlanks(name)), std::string(TrimBlanks(GetFieldValue(rest)))});
  }
  return fields;
}

// Expects `error` to be empty on entry, since an empty text after a failed opening is what selects
// the message about a shortened log.
std::optional<std::string> ReadLogRecordAt(const std::string& path, std::uint64_t start, std::string& error) {
  AdifReader reader;
  std::error_code ec;
  const std::uintmax_t length = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "The log " + path + " cannot be read: " + ec.message() + ".";
    return std::nullopt;
  }
  const bool opened =
      start == 0 ? reader.Open(path, error) : start <= length && reader.OpenPart(path, start, length, error);
  if (!opened) {
    if (error.empty()) error = "The log " + path + " is shorter than when it was plotted.";
    return std::nullopt;
  }
  std::string text;
  if (!reader.ReadNextRecord(text)) {
    // The reader returns false both for a read error and for the end of the data; Failed() tells
    // them apart.
    error = reader.Failed() ? reader.ErrorText() : "The log " + path + " has no record there any more.";
    return std::nullopt;
  }
  return text;
}

// The index must be one of the plot's QSOs, as PickQsos ensures for its list; it is not tested
// here. Each early return leaves `fields` empty and puts the reason in fieldsNote.
QsoDetails DetailsOfQso(const MapSession& session, std::uint32_t index, const std::string& logPath) {
  const StoredQso q = session.plot.Qsos()[index];
  const PlotPointsView points = session.plot.PlotPoints();
  QsoDetails d;
  d.call = std::string(q.Call);
  auto& s = d.summary;
  s.push_back({"Call", d.call});
  s.push_back({"Band", std::string(BandText(q))});
  s.push_back({"Mode", std::string(q.Mode)});
  s.push_back({"Date and time", QsoTimeText(q)});
  s.push_back({"Class", ClassName(q.Class)});
  s.push_back({"Placed from", PlacementText(q)});
  s.push_back({"Position", Coordinate(q.Latitude, 'N', 'S') + "  " + Coordinate(q.Longitude, 'E', 'W') +
                               "  " + MaidenheadLocator(q.Latitude, q.Longitude, 6)});
  s.push_back({"Country", std::string(q.Country)});
  const PathFromHomeParts path =
      PathFromHome(session.frame.Geometry(), q.Latitude, q.Longitude, session.menus.mnuMiles.Checked());
  s.push_back({"Distance", path.distance});
  s.push_back({"Bearing", "short path " + path.shortBearing + ", long path " + path.longBearing});
  if (!points.Placed(index)) s.push_back({"On this map", "not placed (the cap around the antipode)"});

  // Must come before the log is read, because kNoLogRecord is a marker and not a position in a
  // file.
  if (q.RecordStart == kNoLogRecord) {
    d.fieldsNote = "This QSO came from no log file: the map's fields are all it has.";
    return d;
  }
  std::string error;
  const auto record = ReadLogRecordAt(logPath, q.RecordStart, error);
  if (!record) {
    d.fieldsNote = error;
    return d;
  }
  std::vector<QsoField> fields = RecordFields(*record);
  // The record must still be this QSO's: a log written again since the plot may hold another one there.
  bool same = false;
  for (const QsoField& f : fields)
    if (f.name == "CALL") same = f.value == q.Call;
  if (!same) {
    d.fieldsNote =
        "The log " + logPath + " has changed since it was plotted: plot it again to see every field.";
    return d;
  }
  d.fields = std::move(fields);
  return d;
}

}  // namespace tolvane
