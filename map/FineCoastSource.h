#pragma once

#include <memory>

#include "map/CoastSource.h"

// The fine shorelines (FineCoast.dat) as the coast of zoomed base maps from about 8 times on.
namespace tolvane {

struct MapSession;

// From this zoom on a base map of a region draws the fine shorelines.
inline constexpr double kFineCoastZoom = 8;

// The fine coast of the program folder, with the tiles of `box` read; one object for each folder, so that a
// zoomed base map held for a view is found again. Nothing when the file is missing or damaged: the first
// time, the user is told, and the base map draws the whole-world coast. A tile outside the box that turns
// out damaged later answers from the whole-world coast.
std::shared_ptr<const CoastSource> FineCoastSourceFor(const MapSession& session, const GeoBox& box);

}  // namespace tolvane
