#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli basemap --out FILE [--settings PATH] [--projection azimuthal|miller] [--home LAT,LON] [--topo]:
// builds the base map of the projection as the window program does, the relief overlay without asking, and
// writes it as a Windows bitmap at FILE. No file of the program folder is written.
int RunBasemapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::filesystem::path& programDir);

}  // namespace tolvane
