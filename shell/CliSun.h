#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli sun [--time ISO8601] [--home LAT,LON]: the subsolar point at a UTC instant (now by default)
// and, with a home, sunrise and sunset there in that UTC day.
int RunSunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::filesystem::path& programDir);

}  // namespace tolvane
