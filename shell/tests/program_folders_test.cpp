/*
 * Checks where the program keeps its files, depending on whether its folder carries the read-only
 * marker. Each test first points the user's home, data and configuration variables into a
 * temporary folder, then builds a small installed folder and asks for the program folders. The
 * lookup also acts on the disk: for a marked folder it links data files, drops a dead link and
 * takes over old settings, so the tests look at the folders afterwards as well as at the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/ProgramFolders.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A user of their own: home, data and configuration folders in a temporary folder, put back afterwards.
class PrivateUser {
 public:
  PrivateUser() {
    Set("HOME", home.Path().string());
    Set("XDG_DATA_HOME", (home.Path() / "data").string());
    Set("XDG_CONFIG_HOME", (home.Path() / "config").string());
  }
  ~PrivateUser() {
    // Put back in reverse order, so that a variable set twice would end with its oldest value.
    // This runs before the temporary folder is removed, as members are destroyed after the
    // destructor's body.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
  }
  fs::path Data() const { return home.Path() / "data" / "Tolvane"; }
  fs::path Config() const { return home.Path() / "config" / "Tolvane"; }
  TempDir home;

 private:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may make the pointer from getenv invalid. A
    // variable that was not set is kept as nullopt, apart from an empty one, so that it is unset
    // again and not left empty.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An installed program folder: a program and two data files.
struct Installed {
  explicit Installed(bool marked) {
    WriteFileBytes(dir.File("tolvane"), "#!/bin/sh\n");
    // Makes the file a program, the one file of the folder that must not be linked into the user's
    // data folder.
    fs::permissions(dir.File("tolvane"), fs::perms::owner_exec, fs::perm_options::add);
    WriteFileBytes(dir.File("Mapper.pnt"), "coast");
    WriteFileBytes(dir.File("Relief.jpg"), "relief");
    if (marked) WriteFileBytes(dir.File(kReadOnlyProgramFolderMarker), "user folders\n");
  }
  TempDir dir;
};

TEST(ProgramFolders, AFolderOfTheUsersOwnIsUsedAsItIs) {
  PrivateUser user;
  Installed installed(false);
  const ProgramFolders f = FindProgramFolders(installed.dir.Path());
  EXPECT_FALSE(f.userFolders);
  EXPECT_EQ(f.program, installed.dir.Path());
  EXPECT_EQ(f.settings, installed.dir.Path());
  EXPECT_FALSE(fs::exists(user.Data()));
  EXPECT_EQ(DefaultSettingsFile(f.program), installed.dir.File("Tolvane.ini"));
}

TEST(ProgramFolders, AMarkedFolderSendsTheWritableFilesToTheUsersFoldersWithLinksToItsData) {
  PrivateUser user;
  Installed installed(true);
  // An earlier install of the user's own left its settings; the user also put a coastline file of their own.
  fs::create_directories(user.home.Path() / ".local/opt/tolvane");
  WriteFileBytes((user.home.Path() / ".local/opt/tolvane/Tolvane.ini").string(),
                 "[Globals]\r\nMyCall=K1OLD\r\n");
  fs::create_directories(user.Data());
  WriteFileBytes((user.Data() / "Mapper.pnt").string(), "mine");
  // The target was never created, so this stands for a link left by a data file that the install
  // no longer has.
  fs::create_symlink(installed.dir.Path() / "Gone.txt", user.Data() / "Gone.txt");

  const ProgramFolders f = FindProgramFolders(installed.dir.Path());
  EXPECT_TRUE(f.userFolders);
  EXPECT_EQ(f.program, user.Data());
  EXPECT_EQ(f.settings, user.Config());
  EXPECT_EQ(fs::read_symlink(user.Data() / "Relief.jpg"), installed.dir.Path() / "Relief.jpg");
  EXPECT_EQ(ReadFileBytes((user.Data() / "Mapper.pnt").string()), "mine") << "the user's own file stays";
  // symlink_status looks at the link itself. A plain exists follows it and would report false for
  // a dead link that is still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(user.Data() / "Gone.txt"))) << "a link to a file that is gone";
  EXPECT_FALSE(fs::exists(fs::symlink_status(user.Data() / "tolvane"))) << "no link to a program";
  EXPECT_EQ(ReadFileBytes((user.Config() / "Tolvane.ini").string()), "[Globals]\r\nMyCall=K1OLD\r\n");
  // The folder handed over is the user's data folder, yet the settings file must be found in the
  // configuration folder.
  EXPECT_EQ(DefaultSettingsFile(f.program), (user.Config() / "Tolvane.ini").string());

  // Taken over once: the user's settings are theirs from now on.
  WriteFileBytes((user.Config() / "Tolvane.ini").string(), "[Globals]\r\nMyCall=K1NEW\r\n");
  // The earlier install's file with K1OLD is still there, so a second takeover would overwrite
  // K1NEW.
  FindProgramFolders(installed.dir.Path());
  EXPECT_EQ(ReadFileBytes((user.Config() / "Tolvane.ini").string()), "[Globals]\r\nMyCall=K1NEW\r\n");
  EXPECT_EQ(ReadFileBytes(installed.dir.File("Mapper.pnt")), "coast") << "nothing written into the install";
}

}  // namespace
}  // namespace tolvane
