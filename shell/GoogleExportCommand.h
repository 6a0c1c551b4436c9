#pragma once

#include "export/GoogleExport.h"
#include "shell/Session.h"

// The "Create Google File" command as the menu and tolvane-cli run it: the export of export/GoogleExport.h on
// the session's current log with the given Google Map Options, on the session's progress window and
// statistics list.
namespace tolvane {

// Runs the export on session.AdifFileName as the session's long work. `exp` keeps the counters and paths
// afterwards.
ExportOutcome ExportGoogleFile(Session& session, const GoogleOptionsDialog& googleOptions, GoogleExport& exp,
                               const ExportOptions& options = {});
// The menu command; its counters are not kept.
void ExportGoogleFile(Session& session, const GoogleOptionsDialog& googleOptions);

}  // namespace tolvane
