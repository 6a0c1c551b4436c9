/*
 * Keeps the list as numbered keys of one settings section, with no copy in memory between calls.
 * Each change reads the list, alters it as a vector and writes it back whole. Reading skips empty
 * and repeated entries, so gaps in the numbering close at the next write.
 */
#include "shell/RecentLogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tolvane {

namespace {

const char* const kSection = "RecentLogs";

// Indexes count from 0 and keys from 1: index 0 is "Log1", index 7 is "Log8".
std::string KeyOf(int index) {
  return "Log" + std::to_string(index + 1);
}

// Writes the whole list; the keys past its end are emptied (an empty value is no entry), and keys that were
// never written stay out of the file.
void WriteRecentLogs(IniFile& settings, const std::vector<std::string>& logs) {
  for (int i = 0; i < kRecentLogCount; ++i) {
    const auto at = static_cast<size_t>(i);
    const std::string value = at < logs.size() ? logs[at] : std::string();
    // A missing key reads as empty and so equals the value of an unused place. With three logs,
    // Log4 is written only if it held a path before.
    if (settings.ReadIniString(kSection, KeyOf(i), "") != value)
      settings.WriteIniString(kSection, KeyOf(i), value);
  }
}

}  // namespace

std::vector<std::string> ReadRecentLogs(const IniFile& settings) {
  std::vector<std::string> logs;
  for (int i = 0; i < kRecentLogCount; ++i) {
    const std::string path = settings.ReadIniString(kSection, KeyOf(i), "");
    if (!path.empty() && std::find(logs.begin(), logs.end(), path) == logs.end()) logs.push_back(path);
  }
  return logs;
}

void RememberRecentLog(IniFile& settings, const std::string& path) {
  if (path.empty()) return;
  std::vector<std::string> logs = ReadRecentLogs(settings);
  // Erased before the insertion, so reopening C in A, B, C gives C, A, B. Paths are compared as
  // text: another spelling of the same file is a separate entry.
  logs.erase(std::remove(logs.begin(), logs.end(), path), logs.end());
  logs.insert(logs.begin(), path);
  if (logs.size() > static_cast<size_t>(kRecentLogCount)) logs.resize(static_cast<size_t>(kRecentLogCount));
  WriteRecentLogs(settings, logs);
}

bool RecentLogExists(const std::string& path) {
  std::error_code ec;
  // The error code keeps an unreachable path from throwing; it counts as missing, and so does a
  // folder.
  return std::filesystem::is_regular_file(path, ec);
}

int RemoveMissingRecentLogs(IniFile& settings) {
  std::vector<std::string> logs = ReadRecentLogs(settings);
  const auto kept =
      std::remove_if(logs.begin(), logs.end(), [](const std::string& p) { return !RecentLogExists(p); });
  // Counted before the erase, which invalidates the iterator.
  const int removed = static_cast<int>(logs.end() - kept);
  logs.erase(kept, logs.end());
  if (removed > 0) WriteRecentLogs(settings, logs);
  return removed;
}

}  // namespace tolvane
