#pragma once

#include <optional>

#include "map/MapSession.h"
#include "map/Projection.h"

// Water seeds that the coastline polygons give the map being drawn, in addition to those of paintma.txt.
namespace tolvane {

// Where a point of a canvas (the base canvas unless given) in pixels (a pixel's centre at whole numbers) lies
// on the earth on the projection shown; nothing off the azimuthal disc or past the poles of the Miller map.
std::optional<GeoPoint> CanvasPixelPosition(const MapSession& session, const RasterSurface& canvas,
                                            const Projection& projection, double px, double py);
std::optional<GeoPoint> CanvasPixelPosition(const MapSession& session, double px, double py);

// Floods every region of the base canvas (or of another canvas of the map shown) that still has the land
// colour and whose inner pixels the polygons of Mapper.pnt place in water: the lakes, and the seas whose file
// seeds the map leaves out (beside a drawn coastline, near the antipodal cap) or that the drawing cuts off
// from their ocean. Runs after the file's seeds, at any pixel size; islands are regions of their own and stay
// land. Nothing happens without a coastline file.
void PaintPolygonWater(MapSession& session);
void PaintPolygonWater(MapSession& session, RasterSurface& canvas);

}  // namespace tolvane
