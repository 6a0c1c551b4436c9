#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/TempFiles.h"
#include "platform/Toolkit.h"
#include "shell/CliCommands.h"
#include "shell/CliOutput.h"
#include "shell/ProgramFolders.h"

namespace {

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::absolute(argv0).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  tolvane::FillClosedStandardDescriptors();
  // A file-size limit (ulimit -f) then fails the write, which removes its temporary file, instead of killing
  // the program with a half-written one left behind; a closed pipe fails the write the same way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  tolvane::RemoveTempFilesOnStoppingSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  tolvane::DescriptorOutput standardOutput(STDOUT_FILENO);
  std::ostream out(&standardOutput);
  // A read-only program folder (the Debian package's) keeps the writable files in the user's folders.
  const std::filesystem::path programDir = tolvane::FindProgramFolders(ProgramFolder(argv[0])).program;
  int status = tolvane::RunCli(args, out, std::cerr, programDir, argc, argv);
  out.flush();
  if (standardOutput.ErrorNumber() != 0) {
    std::cerr << "tolvane-cli: cannot write the standard output: "
              << std::strerror(standardOutput.ErrorNumber()) << "\n";
    if (status == 0) status = 1;
  }
  return status;
}
