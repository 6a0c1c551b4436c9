#include "shell/ViewCommands.h"

#include "map/Decorations.h"
#include "map/HomeMarker.h"
#include "map/MapView.h"

namespace tolvane {

namespace {

void Replot(Session& session) {
  if (session.LogPlotted && session.hooks.loadAdif) session.hooks.loadAdif();
}

void RepaintMap(Session& session) {
  if (session.hooks.repaintMap) session.hooks.repaintMap();
}

// One item of a pair ticked, the other unticked; then the refresh and the save.
void TickPairItem(Session& session, MenuItem& clicked, MenuItem& other) {
  clicked.SetChecked(true);
  other.SetChecked(false);
  ReloadBaseMap(session);
  SaveShownViewOptions(session);
}

}  // namespace

void ToggleHomeMarker(Session& session) {
  ViewMenus& m = session.menus;
  if (m.mnuShowMe.Checked()) {
    m.mnuShowMe.SetChecked(false);
    ReloadBaseMap(session);
    Replot(session);
  } else {
    m.mnuShowMe.SetChecked(true);
    DrawHomeMarker(session);
  }
  if (m.mnuMeridian.Checked()) DrawGraticule(session);
  RepaintMap(session);
  SaveShownViewOptions(session);
}

void ToggleMeridians(Session& session) {
  ViewMenus& m = session.menus;
  if (m.mnuMeridian.Checked()) {
    m.mnuMeridian.SetChecked(false);
    ReloadBaseMap(session);
    Replot(session);
  } else {
    m.mnuMeridian.SetChecked(true);
    DrawGraticule(session);
  }
  if (m.mnuShowMe.Checked()) DrawHomeMarker(session);
  RepaintMap(session);
  SaveShownViewOptions(session);
}

void ToggleCompass(Session& session) {
  session.menus.mnuShowCompass.SetChecked(!session.menus.mnuShowCompass.Checked());
  ReloadBaseMap(session);
  SaveShownViewOptions(session);
}

void UseBoldCompassLabels(Session& session) {
  TickPairItem(session, session.menus.mnuBoldCompass, session.menus.mnuLightCompass);
}

void UseNormalCompassLabels(Session& session) {
  TickPairItem(session, session.menus.mnuLightCompass, session.menus.mnuBoldCompass);
}

void TickCompassEvery15Degrees(Session& session) {
  TickPairItem(session, session.menus.mnu15Degrees, session.menus.mnu45Degrees);
}

void TickCompassEvery45Degrees(Session& session) {
  TickPairItem(session, session.menus.mnu45Degrees, session.menus.mnu15Degrees);
}

}  // namespace tolvane
