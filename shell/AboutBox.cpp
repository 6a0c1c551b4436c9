/*
 * Fills in the version label and starts a system information program of the desktop. The start
 * goes from the PATH text to a search of its folders, and the path found is handed to the toolkit;
 * a failure at either step ends in one message.
 */
#include "shell/AboutBox.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "shell/Version.h"

namespace tolvane {

void AboutBox::Load() {
  lblVersion = "Version: " + VersionString();
}

const std::vector<std::string>& SystemInfoToolNames() {
  static const std::vector<std::string> names{
      "hardinfo2", "hardinfo", "kinfocenter",          "cpu-x",
      "lshw-gtk",  "i-nex",    "gnome-system-monitor", "mate-system-monitor"};
  return names;
}

std::optional<std::string> FindSystemInfoTool(const std::string& pathVariable) {
  std::vector<std::filesystem::path> folders;
  size_t start = 0;
  // The bound includes the size: "/usr/bin:" gives a last round at 9, whose empty entry is
  // dropped.
  while (start <= pathVariable.size()) {
    const size_t end = std::min(pathVariable.find(':', start), pathVariable.size());
    const std::filesystem::path folder = pathVariable.substr(start, end - start);
    if (folder.is_absolute()) folders.push_back(folder);
    start = end + 1;
  }
  // Tools outside, folders inside: hardinfo2 in the last folder beats hardinfo in the first.
  for (const std::string& name : SystemInfoToolNames())
    for (const auto& folder : folders) {
      const std::filesystem::path candidate = folder / name;
      // With an error code, a folder that cannot be examined counts as no match instead of
      // throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate.string();
    }
  return std::nullopt;
}

bool StartSysInfo(Toolkit& toolkit) {
  const char* path = std::getenv("PATH");
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return StartSysInfo(toolkit, path ? path : "");
}

bool StartSysInfo(Toolkit& toolkit, const std::string& pathVariable) {
  if (const auto tool = FindSystemInfoTool(pathVariable))
    if (toolkit.StartProgram(*tool)) return true;
  toolkit.ShowMessage(kSystemInfoUnavailable, MessageStyle::Ok);
  return false;
}

}  // namespace tolvane
