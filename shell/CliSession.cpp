#include "shell/CliSession.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include "shell/ProgramFolders.h"

#include "loginput/Maidenhead.h"
#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "platform/AtomicFile.h"
#include "shell/CliSupport.h"
#include "shell/ProgramFolders.h"
#include "shell/StartUp.h"

namespace tolvane {

std::string CliMessageText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only when an LF follows it, so a lone CR is kept: "a\r\nb" gives "a\nb" plus the
    // closing LF. Text that already ends in LF therefore ends in two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out + "\n";
}

std::optional<std::string> UnreadableSettingsReason(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  // Tested before opening, so a directory or device gets this plain reason instead of whatever the
  // system says about opening it.
  if (!std::filesystem::is_regular_file(path, ec)) return std::string("not a regular file");
  std::ifstream in(path, std::ios::binary);
  // errno must be read directly after the failed open; another library call in between could
  // replace the reason.
  if (!in) return std::string(std::strerror(errno));
  return std::nullopt;
}

void PrepareCliMap(Session& session, bool ownSettingsAndHome) {
  session.plotLine.Hide();
  RasterSurface& canvas = session.baseCanvas;
  canvas.Clear();
  const RasterSurface& visible = session.visibleMap;
  if (visible.PixelWidth() != kClassicCanvasPixels) {
    // A picture of another width is drawn at its own resolution: the base map is built at the visible map's
    // size (the saved one has the classic size), so coastlines stay one pixel wide instead of being scaled.
    canvas.SetSizePixels(visible.PixelWidth(), visible.PixelHeight());
    BuildBaseMap(session, {.saveToProgramFolder = false, .confirmOverlay = false});
  } else if (!ownSettingsAndHome || !LoadSavedBaseMap(session)) {
    BuildBaseMap(session, {.saveToProgramFolder = false, .confirmOverlay = false});
  }
  RefreshVisibleMap(session);
  session.stats.ClearAllLists();
}

bool WriteCliLists(const StatsWindowState& window, const std::string& dir, std::ostream& err,
                   const char* command, std::vector<std::pair<std::string, std::string>> more) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::pair<const char*, const ListControl*> lists[] = {
      {"confirmed.txt", &window.lstConfirmed},
      {"worked.txt", &window.lstWorked},
      {"heard.txt", &window.lstHeard},
      {"notplotted.txt", &window.lstPfxNotPlotted},
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [name, list] : lists) {
    std::string text;
    // The unplaced list is calls alone, one a line, exactly as the pass lists them; a class-list entry is
    // the call, 60 blanks, "|", map y, "|", map x, and a "|" in the call would make it another column.
    const bool classList = list != &window.lstPfxNotPlotted;
    for (int i = 0; i < list->Count(); ++i) {
      const std::size_t begin = text.size();
      list->AppendText(i, text);
      const std::size_t last = text.rfind('|');
      const std::size_t middle = last != std::string::npos && last > begin ? text.rfind('|', last - 1) : last;
      if (classList && middle != std::string::npos && middle >= begin + 60)
        MendCallColumn(text, begin, middle - 60, "|");
      text += '\n';
    }
    files.emplace_back((std::filesystem::path(dir) / name).string(), std::move(text));
  }
  for (auto& [name, text] : more)
    files.emplace_back((std::filesystem::path(dir) / name).string(), std::move(text));
  // One set: all of them replaced, or none.
  std::string failed, reason;
  if (!WriteFileSetAtomically(files, failed, reason)) {
    err << "tolvane-cli " << command << ": cannot write \"" << failed << "\": " << reason << "\n";
    return false;
  }
  return true;
}

