#include "map/MapSession.h"

#include "map/OperatingAids.h"

namespace tolvane {

MapSession::MapSession(Toolkit& tk, IniFile& ini, std::filesystem::path programFolder)
    : toolkit(tk), settings(ini), programDir(std::move(programFolder)) {
  plot.AddObserver([this] { FollowPlotModel(*this); });
  RegisterOperatingAids(layers);
}

}  // namespace tolvane
