#pragma once

#include <cstdint>
#include <string>

#include "shell/Session.h"

// The log commands of the main window: File -> Open ADIF File, Load ADIF, Map -> Clear Map and Abort
// Function.
//
// Load ADIF and Clear Map do nothing while a long operation runs (a plot pass, an export, a base-map build):
// they arrive through the window events that operation lets run, and would wipe or replace the map, the lists
// or the log under it. The window program also disables their menu items meanwhile.
namespace tolvane {

// The message of Load ADIF when no log is chosen (line breaks CR LF).
const std::string& NoLogChosenMessage();

// The folder part of a stored log path, with its closing separator ("\" or "/"); empty when it has none.
std::string InitialFolderOf(const std::string& storedPath);

// Asks for the log with the open-file dialog, starting in the folder of the last log; the chosen path becomes
// AdifFileName and [Log] ADIFile. Cancelling changes nothing. Nothing is plotted.
void ChooseLogFile(Session& session);
// Makes the log the current one as Open ADIF File does (AdifFileName, [Log] ADIFile, first of the recent
// logs), without asking. The path is made absolute.
void OpenLogFile(Session& session, const std::string& path);
// A log named from outside the menus (the command line, a drop, File -> Recent Logs, a second start): opens
// it with OpenLogFile and runs Load ADIF on it. A file that cannot be opened gets the message the plot pass
// gives for it, not the open-file dialog of Load ADIF, and does not become the current log.
void LoadLogFile(Session& session, const std::string& path);
// Refreshes the map, empties the five statistics lists, asks for a log when none is chosen or it has gone,
// and runs the plot pass; then, once each, names the lines the field list lacks for the position option.
void LoadAdifLog(Session& session);
// Refreshes the map, empties the lists and PlotPoints and forgets that a log is plotted.
void ClearMap(Session& session);
// Asks the running log pass to stop after the record in hand.
void RequestAbort(Session& session);

}  // namespace tolvane
