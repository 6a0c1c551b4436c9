#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli: dispatches to the commands plot, kmz, basemap and locate. Returns the exit status: 0 the
// command ran, 1 an input could not be read or an output written, 2 a usage error, 3 a message that would end
// the window program.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& programDir, int argc, char** argv);

}  // namespace tolvane
