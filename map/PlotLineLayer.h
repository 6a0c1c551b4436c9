#pragma once

#include <cstdint>
#include <memory>

#include "map/MapFrame.h"
#include "platform/RasterSurface.h"

// The path to a picked QSO as a layer of the map (map/PlotLine.h holds what it draws): over the markers, in
// map units, so that it follows a zoom or a pan and every picture composed from the session's layers (the
// window, Save Map, Save Map As) shows it. Nothing is drawn while no QSO is picked.
namespace tolvane {

struct MapSession;

namespace layer_ids {
inline constexpr const char* kPlotLine = "plot-line";
}
inline constexpr int kPlotLineLevel = 58;  // over the markers, under the legend

// The visible map as it stood beneath the plot line when it was last composed: a new pick lays the line over
// a copy of it instead of drawing every marker again. Valid while the frame, the picture's size and the
// plot model are those it was taken with.
struct UnderPlotLine {
  bool held = false;
  RasterSurface picture;
  MapFrame frame;
  std::uint64_t plotRevision = 0;
};

// Adds the layer to the session's stack and keeps the visible map showing the line as it changes: a change
// of the line composes the visible map again (the layers below it taken from the kept picture when that is
// still valid) and repaints it. While long work draws on the visible map, nothing is composed: the map is
// composed when the work ends.
void RegisterPlotLineLayer(MapSession& session);

}  // namespace tolvane
