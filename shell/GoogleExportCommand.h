#pragma once

#include "export/GoogleExport.h"
#include "shell/Session.h"

// The "Create Google File" command as the menu and tolvane-cli run it: the export of export/GoogleExport.h on
// the session's current log, with its Google Map Options, progress window and statistics list.
namespace tolvane {

// Runs the export on session.AdifFileName as the session's long work. `exp` keeps the counters and paths
// afterwards.
ExportOutcome mnuGoogle(Session& session, GoogleExport& exp, const ExportOptions& options = {});
// The menu command; its counters are not kept.
void mnuGoogle(Session& session);

}  // namespace tolvane
