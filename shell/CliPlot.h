#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvane {

// tolvane-cli plot LOG [--settings PATH] [--projection azimuthal|miller] [--image OUT] [--lists DIR]
// [--width PIXELS]: the plot pass of Load ADIF, headless. Prints the summary lines; writes the class lists
// and the visible map when asked. The base map is the saved one of the program folder, else one built in
// memory; no file of the program folder is written.
int RunPlotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& programDir);

// tolvane-cli locate --home LAT,LON [--projection azimuthal|miller] POINT...: the map position of each point
// ("X Y DISTANCE BEARING" or "not placed" on the azimuthal map, "X Y" on the Miller map).
int RunLocateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::filesystem::path& programDir);

}  // namespace tolvane
