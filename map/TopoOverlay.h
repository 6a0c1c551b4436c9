#pragma once

#include <string>

#include "map/MapSession.h"

namespace tolvane {

inline constexpr const char* kTopoProgressCaption = "Colored Topographical Calculations";

// A count written with the "##,###,###" pattern: digits grouped by thousands with the user's group separator
// (a separator that 8-bit text cannot hold becomes a no-break space), no decimals; 0 gives the empty text.
std::string FormatGroupedCount(long long value);

// Colours the land (pixels of the default land colour) and the ice (white) of the base canvas from the relief
// picture in reliefPicture: on the 667-pixel canvas sampling forward (every relief pixel lands on one canvas
// pixel), on a canvas of any other size backwards as SampleTopoOverlay does. Asks first when `confirm` is
// set; any answer but OK unticks mnuTopo and leaves the map alone. Without a relief picture it says so and
// unticks mnuTopo. Returns whether the overlay ran.
bool ApplyTopoOverlay(MapSession& session, bool confirm = true);
// The question of ApplyTopoOverlay on its own (and the message when there is no relief picture), asked before
// a build touches the map so that the map stays on screen while it is open. Any answer but OK unticks
// mnuTopo; returns whether the overlay is to run.
bool AskForTopoOverlay(MapSession& session);

// The same colours sampled backwards, for a canvas of another size (the window's map at its shown size, a
// picture of its own width): every land and ice pixel of `canvas` takes the relief colour of the place it
// shows, blended from the four nearest relief pixels, so the overlay has no gaps at any size. Quiet: no
// question, no progress window; nothing without a picture.
void SampleTopoOverlay(const MapSession& session, RasterSurface& canvas);

}  // namespace tolvane
