#include <functional>

#include "map/MapView.h"
#include "shell/AidsCommands.h"
#include "shell/GoogleExportCommand.h"
#include "shell/LiveMapCommands.h"
#include "shell/LogCommands.h"
#include "shell/SaveMap.h"
#include "shell/ViewCommands.h"
#include "windows/Application.h"

namespace tolvane {

void RegisterEngineCommands(Application& app) {
  Session& s = app.GetSession();
  // A command takes the shell's session or, where it is the map's own, the map's part of it.
  const auto add = [&app, &s](MenuId id, std::function<void(Session&)> command) {
    app.RegisterCommand(id, [&s, command = std::move(command)] { command(s); });
  };
  add(MenuId::OpenADIFFile, &mnuOpenADIFFile_Click);
  add(MenuId::LoadADIF, &mnuLoadADIF_Click);
  add(MenuId::ClearMap, &mnuClearMap_Click);
  add(MenuId::Abort, &mnuAbort_Click);
  add(MenuId::Google, static_cast<void (*)(Session&)>(&mnuGoogle));
  add(MenuId::GreatCircle, &mnuGreatCircle_Click);
  add(MenuId::Miller, &mnuMiller_Click);
  add(MenuId::RecreateMap, &mnuRecreateMap_Click);
  add(MenuId::Topo, &mnuTopo_Click);
  add(MenuId::ChangeLandColor, &mnuChangeLandColor_Click);
  add(MenuId::ChangeWaterColor, &mnuChangeWaterColor_Click);
  add(MenuId::ResetBaseColors, &mnuResetBaseColors_Click);
  add(MenuId::LoadCustomMap, &mnuLoadCustomMap_Click);
  add(MenuId::ShowMe, &mnuShowMe_Click);
  add(MenuId::Meridian, &mnuMeridian_Click);
  add(MenuId::ShowCompass, &mnuShowCompass_Click);
  add(MenuId::BoldCompass, &mnuBoldCompass_Click);
  add(MenuId::LightCompass, &mnuLightCompass_Click);
  add(MenuId::Degrees15, &mnu15Degrees_Click);
  add(MenuId::Degrees45, &mnu45Degrees_Click);
  add(MenuId::GrayLine, &mnuGrayLine_Click);
  add(MenuId::LongPath, &mnuLongPath_Click);
  add(MenuId::DistanceRings, &mnuDistanceRings_Click);
  add(MenuId::GridSquares, &mnuGridSquares_Click);
  add(MenuId::Miles, &mnuMiles_Click);
  app.RegisterCommand(MenuId::SaveMap, [&s] { mnuSaveMap_Click(s); });
  app.RegisterCommand(MenuId::SaveMapAs, [&s] { mnuSaveMapAs_Click(s); });
  app.RegisterCommand(MenuId::LiveMap, [&app, &s] { mnuLiveMap_Click(s, app.Live()); });
}

}  // namespace tolvane
