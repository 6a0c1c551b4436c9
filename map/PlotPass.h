#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/LogPass.h"
#include "loginput/PositionSources.h"
#include "map/MapSession.h"

namespace tolvane {

// The counters of one plot pass.
struct PlotPassCounts {
  std::int64_t QsosRead = 0;
  std::int64_t QsosPlotted = 0;
  std::int64_t WorkedCount = 0, ConfirmedCount = 0, HeardCount = 0;
  // 64-bit: a large log can have far more than 32767 QSOs without a position.
  std::int64_t NotPlottedCount = 0;
  std::int64_t NotPlacedCount = 0;  // collected, but in the cap around the antipode: listed without a marker
  bool LogHasLongitude = false;
  bool AnyQsoPassedFilter = false;
  std::uint64_t LogFileLength = 0;
  std::uint64_t BytesConsumed = 0;  // characters of the record texts read so far
  // Plotted QSOs by the source of their position, indexed by PositionSource.
  std::array<std::int64_t, 5> FromSource{};
  // With the Logger32 fields alone: QSOs that passed the filter without a position that the standard fields
  // would have placed.
  std::int64_t StandardFieldsWouldPlace = 0;
  // Without the country among the sources: QSOs that passed the filter without a position whose DXCC field or
  // call gives a country.
  std::int64_t CountryWouldPlace = 0;
  // QSOs listed under "Unable to Plot", by PositionResolver::Unplaced (counted when the pass asks).
  std::array<std::int64_t, 5> UnplacedFor{};
  // With a date filter: QSOs that passed the other rules but lie outside its span, and of them those whose
  // date does not read.
  std::int64_t OutsideDates = 0, WithoutReadableDate = 0;
};

enum class PlotPassEnd {
  Completed,      // the log was read to its end (also when nothing could be plotted)
  Aborted,        // Abort Function stopped the reading
  LogUnreadable,  // the log could not be opened or read: one message, nothing plotted
  Refused,        // another long operation was running
  OutOfMemory,    // memory ran out: one message, nothing plotted, the collected QSOs given back
};

struct PlotPassResult {
  PlotPassEnd end = PlotPassEnd::Completed;
  PlotPassCounts counts;
  PositionFields positions = PositionFields::Logger32;  // the option the pass placed QSOs with
  // The fields of that option that the field list lacks (see MissingPositionFields).
  std::vector<std::string_view> missingPositionFields;
  // The option places QSOs by their country, but the country table could not be read.
  bool countryTableMissing = false;
  // Nothing was placed, but the calls of this many QSOs give their countries: the command offers to place
  // them so (PlaceByCountryQuestion); the pass showed no message.
  std::int64_t countryWouldPlace = 0;
};

// The message of a pass that placed nothing because no QSO has a position in the fields the option reads:
// which fields those are, and what would place the QSOs (line breaks CR LF).
std::string NothingToDisplayMessage(const PlotPassCounts& counts, PositionFields option);
// The offer when the calls of `qsos` QSOs give their countries (a Yes/No question; Yes plots them so, once).
std::string PlaceByCountryQuestion(PositionFields option, std::int64_t qsos);

// The message for an unreadable country table (line breaks CR LF).
const std::string& CountryTableMissingMessage();

// The lines the statistics window's Stats page adds below the eight summary lines when the option is not the
// Logger32 fields alone: one for each source that placed a QSO ("   from grid squares: 812"); none when every
// QSO was placed by the Logger32 fields.
std::vector<std::string> SourceSummaryLines(const PlotPassCounts& counts);
// The lines it adds with a date filter: the QSOs left out by it, and of them those without a readable date.
std::vector<std::string> DateSummaryLines(const PlotPassCounts& counts);

// The line the Stats page adds when some QSO is unplaced because a field of it does not read: "   Unable to
// Plot: 12 without any position, 3 with an unreadable grid square"; none unless a standard field (LAT/LON,
// GRIDSQUARE, VUCC_GRIDS) is among the reasons.
std::vector<std::string> UnplacedSummaryLines(const PlotPassCounts& counts);

// The message that names the lines a field list lacks for an option (line breaks CR LF).
std::string MissingPositionFieldsMessage(const std::vector<std::string_view>& missing);

// The messages of a pass that collected nothing (line breaks CR LF).
const std::string& NothingPassedFilterMessage();

// The main job: reads the log named by AdifFileName record by record behind the progress window, keeps the
// QSOs that pass the filter of the map shown and carry both Logger32 coordinates, draws them (Heard first,
// Confirmed on top), the home marker when Show Home Location is ticked, and appends the eight summary lines
// to lstStats. Window events run after every record (so Abort Function can stop it); Load ADIF and Clear Map
// refuse to run meanwhile (session.running is LongWork::PlotPass). ProgramEndRequested from a missing field
// list leaves it after the progress window has been closed.
//
// The reading is a log pass (RunLogPass) into the map's sink (PlotSink): a big log is read on several
// threads after its first record, with the same result; the window's events then run every few milliseconds
// while the threads read.
PlotPassResult PlotADIFLog(MapSession& session, const ReadingSplit& split = {});

// The eight summary lines of a pass.
std::vector<std::string> SummaryLines(const PlotPassCounts& counts);

}  // namespace tolvane
