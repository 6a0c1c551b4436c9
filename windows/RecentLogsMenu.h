#pragma once

#include <functional>
#include <string>

#include "platform/IniFile.h"

class QMenu;

namespace tolvane {

// Fills File -> Recent Logs from the settings as it opens: the logs numbered, most recent first, those whose
// file has gone greyed (all of them while long work runs), and Remove Missing Logs. A chosen log goes to
// `open`.
void FillRecentLogsMenu(QMenu* menu, IniFile& settings, bool longWorkRunning,
                        const std::function<void(const std::string& log)>& open);

}  // namespace tolvane
