#pragma once

// The pointer over the map in the window: the status line names the nearest QSO under it (else the place),
// a click on a marker picks the QSOs there, and the details panel shows the QSOs picked anywhere.
namespace tolvane {

class Application;
void RegisterPointerPicking(Application& app);

}  // namespace tolvane
