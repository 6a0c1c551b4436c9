#pragma once

#include "shell/Session.h"

namespace tolvane {

// File -> Save Replay As...: the replay of the plotted log as an MP4, WebM or GIF (by the chosen name's
// extension; none makes an MP4) at the chosen width, `seconds` long at 30 frames a second with the last
// frame held for two, as tolvane-cli replay writes it. It runs as long work with the progress window:
// Abort Function stops it and leaves nothing. Says that the file has been saved, or why it could not be.
void SaveReplayAs(Session& session, int seconds = 30);

}  // namespace tolvane
