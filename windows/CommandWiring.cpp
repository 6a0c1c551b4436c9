#include "export/GoogleExport.h"
#include "map/MapView.h"
#include "shell/AidsCommands.h"
#include "shell/LogCommands.h"
#include "shell/SaveMap.h"
#include "shell/ViewCommands.h"
#include "windows/Application.h"

namespace tolvane {

void RegisterEngineCommands(Application& app) {
  Session& s = app.GetSession();
  const auto add = [&app, &s](const char* name, void (*command)(Session&)) {
    app.RegisterCommand(name, [&s, command] { command(s); });
  };
  add("mnuOpenADIFFile", &mnuOpenADIFFile_Click);
  add("mnuLoadADIF", &mnuLoadADIF_Click);
  add("mnuClearMap", &mnuClearMap_Click);
  add("mnuAbort", &mnuAbort_Click);
  add("mnuGoogle", &mnuGoogle);
  add("mnuGreatCircle", &mnuGreatCircle_Click);
  add("mnuMiller", &mnuMiller_Click);
  add("mnuRecreateMap", &mnuRecreateMap_Click);
  add("mnuTopo", &mnuTopo_Click);
  add("mnuChangeLandColor", &mnuChangeLandColor_Click);
  add("mnuChangeWaterColor", &mnuChangeWaterColor_Click);
  add("mnuResetBaseColors", &mnuResetBaseColors_Click);
  add("mnuLoadCustomMap", &mnuLoadCustomMap_Click);
  add("mnuShowMe", &mnuShowMe_Click);
  add("mnuMeridian", &mnuMeridian_Click);
  add("mnuShowCompass", &mnuShowCompass_Click);
  add("mnuBoldCompass", &mnuBoldCompass_Click);
  add("mnuLightCompass", &mnuLightCompass_Click);
  add("mnu15Degrees", &mnu15Degrees_Click);
  add("mnu45Degrees", &mnu45Degrees_Click);
  add("mnuGrayLine", &mnuGrayLine_Click);
  add("mnuLongPath", &mnuLongPath_Click);
  add("mnuDistanceRings", &mnuDistanceRings_Click);
  add("mnuGridSquares", &mnuGridSquares_Click);
  add("mnuMiles", &mnuMiles_Click);
  app.RegisterCommand("mnuSaveMap", [&s] { mnuSaveMap_Click(s); });
}

}  // namespace tolvane
