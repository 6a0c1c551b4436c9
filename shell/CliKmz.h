#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli kmz LOG [--settings PATH] [--out FILE]
int RunKmzCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::filesystem::path& programDir);

}  // namespace tolvane
