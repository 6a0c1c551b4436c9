#pragma once

#include "map/MapSession.h"

namespace tolvane {

// The home marker on the visible map: an outline dot with a dot of the home colour inside it, sized by the
// marker option of the map shown (nothing when no option is selected). On the azimuthal map the home is the
// centre; on the Miller map its position comes from the home degrees read again from the settings.
void DrawHomeMarker(MapSession& session);

}  // namespace tolvane
