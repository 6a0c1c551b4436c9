/*
 * Runs the awards command of the command line: it checks the arguments, loads the award tables,
 * opens a session on the settings and counts the log into a tally that is printed as text. The
 * switches are laid over the session's own options before the job is filled from them, so what is
 * not given on the command line keeps its setting. Usage errors are found before any table or log
 * is read, and the tables are loaded before the session is made. Results go to `out`, problems to
 * `err`.
 */
#include "shell/CliAwards.h"

#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>

#include "awards/AwardPass.h"
#include "awards/AwardReport.h"
#include "awards/AwardSettings.h"
#include "loginput/PositionSources.h"
#include "map/ProjectionTable.h"
#include "shell/CliSession.h"
#include "shell/CliSupport.h"

namespace tolvane {
namespace {

constexpr const char* kAwardsUsage =
    "usage: tolvane-cli awards LOG [--settings PATH] [--projection azimuthal|miller]\n"
    "                          [--positions logger32|standard|country] [--band BAND] [--by-band]\n"
    "                          [--from DATE] [--to DATE] [--hours HH-HH]\n"
    "\n"
    "Counts what the ADIF log LOG has worked and confirmed of each award - DXCC entities, CQ zones (WAZ),\n"
    "ITU zones, continents (WAC), US states (WAS), Canadian provinces and territories, Australian states\n"
    "and territories, Maidenhead fields and squares - over the QSOs that pass the filter of the map\n"
    "(band, mode class, IOTA continent), and prints one line an award: WORKED CONFIRMED TOTAL.\n"
    "A QSO counts for what its log fields say (DXCC, CQZ, ITUZ, CONT, STATE, GRIDSQUARE, VUCC_GRIDS) and,\n"
    "where they say nothing, for its position; one placed only by its country counts for its entity, zones\n"
    "and continent but for no square and no state. Confirmations are the paper card (QSL_RCVD), LoTW\n"
    "(LOTW_QSL_RCVD) and eQSL (EQSL_QSL_RCVD), as the [Awards] section of the settings accepts them.\n"
    "\n"
    "  --settings PATH                settings file to read, never written (default: Tolvane.ini of the\n"
    "                                 program folder)\n"
    "  --projection azimuthal|miller  the map whose filter and position setting count (default: Display)\n"
    "  --positions logger32|standard|country\n"
    "                                 the fields that place a QSO (default: the setting of the map)\n"
    "  --band BAND                    count the QSOs of this band only (\"20m\", any case)\n"
    "  --by-band                      then one table a band: the award's WORKED/CONFIRMED on each band\n"
    "%DATES%"
    "  --help                         show this text\n"
    "\n"
    "Exit status: 0 the log was counted, 1 a file could not be read, 2 a usage error.\n";

// Puts the shared text of the date switches in place of the seven characters of %DATES%. The
// marker must stay in the usage text: without it, find returns npos and replace throws.
std::string AwardsUsage() {
  std::string text = kAwardsUsage;
  text.replace(text.find("%DATES%"), 7, kCliDatesUsage);
  return text;
}

int Usage(std::ostream& err, const std::string& problem) {
  return CliUsageError(err, "awards", AwardsUsage().c_str(), problem);
}

// The columns end at 18, 29 and 36 characters, and the confirmations start after two spaces.
// Alignment stays set on the stream but a width holds for one item only, so each row sets both
// again; a title longer than 10 would push its row to the right.
void PrintTotals(std::ostream& out, const AwardTally& tally) {
  out << std::left << std::setw(10) << "AWARD" << std::right << std::setw(8) << "WORKED" << std::setw(11)
      << "CONFIRMED" << std::setw(7) << "TOTAL"
      << "  CONFIRMATIONS\n";
  for (Award a : kAllAwards) {
    out << std::left << std::setw(10) << InfoOf(a).title << std::right << std::setw(8) << tally.Worked(a)
        << std::setw(11) << tally.Confirmed(a) << std::setw(7) << tally.Total(a) << "  "
        << ConfirmationsText(tally.Rules().Of(a)) << "\n";
  }
}

void PrintByBand(std::ostream& out, const AwardTally& tally) {
  out << "\n";
  for (const std::string& line : AwardBandLines(tally)) out << line << "\n";
}

}  // namespace

int RunAwardsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::filesystem::path& programDir) {
  // Optionals tell a switch that was not given from one given an empty value.
  std::optional<std::string> log, settings, projection, positions, band;
  bool byBand = false;
  CliDateSwitches dateSwitches;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help ends the run at once, so arguments after it are not looked at, while a bad one before
    // it is still refused.
    if (a == "--help") {
      out << AwardsUsage();
      return 0;
    }
    std::optional<std::string> dateProblem;
    // The date switches are tried first; a problem is looked at only when the argument was one of
    // theirs.
    if (dateSwitches.Take(args, i, dateProblem)) {
      if (dateProblem) return Usage(err, *dateProblem);
      continue;
    }
    if (a == "--by-band") {
      byBand = true;
      continue;
    }
    // Picks the variable that receives the value, so the four switches share one way of reading
    // it; null means the argument is none of them.
    std::optional<std::string>* slot = a == "--settings"     ? &settings
                                       : a == "--projection" ? &projection
                                       : a == "--positions"  ? &positions
                                       : a == "--band"       ? &band
                                                             : nullptr;
    if (slot) {
      if (const auto problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused))
        return Usage(err, *problem);
      continue;
    }
    // A lone "-" has size 1 and passes as the name of the log.
    if (a.size() > 1 && a[0] == '-') return Usage(err, "unknown option '" + a + "'");
    if (log) return Usage(err, "one LOG only, not also '" + a + "'");
    log = a;
  }
  if (!log || log->empty()) return Usage(err, "the LOG to count is missing");
  if (projection && *projection != "azimuthal" && *projection != "miller")
    return Usage(err, "--projection takes azimuthal or miller, not '" + *projection + "'");
  std::optional<PositionFields> positionFields;
  // The assignment is meant: it keeps the parsed fields and tests in one step whether the name was
  // known.
  if (positions && !(positionFields = ParsePositionFieldsName(*positions)))
    return Usage(err, "--positions takes logger32, standard or country, not '" + *positions + "'");
  if (band && band->empty()) return Usage(err, "--band takes a band such as 20m");
  DateTimeFilter dates;
  // Checked here so that a bad date is a usage error before any file is opened; the switches reach
  // the map's own filter further down, once there is a session.
  if (const auto problem = dateSwitches.Check(dates)) return Usage(err, *problem);
  if (settings) {
    if (const auto reason = UnreadableSettingsReason(*settings)) {
      err << "tolvane-cli awards: cannot read the settings file \"" << *settings << "\": " << *reason << "\n";
      return 1;
    }
  }

  AwardTables tables;
  std::string problem;
  if (!LoadAwardTables(programDir, tables, problem)) {
    err << "tolvane-cli awards: " << problem << "\n";
    return 1;
  }
  auto cli = MakeCliSession(programDir, settings, projection, err);
  Session& session = cli->session;
  MapOptionsDialog& options = ShownOptions(session);
  // Must come before the job takes its position resolver from the session.
  if (positionFields) SelectPositionFields(session.positionsFrom, *positionFields);

  // The job points into `cli` for its toolkit and filter, so `cli` has to live until the count is
  // done.
  AwardPassJob job;
  job.log = *log;
  job.programDir = programDir;
  job.toolkit = &cli->toolkit;
  job.positions = ShownPositionResolver(session);
  job.filter = &options.filter;
  // An empty band can only mean that --band was not given, because an empty value was refused
  // above.
  job.band = band.value_or("");
  // Before DateFilterOf, which turns these options into the filter of the job.
  dateSwitches.ApplyTo(options.dates, "awards", err);
  DateFilterOf(options.dates, UtcNow(), job.dates);
  // The entity total comes from the country table, so the tally is made only after the tables have
  // loaded.
  AwardTally tally(ReadAwardRules(cli->settings), static_cast<int>(tables.countries->EntityCount()));
  const AwardPassResult result = CountAwards(job, tables, tally);
  if (!result.read) {
    err << "tolvane-cli awards: cannot read " << *log << ": " << result.error << "\n";
    return 1;
  }
  // Formatted apart and written in one go, which also keeps the alignment flags off the caller's
  // stream.
  std::ostringstream text;
  PrintTotals(text, tally);
  if (byBand) PrintByBand(text, tally);
  out << text.str();
  return 0;
}

}  // namespace tolvane