std::unique_ptr<CliSession> MakeCliSession(const std::filesystem::path& programDir,
                                           const std::optional<std::string>& settingsPath,
                                           const std::optional<std::string>& projection, std::ostream& err) {
  const std::string path = settingsPath ? *settingsPath : DefaultSettingsFile(programDir);
  std::error_code ec;
  if (settingsPath && !std::filesystem::exists(*settingsPath, ec))
    err << "tolvane-cli: no settings file \"" << *settingsPath << "\": using the settings of a first start\n";
  auto cli = std::make_unique<CliSession>(programDir, path);
  // Messages with an OK button are printed; questions are neither asked nor printed.
  cli->toolkit.onMessage = [&err](const HeadlessToolkit::Message& m) {
    if (m.style == MessageStyle::OkCancelExclamation || m.style == MessageStyle::YesNoDefaultNo) return;
    err << CliMessageText(m.text) << std::flush;
  };
  Session& s = cli->session;
  StartUpOptions options;
  options.withWindow = false;
  options.googleOptions = &cli->googleOptions;
  // tolvane-cli checked the name of --projection before.
  if (projection) options.projection = ProjectionNamed(*projection);
  RunStartUp(s, StartUpWindows{}, options);
  // The window program's statistics window would load the colours of the projection on screen when it opens;
  // the plot of tolvane-cli draws with those.
  LoadButtonColours(s.stats, s.settings, s.frame.Facts().section, true);
  return cli;
}

std::optional<LatLon> ParseHomeOption(const std::string& text) {
  if (const auto degrees = ParseLatLon(text)) return degrees;
  const std::string_view locator = TrimBlanks(text);
  if (locator.size() < 4 || locator.size() > 10) return std::nullopt;
  const auto centre = ParseMaidenhead(locator);
  if (!centre) return std::nullopt;
  return LatLon{centre->Latitude, centre->Longitude};
}

std::string HomeOptionProblem(const std::string& text) {
  return "--home takes LAT,LON in degrees (-90..90, -180..180) or a locator of 4 to 10 characters, not '" +
         text + "'";
}

bool SettingsHaveHome(const IniFile& settings) {
  const auto isZero = [&](const char* key) {
    const std::string value = settings.ReadIniString("Globals", key, "");
    return value.empty() || ParseSettingsNumber(value) == 0;
  };
  return !(isZero("Latitude") && isZero("Longitude"));
}

const char* const kNoHomeNotice =
    "tolvane-cli: no home station in the settings: the map is centred at 0.0, 0.0; give --home LAT,LON or a "
    "locator\n";

bool ApplyCliHome(Session& session, const std::optional<LatLon>& home) {
  if (!home) return SettingsHaveHome(session.settings);
  const auto text = [](double v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6).ptr;
    return std::string(buffer, end);
  };
  // The settings of tolvane-cli live in memory: the home is the settings' for every part that reads it.
  session.WriteIniString("Globals", "Latitude", text(home->lat));
  session.WriteIniString("Globals", "Longitude", text(home->lon));
  SetHome(session, static_cast<float>(home->lat), static_cast<float>(home->lon));
  return true;
}

bool RefuseUnusableHome(const IniFile& settings, const char* command, std::ostream& err) {
  if (HomeInSettingsIsUsable(settings)) return false;
  err << "tolvane-cli " << command
      << ": the home position of the settings is missing: Latitude and Longitude of [Globals] must be "
         "numbers within -90..90 and -180..180, not \""
      << settings.ReadIniString("Globals", "Latitude", "") << "\" and \""
      << settings.ReadIniString("Globals", "Longitude", "") << "\"\n";
  return true;
}

// Sets each menu tick both on and off, so an aid that the settings had ticked is cleared when its
// switch is absent. The timer is stopped so that it cannot move the gray line away from the given
// instant.
void ApplyCliAids(Session& session, const CliAidSwitches& switches, std::optional<double> grayLineTime) {
  OperatingAidsState& aids = session.aids;
  session.menus.mnuGrayLine.SetChecked(switches.grayline.has_value());
  aids.grayLineTime = grayLineTime;
  session.menus.mnuDistanceRings.SetChecked(switches.rings);
  session.menus.mnuGridSquares.SetChecked(switches.grid);
  aids.grayLineTimer.SetEnabled(false);
}

}  // namespace tolvane
