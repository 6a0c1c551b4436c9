#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/GoogleMapOptions.h"
#include "export/KmlWriter.h"
#include "loginput/FilterOptions.h"
#include "loginput/LogPass.h"
#include "loginput/QsoTime.h"
#include "platform/Controls.h"
#include "platform/IniFile.h"
#include "platform/Toolkit.h"

// The "Create Google File" command: three passes over the log into a KML document, packed with the three
// marker icons into a KMZ archive next to the log.
namespace tolvane {

struct ExportOptions {
  ExportOptions() = default;
  ExportOptions(std::optional<std::string> kmz) : kmzOut(std::move(kmz)) {}  // NOLINT: {path} reads well

  // Where the KMZ file goes instead of next to the log (tolvane-cli kmz --out). The KML document is always
  // written next to the log.
  std::optional<std::string> kmzOut;
  // How each pass splits the reading of the log across threads (see ReadingSplit).
  ReadingSplit reading;
  // Only the QSOs of these dates and hours (tolvane-cli kmz --from, --to, --hours); none: every QSO.
  DateTimeFilter dates;
};

enum class ExportOutcome {
  Created,       // the KMZ file was written
  NoLog,         // no current log, or it cannot be read: one message, nothing written
  NoPlacemarks,  // one of the two messages, saying that nothing was written; no document is left
  Aborted,       // Abort Function during a pass; the partial KML document stays
  Failed,        // a file could not be written: one message naming it and the reason
};

inline constexpr const char* kExportProgressCaption = "Creating Google Map Plot File";
inline constexpr const char* kNoMatchingQsosMessage = "There were no QSOs matching your filter selections.";
inline constexpr const char* kNoCoordinatesMessage =
    "Tolvane could not plot any of your QSOs.\r\nYour log file did not contain Latitude & Longitude "
    "coordinates.";
// The line after either of them: an export of nothing leaves no file behind.
inline constexpr const char* kNothingExportedLine = "No Google Earth file was written.";
inline constexpr const char* kDisplayGoogleEarthTitle = "Tolvane - Display Google Earth";
// The answer to "launch Google Earth" when the desktop has no program for KMZ files: what to install.
std::string NoKmzProgramMessage(const std::string& kmzPath);

// The icon images in the program folder, in the order they go into the archive.
inline constexpr const char* kExportIconNames[3] = {"Google_Confirmed.png", "Google_Worked.png",
                                                    "Google_Heard.png"};

// What the export asks of the program around it while it runs, beside the job's work context: the progress
// window (frmGCMapCalculations) and the statistics list that shows its summary.
class ExportHost {
 public:
  virtual ~ExportHost() = default;
  // Clears the statistics lists and shows the progress window with `caption`, its bar from 0 to `barMaximum`
  // and an empty label.
  virtual void ShowProgress(const std::string& caption, double barMaximum) = 0;
  virtual void SetProgressLabel(const std::string& text) = 0;
  virtual void SetProgressValue(double value) = 0;
  virtual void CloseProgress() = 0;
  // The lines of the summary of a created file, for the statistics list (lstStats).
  virtual void ShowSummary(const std::vector<std::string>& lines) = 0;
};

// Everything one export works with, each piece from its owner.
struct GoogleExportJob {
  const std::string& logPath;  // the current log; empty when there is none
  ExportOptions output;
  const std::filesystem::path& programDir;  // its field list, the marker icons and the country table
  const GoogleOptionsDialog& options;       // Google Map Options, as they stand when each is read
  PositionFields positionFields;            // Positions from
  const IniFile& settings;                  // MyCall of [Globals] and the document's [GoogleMapOptions]
  Toolkit& toolkit;
  ExportHost& host;
  // The window's events and Abort Function while the passes read (the bar is the host's): a pass stops
  // after the record it is on.
  WorkContext& work;
};

// Runs the whole command on job.logPath. `exp` keeps the counters and paths afterwards. ProgramEndRequested
// (missing field list) leaves with the progress window closed and no new file.
ExportOutcome CreateGoogleFile(const GoogleExportJob& job, GoogleExport& exp);

// What one pass over the log works with, each piece from its owner.
struct ExportPassInputs {
  const std::string& logPath;
  const std::filesystem::path& programDir;  // its field list
  Toolkit& toolkit;
  ExportHost& host;               // the bar
  WorkContext& work;              // events and Abort Function: the pass stops after the record it is on
  const ReadingSplit& split;      // threads for the reading
  const FilterOptionSet& filter;  // the export's copy of the Google Map Options filter
  const CheckBox& chkCall;        // Show Callsign with Plot, as it stands at each placemark
  const DateTimeFilter& dates;    // the dates taken; not Active: every QSO
};

// One pass over the log for exp.ExportClass: a log pass (RunLogPass) whose sink writes the placemarks of the
// class in log order. False when the log cannot be read (the reason is in `error`); an abort is no failure:
// it sets exp.ExportAborted.
bool ExportLogPass(const ExportPassInputs& in, GoogleExport& exp, std::string& error);

}  // namespace tolvane
