#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli live --seconds N [--settings PATH] [--port P] [--wsjtx-port P] [--image OUT] [--lists DIR]:
// the live map, headless. Listens for N seconds, then prints the summary lines and writes the class lists and
// the visible map as the window would show them.
int RunLiveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& programDir);

}  // namespace tolvane
