#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/LayerStack.h"
#include "map/Style.h"
#include "platform/Colour.h"

// The legend of markers coloured by band or by mode: a panel in the picture's top-left corner with a marker
// and the name of each band (or mode class) the map's markers have. Nothing when the markers are coloured by
// class, or when no marker is shown.
namespace tolvane {

class CollectedQsos;
struct MapSession;

inline constexpr const char* kLegendLayerId = "legend";
inline constexpr int kLegendLevel = 60;  // over the markers and the home marker, under a caption

struct LegendEntry {
  std::string label;
  Colour colour = 0;
  bool operator==(const LegendEntry&) const = default;
};
// The entries for the placed QSOs of `qsos` by the style's scheme: the bands in the order the dialogs show
// them (a QSO of no ADIF band last, as "Other"), or Phone, CW, Digital; none by class.
std::vector<LegendEntry> LegendEntries(const CollectedQsos& qsos, const Style& style);

// Draws the panel of `entries` on `target`, sized in screen pixels times the style's pen scale; the
// surface's scale is as it was afterwards.
void DrawLegend(DrawingSurface& target, const Style& style, const std::vector<LegendEntry>& entries);

// The session's legend layer (id "legend"), over its plot model's markers.
void RegisterLegendLayer(MapSession& session);
// The legend drawn on the visible map over markers that long work drew there itself (a pass, the live map),
// as a composed map would have it.
void DrawLegendOnVisibleMap(MapSession& session);

}  // namespace tolvane
