#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli awards LOG [--settings PATH] [--projection ...] [--positions ...] [--band B] [--by-band]
int RunAwardsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::filesystem::path& programDir);

}  // namespace tolvane
