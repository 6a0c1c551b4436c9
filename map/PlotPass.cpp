#include "map/PlotPass.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>

#include "loginput/QsoFilter.h"
#include "loginput/QsoStream.h"
#include "map/HomeMarker.h"
#include "map/LegendLayer.h"
#include "map/MapGeometry.h"
#include "map/MapLayers.h"
#include "map/PlotPassSink.h"
#include "map/PositionOption.h"
#include "map/ProgressPlacement.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"
#include "map/SessionWork.h"

namespace tolvane {

namespace {

// The fields an option reads, as a message names them.
std::string FieldsRead(PositionFields option) {
  switch (option) {
    case PositionFields::Logger32:
      return "APP_LOGGER32_LAT and APP_LOGGER32_LNG";
    case PositionFields::Standard:
      return "APP_LOGGER32_LAT/APP_LOGGER32_LNG, LAT/LON, GRIDSQUARE and VUCC_GRIDS";
    case PositionFields::StandardAndCountry:
      break;
  }
  return "APP_LOGGER32_LAT/APP_LOGGER32_LNG, LAT/LON, GRIDSQUARE, VUCC_GRIDS and the country of DXCC or the "
         "call";
}

std::string NoPositionLines(PositionFields option) {
  return "Tolvane found nothing to display.\r\n"
         "No QSO of this log has a position in the fields that \"Positions from\" reads:\r\n" +
         FieldsRead(option) + ".\r\n";
}

}  // namespace

std::string NothingToDisplayMessage(const PlotPassCounts& counts, PositionFields option) {
  std::string text = NoPositionLines(option);
  if (counts.StandardFieldsWouldPlace > 0)
    return text + std::to_string(counts.StandardFieldsWouldPlace) +
           " of its QSOs have a grid square or LAT/LON: choose \"Standard fields\" under\r\n"
           "Positions from in Plot Options to plot them.\r\n";
  return text +
         "Their calls give no country either. Create the log with a logging program that writes\r\n"
         "grid squares (GRIDSQUARE) or positions (LAT/LON) into it.\r\n";
}

std::string PlaceByCountryQuestion(PositionFields option, std::int64_t qsos) {
  return NoPositionLines(option) + "The calls of " + std::to_string(qsos) +
         " of its QSOs give their countries: they can be placed at the centre of their\r\n"
         "country, approximately.\r\n\r\nPlace them by country?";
}

const std::string& NothingPassedFilterMessage() {
  static const std::string text =
      "Tolvane found nothing to display.\r\n"
      " Please check you filter settings.";
  return text;
}

namespace {

std::string FileNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The pass as a job of the session. Puts the session back as it was however the pass ends: the progress
// window closed, the normal pointer, then the job ended (the long-work mark and Abort Function cleared).
class PassWork final : public SessionWork {
 public:
  PassWork(MapSession& s, std::int64_t& reading)
      : SessionWork(s, LongWork::PlotPass), s_(s), reading_(reading) {}
  ~PassWork() override {
    s_.progress.Close();
    s_.toolkit.SetBusyPointer(false);
  }
  PassWork(const PassWork&) = delete;
  PassWork& operator=(const PassWork&) = delete;

  void Progress(const WorkProgress& progress) override {
    SessionWork::Progress(progress);
    reading_ = progress.items + 1;
  }

 private:
  MapSession& s_;
  std::int64_t& reading_;
};

// The map's QSOs of a pass: collected, to be plotted when the log has been read.
class PassSink final : public PlotSink {
 public:
  PassSink(const FilterOptionSet& filter, const PositionResolver* wider, PlotPassCounts& counts,
           ListBox& notPlotted, CollectedQsos& collected, const DateTimeFilter* dates,
           const PositionResolver* byCountry)
      : PlotSink(filter, wider, counts, notPlotted, dates, byCountry), collected_(collected) {}

