#pragma once

#include <string>
#include <vector>

#include "platform/IniFile.h"

// File -> Recent Logs: the last logs opened, most recent first, kept in a settings section of their own
// ([RecentLogs] Log1 ... Log8) so that no key of the other sections changes.
namespace tolvane {

constexpr int kRecentLogCount = 8;

std::vector<std::string> ReadRecentLogs(const IniFile& settings);
// Puts the log first, drops an older entry of the same path and keeps the first kRecentLogCount.
void RememberRecentLog(IniFile& settings, const std::string& path);
// Removes the entries whose file has gone; returns how many.
int RemoveMissingRecentLogs(IniFile& settings);
bool RecentLogExists(const std::string& path);

}  // namespace tolvane
