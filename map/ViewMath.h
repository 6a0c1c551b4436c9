#pragma once

#include <span>
#include <utility>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapFrame.h"

// The arithmetic of zooming and panning a frame's region (map/MapFrame.h): every function returns a region
// within bounds, so that whatever the gestures ask, the view never leaves the map nor zooms past its range.
namespace tolvane {

inline constexpr double kMinZoom = 1;
inline constexpr double kMaxZoom = 128;  // a 1,400-pixel view of a few tens of kilometres

// The region with its zoom in [kMinZoom, kMaxZoom] and its centre where the view stays on the square of the
// whole map (at zoom 1 the centre is the map's own). Not a number gives the whole map.
MapRegion ClampRegion(MapRegion region);
// Zoomed by `factor` about a pixel of the frame: the map point under that pixel stays under it (unless the
// bounds move it).
MapRegion ZoomAbout(const MapFrame& frame, PixelPoint pixel, double factor);
// Zoomed by `factor` about the picture's centre.
MapRegion ZoomCentred(const MapFrame& frame, double factor);
// The view moved with a pointer dragged by (dx, dy) pixels: what was under it goes with it.
MapRegion PanByPixels(const MapFrame& frame, double dx, double dy);
// The smallest view that holds every one of the places the frame's projection shows, centred on them;
// nothing when it shows none of them.
std::optional<MapRegion> FitPlaces(const MapFrame& frame, std::span<const GeoPoint> places);
// The region a tolvane-cli --region box asks for: on the azimuthal map the view that holds its two corners,
// on the Miller map the one that holds the box.
std::optional<MapRegion> FitBox(const MapFrame& frame, double lat1, double lon1, double lat2, double lon2);
// The region of a zoom centred on a place; nothing where the projection does not show it.
std::optional<MapRegion> ZoomOnPlace(const MapFrame& frame, double zoom, double latitude, double longitude);

// The region each projection was last shown at, for a switch back to it; the whole map for one never zoomed.
struct ProjectionRegions {
  MapRegion Of(const ProjectionFacts* projection) const;
  void Keep(const ProjectionFacts* projection, MapRegion region);
  std::vector<std::pair<const ProjectionFacts*, MapRegion>> held;
};

}  // namespace tolvane
