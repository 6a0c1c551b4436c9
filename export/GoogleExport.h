#pragma once

#include <optional>
#include <string>

#include "export/KmlWriter.h"
#include "map/Session.h"

// The "Create Google File" command: three passes over the log into a KML document, packed with the three
// marker icons into a KMZ archive next to the log.
namespace tolvane {

struct ExportOptions {
  // Where the KMZ file goes instead of next to the log (tolvane-cli kmz --out). The KML document is always
  // written next to the log.
  std::optional<std::string> kmzOut;
};

enum class ExportOutcome {
  Created,       // the KMZ file was written
  NoLog,         // no current log, or it cannot be read: one message, nothing written
  NoPlacemarks,  // one of the two messages; the KML document stays beside the log
  Aborted,       // Abort Function during a pass; the partial KML document stays
  Failed,        // a file could not be written: one message naming it and the reason
};

inline constexpr const char* kExportProgressCaption = "Creating Google Map Plot File";
inline constexpr const char* kNoMatchingQsosMessage = "There were no QSOs matching your filter selections.";
inline constexpr const char* kNoCoordinatesMessage =
    "Tolvane could not plot any of your QSOs.\r\nYour log file did not contain Latitude & Longitude "
    "coordinates.";
inline constexpr const char* kDisplayGoogleEarthTitle = "Tolvane - Display Google Earth";

// The icon images in the program folder, in the order they go into the archive.
inline constexpr const char* kExportIconNames[3] = {"Google_Confirmed.png", "Google_Worked.png",
                                                    "Google_Heard.png"};

// Runs the whole command on session.AdifFileName with the Google option set. `exp` keeps the counters and
// paths afterwards. ProgramEndRequested (missing field list) leaves with the progress window closed and no
// new file.
ExportOutcome mnuGoogle(Session& session, GoogleExport& exp, const ExportOptions& options = {});
// The menu command; its counters are not kept.
void mnuGoogle(Session& session);

// What one pass over the log works with, each piece from its owner.
struct ExportPassInputs {
  const std::string& logPath;
  const std::filesystem::path& programDir;  // its field list
  Toolkit& toolkit;
  ProgressWindow& progress;
  bool& abortRequested;           // Abort Function: the pass stops after the record it is on
  const FilterOptionSet& filter;  // the export's copy of the Google Map Options filter
  const CheckBox& chkCall;        // Show Callsign with Plot, as it stands at each placemark
};

// One pass over the log for exp.ExportClass. False when the log cannot be read (the reason is in `error`); an
// abort is no failure: it sets exp.ExportAborted.
bool ExportLogPass(const ExportPassInputs& in, GoogleExport& exp, std::string& error);

}  // namespace tolvane
