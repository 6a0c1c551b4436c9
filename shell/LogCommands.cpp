/*
 * Selects a log, plots it and clears the plot again. ChooseLogFile and OpenLogFile both set
 * AdifFileName, save it and add it to the recent logs; LoadAdifLog empties the map and the lists,
 * runs the plot pass on that file and reports what the pass found. LoadLogFile joins opening and
 * loading for a given path. Loading and clearing return at once while session.running names other
 * work.
 */
#include "shell/LogCommands.h"

#include <filesystem>
#include <system_error>

#include "loginput/AdifReader.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "map/PositionOption.h"
#include "map/ProjectionTable.h"
#include "shell/AwardCommands.h"
#include "shell/RecentLogs.h"

namespace tolvane {

const std::string& NoLogChosenMessage() {
  static const std::string text =
      "You must select an ADIF file before continuing.\r\n"
      "From the menu bar select File -> Open ADIF file.\r\n";
  return text;
}

std::string InitialFolderOf(const std::string& storedPath) {
  // Paths stored by the Windows program use "\"; ours use "/".
  const std::size_t cut = storedPath.find_last_of("\\/");
  // The separator is kept: "C:\logs\my.adi" gives "C:\logs\", and a bare "my.adi" gives an empty
  // folder.
  return cut == std::string::npos ? std::string() : storedPath.substr(0, cut + 1);
}

namespace {

bool NamesExistingFile(const std::string& path) {
  std::error_code ec;
  // With the error code, exists does not throw: a path that cannot be examined counts as missing.
  return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace

void ChooseLogFile(Session& session) {
  OpenFileRequest request;
  request.title = "Load Log Input File";
  request.filter = "ADIF Files (*.adi;*.adif)|*.adi;*.adif|All files (*)|*";
  request.initialFolder = InitialFolderOf(session.ReadIniString("Log", "adifile", ""));
  const std::optional<std::string> chosen = session.toolkit.ChooseOpenFile(request);
  if (!chosen) return;
  session.AdifFileName = *chosen;
  session.WriteIniString("Log", "ADIFile", *chosen);
  RememberRecentLog(session.settings, *chosen);
}

void OpenLogFile(Session& session, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // When no absolute form can be had, the path stays as given. Normalising works on the text
  // alone: "/logs/old/../my.adi" becomes "/logs/my.adi".
  const std::string chosen = ec ? path : absolute.lexically_normal().string();
  session.AdifFileName = chosen;
  session.WriteIniString("Log", "ADIFile", chosen);
  RememberRecentLog(session.settings, chosen);
}

void LoadLogFile(Session& session, const std::string& path) {
  // LoadAdifLog makes the same test, but by then OpenLogFile would have changed the current log
  // under the running work.
  if (session.running != LongWork::None) return;
  AdifReader probe;
  std::string error;
  if (!probe.Open(path, error)) {
    session.toolkit.ShowMessage(error, MessageStyle::OkExclamation);
    return;
  }
  probe.Close();
  OpenLogFile(session, path);
  LoadAdifLog(session);
}

void LoadAdifLog(Session& session) {
  if (session.running != LongWork::None) return;
  // The log is plotted again: the markers of the last plot go with the refresh.
  session.layers.markers.Clear();
  ReloadBaseMap(session);
  session.stats.ClearAllLists();
  if (!NamesExistingFile(session.AdifFileName)) ChooseLogFile(session);
  // Tested again because the dialog may have been cancelled. The markers and lists are already
  // empty at this point.
  if (!NamesExistingFile(session.AdifFileName)) {
    session.toolkit.ShowMessage(NoLogChosenMessage(), MessageStyle::Ok);
    return;
  }
  RefreshShownAward(session);
  const PlotPassResult result = PlotADIFLog(session);
  // A pass that did not complete shows none of the messages below and asks nothing.
  if (result.end != PlotPassEnd::Completed) return;
  if (!result.missingPositionFields.empty() && !session.MissingPositionFieldsShown) {
    session.MissingPositionFieldsShown = true;
    session.toolkit.ShowMessage(MissingPositionFieldsMessage(result.missingPositionFields), MessageStyle::Ok);
  }
  if (result.countryTableMissing && !session.CountryTableMissingShown) {
    session.CountryTableMissingShown = true;
    session.toolkit.ShowMessage(CountryTableMissingMessage(), MessageStyle::OkExclamation);
  }
  if (result.countryWouldPlace > 0 &&
      session.toolkit.ShowMessage(PlaceByCountryQuestion(result.positions, result.countryWouldPlace),
                                  MessageStyle::YesNoDefaultNo) == MessageAnswer::Yes) {
    // This plot only: the setting stays as the user chose it.
    const PositionFields chosen = SelectedPositionFields(session.positionsFrom);
    // Stays in force through the nested load, which clears and plots from the start. The user's
    // choice is put back once that load returns.
    SelectPositionFields(session.positionsFrom, PositionFields::StandardAndCountry);
    LoadAdifLog(session);
    SelectPositionFields(session.positionsFrom, chosen);
  }
}

// AdifFileName is kept, so Load ADIF can plot the same log again without asking while the file
// exists.
void ClearMap(Session& session) {
  if (session.running != LongWork::None) return;
  session.layers.markers.Clear();
  ReloadBaseMap(session);
  session.stats.ClearAllLists();
  session.LogPlotted = false;
  session.plot.Clear();
}

void RequestAbort(Session& session) {
  // Only raises the flag; the running pass has to look at it to stop.
  if (!session.AbortRequested) session.AbortRequested = true;
}

}  // namespace tolvane