 private:
  void Keep(const Qso& qso) override { collected_.Add(qso); }
  CollectedQsos& collected_;
};

}  // namespace

std::vector<std::string> SummaryLines(const PlotPassCounts& c) {
  // Appended piece by piece: chained additions of temporaries set off a false -Wrestrict alarm in GCC 12.
  const auto line = [](const char* before, std::int64_t n, const char* after) {
    std::string text(before);
    text += std::to_string(n);
    text += after;
    return text;
  };
  const std::string rule = " --------------------";
  return {
      line(" ", c.QsosRead, " QSOs Read"),
      rule,
      line(" ", c.QsosPlotted, " QSOs Plotted"),
      line("   ", c.WorkedCount, " Worked"),
      line("   ", c.ConfirmedCount, " Confirmed"),
      line("   ", c.HeardCount, " Heard"),
      rule,
      line(" ", c.NotPlottedCount, " Not Plotted"),
  };
}

std::vector<std::string> DateSummaryLines(const PlotPassCounts& c) {
  std::vector<std::string> lines{" " + std::to_string(c.OutsideDates) + " Outside The Dates"};
  if (c.WithoutReadableDate > 0)
    lines.push_back("   " + std::to_string(c.WithoutReadableDate) + " without a readable date");
  return lines;
}

std::vector<std::string> SourceSummaryLines(const PlotPassCounts& c) {
  static constexpr std::pair<PositionSource, const char*> kLines[] = {
      {PositionSource::Logger32, "   from Logger32 fields: "}, {PositionSource::LatLon, "   from LAT/LON: "},
      {PositionSource::Grid, "   from grid squares: "},        {PositionSource::Vucc, "   from VUCC grids: "},
      {PositionSource::Country, "   from countries: "},
  };
  std::vector<std::string> lines;
  // A log placed by its Logger32 fields alone reads as it always did.
  if (c.FromSource[static_cast<std::size_t>(PositionSource::Logger32)] == c.QsosPlotted) return lines;
  for (const auto& [source, text] : kLines) {
    const std::int64_t n = c.FromSource[static_cast<std::size_t>(source)];
    if (n == 0) continue;
    std::string line(text);
    line += std::to_string(n);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> UnplacedSummaryLines(const PlotPassCounts& c) {
  using U = PositionResolver::Unplaced;
  static constexpr std::pair<U, const char*> kReasons[] = {
      {U::UnreadableLogger32, " with unreadable Logger32 fields"},
      {U::UnreadableLatLon, " with an unreadable LAT/LON"},
      {U::UnreadableGrid, " with an unreadable grid square"},
      {U::UnreadableVucc, " with unreadable VUCC grids"},
  };
  // A log placed by its Logger32 fields alone reads as it always did: the line comes with a standard field.
  if (c.UnplacedFor[static_cast<std::size_t>(U::UnreadableLatLon)] +
          c.UnplacedFor[static_cast<std::size_t>(U::UnreadableGrid)] +
          c.UnplacedFor[static_cast<std::size_t>(U::UnreadableVucc)] ==
      0)
    return {};
  std::string line;
  for (const auto& [reason, text] : kReasons)
    if (const std::int64_t n = c.UnplacedFor[static_cast<std::size_t>(reason)]; n > 0)
      line += ", " + std::to_string(n) + text;
  if (line.empty()) return {};
  const std::int64_t none = c.UnplacedFor[static_cast<std::size_t>(U::NoPosition)];
  return {"   Unable to Plot: " + std::to_string(none) + " without any position" + line};
}

std::string MissingPositionFieldsMessage(const std::vector<std::string_view>& missing) {
  std::string text =
      "The field list TLADIF.txt in the program folder lacks fields that the position option reads.\r\n"
      "Add these lines to it to plot QSOs from them:\r\n";
  for (std::string_view name : missing) {
    text += "\r\n";
    text += name;
  }
  return text;
}

const std::string& CountryTableMissingMessage() {
  static const std::string text =
      "The country table Countries.txt in the program folder cannot be read.\r\n"
      "No QSO is placed by its country until it is there again.";
  return text;
}

namespace {

// The pass itself; `reading` is the number of the record being read or kept (0 outside the reading).
void RunPlotPass(MapSession& session, const ReadingSplit& split, PlotPassResult& result,
                 std::int64_t& reading) {
  PassWork work(session, reading);
  PlotPassCounts& counts = result.counts;
  Toolkit& toolkit = session.toolkit;

  ShowProgressOverMainWindow(session.progress, session.mainFrame, "Plotting ADIF File", 100);
  std::string label = "Processing: ";
  label += FileNameOf(session.AdifFileName);
  session.progress.SetLabelText(std::move(label));
  toolkit.SetBusyPointer(true);
  if (session.hooks.repaintMap) session.hooks.repaintMap();

  session.LogPlotted = true;

  RefreshHomeReference(session);
  // Window events during the reading may load the home again (an options dialog opened after Your
  // Information changed it); the QSOs are placed around the home the map was drawn for.
  const float homeLatitude = session.mapGeometry.HomeLatitude,
              homeLongitude = session.mapGeometry.HomeLongitude;

  // A copy of the filter of the map shown when the pass starts: neither a projection switch nor a click in
  // the options dialog in the middle of the reading can change the rule half-way through the log.
  FilterOptionSet filter;
  CopyFilterTicks(ShownOptions(session).filter, filter);
  // A preset is worked out at each plot: "today" is the day of the plot. A choice that does not read (a
  // settings file edited by hand; the options refuse one) takes every date.
  DateTimeFilter dates;
  DateFilterOf(ShownOptions(session).dates, UtcNow(), dates);

  session.plot.Clear();
  session.layers.markers.Clear();
  CollectedQsos collected;

  result.positions = ShownPositionFields(session);
  // The threads open the log by the name it was opened with, whatever the window's events do to the name.
  LogSource source{session.AdifFileName, session.programDir, toolkit,
                   MakePositionResolver(result.positions, session.programDir), split};
  result.countryTableMissing =
      result.positions == PositionFields::StandardAndCountry && !source.positions.HasCountries();
  // With the Logger32 fields alone the pass counts what the standard fields would add, for the hint.
  const bool countWiderOption = result.positions == PositionFields::Logger32;
  const PositionResolver wider(PositionSourceOrder(PositionFields::Standard));
  // When each QSO took place: for the date filter and the statistics window's tables.
  source.alsoKeep = {"QSO_DATE", "TIME_ON"};
  // And, without the country, what the calls would place, for the offer when nothing else places a QSO.
  const bool countCountries = result.positions != PositionFields::StandardAndCountry;
  const PositionResolver byCountry =
      countCountries ? MakeCountryResolver(session.programDir) : PositionResolver({PositionSource::Country});
  PassSink sink(filter, countWiderOption ? &wider : nullptr, counts, session.stats.lstPfxNotPlotted,
                collected, dates.Active() ? &dates : nullptr, countCountries ? &byCountry : nullptr);
  sink.CountUnplacedReasons(&source.positions);
  sink.ListReasons(session.stats.notPlottedReasons);

  const LogPassResult pass = RunLogPass(source, sink, work);
  counts.QsosRead = pass.counts.records;
  counts.LogHasLongitude = pass.counts.withLongitude > 0;
  counts.BytesConsumed = pass.counts.bytes;
  counts.LogFileLength = pass.fileLength;
  if (pass.end == LogPassEnd::Stopped) {
    result.end = PlotPassEnd::Aborted;
    return;
  }
  if (pass.fieldListRead) result.missingPositionFields = MissingPositionFields(pass.fields, result.positions);
  reading = 0;
  if (pass.end == LogPassEnd::Failed) {
    session.LogPlotted = false;  // nothing was plotted, so nothing is to be plotted again
    toolkit.ShowMessage(pass.error, MessageStyle::OkExclamation);
    result.end = PlotPassEnd::LogUnreadable;
    return;
  }

  if (counts.QsosPlotted == 0) {
    if (!counts.LogHasLongitude) {
      if (counts.StandardFieldsWouldPlace == 0 && counts.CountryWouldPlace > 0)
        result.countryWouldPlace = counts.CountryWouldPlace;  // the command offers it
      else
        toolkit.ShowMessage(NothingToDisplayMessage(counts, result.positions), MessageStyle::Ok);
    } else if (!counts.AnyQsoPassedFilter)
      toolkit.ShowMessage(NothingPassedFilterMessage(), MessageStyle::Ok);
  } else {
    SetHome(session, homeLatitude, homeLongitude);
    ShownMapCanvas canvas(session);
    const ClassCounts classes = session.plot.Plot(canvas, std::move(collected));
    counts.WorkedCount = classes.Worked;
    counts.ConfirmedCount = classes.Confirmed;
    counts.HeardCount = classes.Heard;
    counts.NotPlacedCount = classes.NotPlaced;
  }

  if (session.menus.mnuShowMe.Checked()) DrawHomeMarker(session);
  // Over the markers the pass drew, as a composed map has it (only when they are coloured by band or mode).
  DrawLegendOnVisibleMap(session);

  if (counts.LogFileLength > 0)
    session.progress.SetValue(SessionWork::Percent(counts.BytesConsumed, counts.LogFileLength));
  session.progress.Close();
  toolkit.SetBusyPointer(false);

  for (std::string& line : SummaryLines(counts)) session.stats.lstStats.AddItem(std::move(line));
  if (result.positions != PositionFields::Logger32)
    for (std::string& line : SourceSummaryLines(counts)) session.stats.lstStats.AddItem(std::move(line));
  if (result.positions != PositionFields::Logger32)
    for (std::string& line : UnplacedSummaryLines(counts)) session.stats.lstStats.AddItem(std::move(line));
  if (dates.Active())
    for (std::string& line : DateSummaryLines(counts)) session.stats.lstStats.AddItem(std::move(line));

  session.baseMapRefreshTimer.SetEnabled(false);
  if (session.hooks.repaintMap) session.hooks.repaintMap();
}

}  // namespace

PlotPassResult PlotADIFLog(MapSession& session, const ReadingSplit& split) {
  PlotPassResult result;
  // A pass started from the events of another long operation (or of itself) would pull the pictures, the
  // lists or the open log from under it.
  if (session.running != LongWork::None) {
    result.end = PlotPassEnd::Refused;
    return result;
  }
  std::int64_t reading = 1;
  try {
    RunPlotPass(session, split, result, reading);
  } catch (const std::bad_alloc&) {
    // What the pass collected went with its frame; what the map kept goes too, since the message needs some
    // memory. The pass ends as an abort does, with nothing drawn from the QSOs.
    session.plot.Clear();
    session.stats.lstPfxNotPlotted.Clear();
    session.LogPlotted = false;
    result.end = PlotPassEnd::OutOfMemory;
    session.toolkit.ShowMessage(NotEnoughMemoryText("plot the log file", session.AdifFileName, reading),
                                MessageStyle::OkExclamation);
  }
  return result;
}

}  // namespace tolvane
