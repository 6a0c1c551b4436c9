#pragma once

#include <memory>

#include "map/CoastSource.h"
#include "map/MapFrame.h"
#include "platform/Colour.h"
#include "platform/RasterSurface.h"

// The base map of a region of the map (a zoom), drawn at the picture's own pixels: the coastlines of the
// coast source one pixel wide, every region between them coloured by the source's land and water (lakes
// stay water, the ice of Antarctica white), the disc's ring and the grey outside it, the relief when it is
// ticked. The whole map never comes here: its seeds and saved base maps stay as they are.
namespace tolvane {

struct MapSession;
class DrawingSurface;

// The box of the earth a frame shows, a little larger; the whole world at zoom 1, with a pole in view, or
// when the view shows no place of the earth.
GeoBox BoxInView(const MapFrame& frame);

// The coast source's lines of `box`, one pixel wide, through the frame's coastline tracer (the antipodal cap,
// the date line), on `target` in its scale.
void DrawCoastSource(const MapFrame& frame, const CoastSource& coast, const GeoBox& box,
                     DrawingSurface& target, long long dateLineMemory);

// The base map of the frame's region on `canvas`, which takes the frame's pixel size, scale and
// `deviceScale`. False, with the canvas as it was, when there is no coast to draw.
bool DrawZoomedBaseMap(MapSession& session, const MapFrame& frame, RasterSurface& canvas, double deviceScale);

// The last zoomed base maps drawn, so that composing the same view again (an aid toggled, a marker added)
// draws none, and a switch to the other projection and back takes its picture back.
struct ZoomedBaseMaps {
  struct Key {
    const void* projection = nullptr;
    float homeLatitude = 0, homeLongitude = 0;
    Colour land = 0, water = 0;
    bool relief = false;
    long long canvasBuild = -1;
    MapRegion region;
    int width = 0, height = 0;
    double deviceScale = 1;
    const CoastSource* coast = nullptr;
    bool operator==(const Key&) const = default;
  };
  struct Held {
    Key key;
    RasterSurface picture;
    std::shared_ptr<const CoastSource> coast;  // keeps the key's source alive
  };
  Held held[2];
  long long draws = 0;
};

// The zoomed base map of the frame at that size, drawn now unless held; nothing when it cannot be drawn.
const RasterSurface* ZoomedBaseMap(MapSession& session, const MapFrame& frame, int width, int height,
                                   double deviceScale);

// The zoomed base map last drawn of the frame's projection, home and region at any size (for a window being
// resized, which stretches it until the size settles); nothing when none is held.
const RasterSurface* HeldZoomedBaseMap(const MapSession& session, const MapFrame& frame);

}  // namespace tolvane
