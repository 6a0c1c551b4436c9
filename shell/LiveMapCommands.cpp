/*
 * Starts, stops and restarts the live map from its menu item, whose tick stands for the running
 * state that the toggle and the restart test.
 */
#include "shell/LiveMapCommands.h"

namespace tolvane {

namespace {

void StartListening(Session& session, LiveMapRunner& runner) {
  session.menus.mnuLiveMap.SetChecked(runner.Start(ReadLiveMapSettings(session)));
}

}  // namespace

void ToggleLiveMap(Session& session, LiveMapRunner& runner) {
  if (session.menus.mnuLiveMap.Checked()) {
    runner.Stop();
    session.menus.mnuLiveMap.SetChecked(false);
  } else {
    StartListening(session, runner);
  }
  // Saves the tick as it stands after the attempt, so a start that failed is stored as "0".
  session.WriteIniString(kLiveMapSection, "Enabled", session.menus.mnuLiveMap.Checked() ? "1" : "0");
}

void StartSavedLiveMap(Session& session, LiveMapRunner& runner) {
  // A start that fails here clears the tick but leaves Enabled as saved, so the next start-up
  // tries again.
  if (ReadLiveMapSettings(session).enabled) StartListening(session, runner);
}

void RestartLiveMap(Session& session, LiveMapRunner& runner) {
  if (session.menus.mnuLiveMap.Checked())
    session.menus.mnuLiveMap.SetChecked(runner.Restart(ReadLiveMapSettings(session)));
}

}  // namespace tolvane
