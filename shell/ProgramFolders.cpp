/*
 * Decides which folder a run uses for its data and which for its settings. A writable installed
 * folder serves as both; otherwise the user's two folders are made, the data folder is filled with
 * symbolic links and earlier settings are copied in before the folders are returned. If the user's
 * folders cannot be had, the result falls back to the installed one, while a link or copy that
 * fails is passed over.
 */
#include "shell/ProgramFolders.h"

#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

namespace tolvane {

namespace {

namespace fs = std::filesystem;

fs::path Location(QStandardPaths::StandardLocation where) {
  // An empty location stays empty instead of becoming the relative path "Tolvane"; callers test
  // for it with empty().
  const QString path = QStandardPaths::writableLocation(where);
  return path.isEmpty() ? fs::path() : fs::path(path.toLocal8Bit().toStdString()) / "Tolvane";
}

bool IsReadOnly(const fs::path& folder) {
  std::error_code ec;
  // Either condition is enough: the marker makes the folder read-only even for a user who may
  // write there, such as root.
  return fs::exists(folder / kReadOnlyProgramFolderMarker, ec) || ::access(folder.c_str(), W_OK) != 0;
}

// The files of the installed folder the session reads, linked into the user's data folder; the user's own
// files there are left alone, links to files that are gone are removed.
void LinkInstalledFiles(const fs::path& installed, const fs::path& data) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(installed, ec)) {
    std::error_code e;
    // The data files only: not the programs.
    if (!entry.is_regular_file(e) ||
        (entry.status(e).permissions() & fs::perms::owner_exec) != fs::perms::none ||
        entry.path().filename() == kReadOnlyProgramFolderMarker)
      continue;
    const fs::path link = data / entry.path().filename();
    // Looks at the link itself, not its target. A dangling link is therefore still recognised and
    // replaced, where a check that follows links would call the name free and create_symlink would
    // fail on it.
    const fs::file_status status = fs::symlink_status(link, e);
    if (fs::is_symlink(status)) {
      if (fs::read_symlink(link, e) == entry.path()) continue;
      fs::remove(link, e);
    } else if (fs::exists(status)) {
      continue;
    }
    fs::create_symlink(entry.path(), link, e);
  }
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    std::error_code e;
    // exists() follows the link, so a link whose target has gone counts as missing here.
    if (entry.is_symlink(e) && !fs::exists(entry.path(), e)) fs::remove(entry.path(), e);
  }
}

// The settings of an install of the user's own before this one, taken over once.
void TakeOverEarlierSettings(const fs::path& settings) {
  std::error_code ec;
  const fs::path ini = settings / "Tolvane.ini";
  // Any existing file ends the takeover, which is what keeps later runs from overwriting the
  // user's settings.
  if (fs::exists(ini, ec)) return;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return;
  const fs::path earlier = fs::path(home) / ".local/opt/tolvane/Tolvane.ini";
  if (fs::is_regular_file(earlier, ec)) fs::copy_file(earlier, ini, ec);
}

}  // namespace

ProgramFolders FindProgramFolders(const fs::path& installed) {
  ProgramFolders same{installed, installed, false};
  if (!IsReadOnly(installed)) return same;
  const fs::path data = Location(QStandardPaths::GenericDataLocation);
  const fs::path config = Location(QStandardPaths::GenericConfigLocation);
  std::error_code ec;
  if (data.empty() || config.empty()) return same;
  fs::create_directories(data, ec);
  // Skipped after a failure, because a successful second call would clear ec and hide it.
  if (!ec) fs::create_directories(config, ec);
  if (ec) return same;
  LinkInstalledFiles(installed, data);
  TakeOverEarlierSettings(config);
  return ProgramFolders{data, config, true};
}

std::string DefaultSettingsFile(const fs::path& programDir) {
  std::error_code ec;
  const fs::path data = Location(QStandardPaths::GenericDataLocation);
  // equivalent() compares the folders themselves, so a different spelling or a path through a link
  // still matches.
  if (!data.empty() && fs::equivalent(programDir, data, ec))
    return (Location(QStandardPaths::GenericConfigLocation) / "Tolvane.ini").string();
  return (programDir / "Tolvane.ini").string();
}

}  // namespace tolvane
