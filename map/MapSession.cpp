#include "map/MapSession.h"

#include "map/AwardMap.h"
#include "map/MapLayers.h"
#include "map/OperatingAids.h"
#include "map/PlotLineLayer.h"
#include "map/ProjectionTable.h"

namespace tolvane {

MapSession::MapSession(Toolkit& tk, IniFile& ini, std::filesystem::path programFolder)
    : toolkit(tk),
      settings(ini),
      programDir(std::move(programFolder)),
      // Until a projection is ticked the Miller map is the one shown.
      frame(MapFrame().WithProjection(MillerMap())) {
  plot.AddObserver([this] { FollowPlotModel(*this); });
  RegisterMapLayers(*this);
  RegisterOperatingAids(*this);
  RegisterAwardLayers(*this);
  RegisterPlotLineLayer(*this);
}

}  // namespace tolvane
