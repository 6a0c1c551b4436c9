#pragma once

#include <filesystem>
#include <string>

// Where a run reads its data files and writes its own (settings, field list, saved base maps). An installed
// folder of the user's own is both; a read-only one (the Debian package's /usr/lib/tolvane, marked by
// kReadOnlyProgramFolderMarker, or any folder this user cannot write) sends the writable files to the user's
// folders: the settings to ~/.config/Tolvane, the rest to ~/.local/share/Tolvane, which holds links to the
// installed data files so that every reader finds them where it always looks.
namespace tolvane {

// Written by the install rules into a system program folder.
inline constexpr const char* kReadOnlyProgramFolderMarker = "ReadOnlyProgramFolder.txt";

struct ProgramFolders {
  std::filesystem::path program;   // the folder the session reads and writes as its program folder
  std::filesystem::path settings;  // the folder of the settings file
  bool userFolders = false;        // program and settings are the user's own, not the installed folder
};

// For the folder the executables were installed in. For a read-only one, makes the user's folders and the
// links in them (a link to a file the installed folder no longer has is removed; a file the user put there
// in place of a link stays), and takes the settings of an earlier install into the user's home
// (~/.local/opt/tolvane/Tolvane.ini) over once, when the user's folder has none yet. Without a home, or when
// the user's folders cannot be made, the installed folder is used as it is.
ProgramFolders FindProgramFolders(const std::filesystem::path& installed);

// The settings file of tolvane-cli when no --settings is given: Tolvane.ini of the folders of
// FindProgramFolders for `programDir`'s installed folder, that is Tolvane.ini beside the data unless the
// program folder is the user's data folder.
std::string DefaultSettingsFile(const std::filesystem::path& programDir);

}  // namespace tolvane
