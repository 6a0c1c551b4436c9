/*
 * Fills the application's command table, tying menu ids to engine functions. Those that need only
 * the session go through a small adapter that gives them the argument-free form the table stores;
 * the others get a lambda of their own. No command runs during registration:
 * Application::RunCommand looks the entry up later and applies the rule for exclusive commands.
 */
#include <functional>

#include "map/MapView.h"
#include "shell/AidsCommands.h"
#include "shell/AwardCommands.h"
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
    // The command is moved into the closure because the parameter ends with this call; the session
    // is held by reference and must outlive the table.
    app.RegisterCommand(id, [&s, command = std::move(command)] { command(s); });
  };
  add(MenuId::OpenADIFFile, &ChooseLogFile);
  // The loadAdif hook finds this same entry and calls it directly, so a replot inside another
  // command depends on it.
  add(MenuId::LoadADIF, &LoadAdifLog);
  add(MenuId::ClearMap, &ClearMap);
  add(MenuId::Abort, &RequestAbort);
  app.RegisterCommand(MenuId::Google, [&app, &s] { ExportGoogleFile(s, app.GoogleOptions()); });
  add(MenuId::GreatCircle, &ShowAzimuthalMap);
  add(MenuId::Miller, &ShowMillerMap);
  add(MenuId::RecreateMap, &RecreateBaseMap);
  add(MenuId::Topo, &ToggleRelief);
  add(MenuId::ChangeLandColor, &ChooseLandColour);
  add(MenuId::ChangeWaterColor, &ChooseWaterColour);
  add(MenuId::ResetBaseColors, &ResetBaseColours);
  add(MenuId::LoadCustomMap, &ChooseCustomReliefPicture);
  add(MenuId::ShowMe, &ToggleHomeMarker);
  add(MenuId::Meridian, &ToggleMeridians);
  add(MenuId::ShowCompass, &ToggleCompass);
  add(MenuId::BoldCompass, &UseBoldCompassLabels);
  add(MenuId::LightCompass, &UseNormalCompassLabels);
  add(MenuId::Degrees15, &TickCompassEvery15Degrees);
  add(MenuId::Degrees45, &TickCompassEvery45Degrees);
  add(MenuId::GrayLine, &ToggleGrayLine);
  add(MenuId::LongPath, &ToggleLongPath);
  add(MenuId::DistanceRings, &ToggleDistanceRings);
  add(MenuId::GridSquares, &ToggleGridSquares);
  add(MenuId::Miles, &ToggleMiles);
  // Goes through the same function as the layers below, with an empty kind.
  add(MenuId::AwardNone, [](Session& session) { ShowAwardLayer(session, std::nullopt); });
  for (const auto& [id, kind] : {std::pair{MenuId::AwardSquares, AwardLayerKind::Squares},
                                 std::pair{MenuId::AwardFields, AwardLayerKind::Fields},
                                 std::pair{MenuId::AwardCq, AwardLayerKind::CqZones},
                                 std::pair{MenuId::AwardItu, AwardLayerKind::ItuZones},
                                 std::pair{MenuId::AwardDxcc, AwardLayerKind::Dxcc},
                                 std::pair{MenuId::AwardStates, AwardLayerKind::States},
                                 std::pair{MenuId::AwardContinents, AwardLayerKind::Continents}})
    add(id, [kind = kind](Session& session) { ShowAwardLayer(session, kind); });
  add(MenuId::AwardOutlines, &ToggleAwardOutlines);
  app.RegisterCommand(MenuId::SaveMap, [&s] { SaveMap(s); });
  app.RegisterCommand(MenuId::SaveMapAs, [&s] { SaveMapAs(s); });
  app.RegisterCommand(MenuId::LiveMap, [&app, &s] { ToggleLiveMap(s, app.Live()); });
}

}  // namespace tolvane
