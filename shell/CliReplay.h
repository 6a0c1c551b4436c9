#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli replay LOG --out FILE.mp4|.webm|.gif [...]: the plot pass of the log, then its QSOs replayed
// in the order of their time as a video of the map.
int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::filesystem::path& programDir);

}  // namespace tolvane
