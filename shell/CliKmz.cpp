/*
 * Exports an ADIF log as a KMZ file for Google Earth and reports what the export counted. The
 * switches are checked first, then the log is opened once on trial and the output path is compared
 * with the inputs. Only then is a session made from the settings, in which the switches given
 * replace the matching settings before ExportGoogleFile does the work. Summary lines go to out,
 * notices and errors to err.
 */
#include "shell/CliKmz.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "export/AwardFolder.h"
#include "loginput/AdifReader.h"
#include "map/PlotPass.h"
#include "map/PositionOption.h"
#include "shell/CliSession.h"
#include "shell/CliSupport.h"
#include "shell/GoogleExportCommand.h"

namespace tolvane {

namespace {

// The help text is cut in two so that the date switches, described in kCliDatesUsage, can stand
// between the halves.
const char kKmzUsageHead[] =
    "Usage: tolvane-cli kmz LOG [--settings PATH] [--out FILE] [--positions logger32|standard|country]\n"
    "                       [--from DATE] [--to DATE] [--hours HH-HH]\n"
    "                       [--award squares|fields|cq|itu|dxcc|states|continents|none]\n"
    "\n"
    "Exports the ADIF log LOG as a Google Earth KMZ file, as \"Create Google File\" does, with the Google "
    "Earth\n"
    "filter, marker size and call-sign option of the settings file.\n"
    "\n"
    "  LOG              the ADIF log; the KML document is written next to it under a temporary name and\n"
    "                   packed from there\n"
    "  --settings PATH  settings file to read (default: Tolvane.ini of the program folder); never written\n"
    "  --out FILE       where the KMZ file goes (default: next to LOG, named like it with .kmz)\n"
    "  --positions logger32|standard|country\n"
    "                   the fields that place a QSO: the Logger32 fields alone; the Logger32 fields, then\n"
    "                   LAT/LON, GRIDSQUARE and VUCC_GRIDS; those, then the country of DXCC or the call\n"
    "                   (default: Positions of [Globals], else standard); fields the field list lacks\n"
    "                   are named on standard error\n"
    "  --award LAYER    add a folder of the award's regions as polygons, filled where the exported QSOs\n"
    "                   worked or confirmed them (default: the Award of [GoogleMapOptions], else none)\n";
const char kKmzUsageTail[] =
    "\n"
    "Prints the summary lines of the export, and on standard error how many QSOs the dates left out.\n"
    "Nothing is opened afterwards.\n";
const std::string kKmzUsage = std::string(kKmzUsageHead) + kCliDatesUsage + kKmzUsageTail;

int Usage(std::ostream& err, const std::string& problem) {
  return CliUsageError(err, "kmz", kKmzUsage.c_str(), problem, "\n\n");
}

}  // namespace

// Has no handler for ProgramEndRequested, which passes through to RunCli and becomes status 3
// there.
int RunKmzCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::filesystem::path& programDir) {
  std::optional<std::string> log, settings, kmzOut, positions, award;
  CliDateSwitches dateSwitches;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kKmzUsage;
      return 0;
    }
    std::optional<std::string> dateProblem;
    // True means the argument was a date switch, right or wrong; dateProblem tells which.
    if (dateSwitches.Take(args, i, dateProblem)) {
      if (dateProblem) return Usage(err, *dateProblem);
      continue;
    }
    // The last branch of the choice stands for --positions and is right only because this
    // condition lets four names in. A name added here alone would write its value into positions.
    if (a == "--settings" || a == "--out" || a == "--positions" || a == "--award") {
      std::optional<std::string>& slot = a == "--settings" ? settings
                                         : a == "--out"    ? kmzOut
                                         : a == "--award"  ? award
                                                           : positions;
      if (const auto problem = TakeOptionValue(args, i, slot, RepeatedOption::LastWins))
        return Usage(err, *problem);
      continue;
    }
    // Whatever else starts with a dash is taken for an option, so a log named "-a.adi" has to be
    // given as "./-a.adi". An empty argument passes as LOG and is refused after the loop.
    if (!a.empty() && a[0] == '-') return Usage(err, "unknown option '" + a + "'");
    if (log) return Usage(err, "only one LOG may be given");
    log = a;
  }
  if (!log || log->empty()) return Usage(err, "LOG is missing");
  std::optional<PositionFields> positionFields;
  // The assignment inside the condition runs only when --positions was given. Otherwise
  // positionFields stays empty, and the choice of the settings holds.
  if (positions && !(positionFields = ParsePositionFieldsName(*positions)))
    return Usage(err, "--positions takes logger32, standard or country, not '" + *positions + "'");
  // "none" is accepted beside the layer names, so that the command line can switch off an award
  // the settings ask for.
  if (award && *award != "none" && !AwardLayerNamed(*award))
    return Usage(err, "--award takes squares, fields, cq, itu, dxcc, states, continents or none, not '" +
                          *award + "'");
  ExportOptions options;
  // Besides checking, this fills options.dates, which the export filters by.
  if (const auto problem = dateSwitches.Check(options.dates)) return Usage(err, *problem);
  std::error_code ec;
  {
    // The reader's own refusal, in the words the plot command uses for the same file.
    AdifReader probe;
    // The probe lives in a block of its own and is gone before the export reads the same log.
    std::string error;
    if (!probe.Open(*log, error)) {
      err << CliMessageText(error);
      return 1;
    }
  }
  if (settings) {
    if (const auto reason = UnreadableSettingsReason(*settings)) {
      err << "tolvane-cli kmz: cannot read the settings file \"" << *settings << "\": " << *reason << "\n";
      return 1;
    }
  }
  // In the folder /data, "log.adi" becomes "/data/log.adi". The names derived from the log and the
  // session's own file name are then full paths.
  const std::string absoluteLog = std::filesystem::absolute(*log, ec).string();
  const CliInputs inputs{absoluteLog, settings ? *settings : (programDir / "Tolvane.ini").string(),
                         programDir};
  // Without --out the name is derived in two steps, log to KML and KML to KMZ. It is needed here
  // for the check against the inputs.
  const std::string kmzPath =
      kmzOut ? std::filesystem::absolute(*kmzOut, ec).string() : KmzFilePathFor(KmlFilePathFor(absoluteLog));
  if (RefuseOutputOverInput(err, "kmz", kmzPath, inputs)) return 1;
  auto cli = MakeCliSession(programDir, settings, std::nullopt, err);
  Session& s = cli->session;
  // Done after the session has read its settings, so the switch has the last word.
  if (positionFields) SelectPositionFields(s.positionsFrom, *positionFields);
  s.AdifFileName = absoluteLog;
  if (award) SelectGoogleAward(cli->googleOptions, *award);
  GoogleExport exp;
  // Set only for --out; otherwise the export is left to find its default name by itself.
  if (kmzOut) options.kmzOut = kmzPath;
  const ExportOutcome outcome = ExportGoogleFile(s, cli->googleOptions, exp, options);
  // Printed before the outcome is looked at, so a failed export shows its lines too.
  for (const std::string& line : s.stats.lstStats.Items()) out << line << '\n';
  // With 12 QSOs outside, 3 of them undated, this reads "12 QSOs outside the dates were left out,
  // 3 of them without a readable date". The second number is part of the first.
  if (options.dates.Active())
    err << "tolvane-cli kmz: " << exp.OutsideDates << " QSOs outside the dates were left out"
        << (exp.WithoutReadableDate > 0
                ? ", " + std::to_string(exp.WithoutReadableDate) + " of them without a readable date"
                : std::string())
        << "\n";
  // Only this choice of fields looks countries up, so the others do not mention a missing table.
  if (exp.positionFields == PositionFields::StandardAndCountry && !exp.positions.HasCountries())
    err << "tolvane-cli kmz: " << CliMessageText(CountryTableMissingMessage());
  const auto& missing = exp.missingPositionFields;
  if (!missing.empty()) err << "tolvane-cli kmz: " << CliMessageText(MissingPositionFieldsMessage(missing));
  // An export that found nothing to place or was broken off still counts as a command that ran.
  // There is no default branch, so a compiler can warn about an outcome added later.
  switch (outcome) {
    case ExportOutcome::Created:
    case ExportOutcome::NoPlacemarks:
    case ExportOutcome::Aborted:
      return 0;
    case ExportOutcome::NoLog:
    case ExportOutcome::Failed:
      return 1;
  }
  // Reached only by a value outside the listed outcomes.
  return 1;
}

}  // namespace tolvane
