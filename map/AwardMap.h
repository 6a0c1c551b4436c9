#pragma once

#include <optional>
#include <string>

#include "map/AwardLayer.h"
#include "map/MapSession.h"

// The award layers of the session's map: "award-fill" on the base map's pixels (level 15, under the aids and
// the markers), "award-outlines" over the aids (level 26) and the "award-legend" over the meridians (45),
// drawn from the session's AwardMapState.
namespace tolvane {

namespace layer_ids {
inline constexpr const char* kAwardFill = "award-fill";
inline constexpr const char* kAwardOutlines = "award-outlines";
inline constexpr const char* kAwardLegend = "award-legend";
}  // namespace layer_ids

void RegisterAwardLayers(MapSession& session);

// The award tables of the program folder, read once; false with the reason when they cannot be read.
bool LoadSessionAwardTables(MapSession& session, std::string& problem);

// What the session's log has worked and confirmed with the filter, dates and positions of the map shown,
// counted again when the log or those options changed since the last count (the [Awards] section says which
// confirmations count). False with the reason when the tables or the log cannot be read.
bool CountShownAwards(MapSession& session, std::string& problem);

// The award the map shows (none: no award layer), and the other layers outlined beside it. The counts are
// made when they are missing or stale; a failure to make them leaves the layer off, with its reason.
bool ShowAward(MapSession& session, std::optional<AwardLayerKind> kind, std::vector<AwardLayerKind> outlined,
               std::string& problem);
// Every layer but `kind` whose outlines read on the whole map (all but the squares).
std::vector<AwardLayerKind> OtherAwardLayers(AwardLayerKind kind);

// Whether the award layers are drawn: an award is chosen and counted.
bool AwardLayersShown(const MapSession& session);

}  // namespace tolvane
