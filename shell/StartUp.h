#pragma once

#include <functional>
#include <string>

#include "map/Session.h"

namespace tolvane {

// The settings file named by the command line: the whole argument string when it is not empty, else
// Tolvane.ini, in the program folder. Only a plain file name is taken from the argument (its folders are
// dropped), so the argument can never make the program read or write settings outside its folder.
std::string SettingsFileName(const std::string& argumentString);

struct StartUpWindows {
  // The home station dialog, shown modally on the first run; start-up continues when it closes.
  std::function<void()> showHomeStationDialogModal;
  // The version label of the About box ("Version: 1.0.0").
  std::function<void(const std::string&)> setAboutVersion;
  // Lets pending window events run and shows the main window.
  std::function<void()> showMainWindow;
};

// The main window's load event: the whole start-up sequence in its order. Returns whether this was the first
// run.
bool RunStartUp(Session& session, const StartUpWindows& windows);

// The unload event: stores the window size of the projection shown (twips) and clears MapReady. The caller
// closes the other windows.
void RunShutdown(Session& session, int windowWidthTwips, int windowHeightTwips);

// Copies ConfirmedColor, WorkedColor, HeardColor, QTHColor, OutlineColor and LineColor of a section into the
// colour buttons; an empty or unreadable value leaves a button's colour.
void LoadButtonColours(Session& session, const char* section, bool includeMeridian);

}  // namespace tolvane
