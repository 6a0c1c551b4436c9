#include "shell/ViewCommands.h"

#include "map/MapView.h"

namespace tolvane {

namespace {

// A view item changed: the map composed again from its layers (the plotted QSOs among them, so the log is not
// read again) and the options of the map shown saved.
void ShowViewChange(Session& session) {
  ComposeVisibleMap(session);
  SaveShownViewOptions(session);
}

void Toggle(Session& session, MenuItem& item) {
  item.SetChecked(!item.Checked());
  ShowViewChange(session);
}

// One item of a pair ticked, the other unticked.
void TickPairItem(Session& session, MenuItem& clicked, MenuItem& other) {
  clicked.SetChecked(true);
  other.SetChecked(false);
  ShowViewChange(session);
}

}  // namespace

void ToggleHomeMarker(Session& session) {
  Toggle(session, session.menus.mnuShowMe);
}

void ToggleMeridians(Session& session) {
  Toggle(session, session.menus.mnuMeridian);
}

void ToggleCompass(Session& session) {
  Toggle(session, session.menus.mnuShowCompass);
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
