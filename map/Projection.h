#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapGeometryState.h"
#include "map/MapPolyline.h"
#include "platform/RasterSurface.h"

// The map projections as values: where a point of the earth lies on the map, where a map point lies on the
// earth, and how the lines of the map (coastlines, meridians and parallels) are broken on each. Which
// projection is shown, and the settings, files and captions that go with each, are in map/ProjectionTable.h.
namespace tolvane {

// Takes the points of one kind of line in turn and draws them on a polyline, lifting its pen where the
// projection breaks the line. The caller lifts the pen where the data starts a new line.
class LineTracer {
 public:
  virtual ~LineTracer() = default;
  virtual void Add(double latitude, double longitude) = 0;
};

// Where each pixel of the relief picture (an equirectangular picture of the whole earth) lands on the canvas.
class ReliefPlacement {
 public:
  virtual ~ReliefPlacement() = default;
  // Column by column, every pixel of the relief picture that lands on a canvas pixel of one of the two target
  // colours (the land and the ice) gives it its colour. `progress` runs at every 5000th of a count that goes
  // up by three a pixel (it may let the window system run).
  virtual void Overlay(const RasterSurface& relief, RasterSurface& canvas, Colour target1, Colour target2,
                       const std::function<void(long long count)>& progress) const = 0;
};

class Projection {
 public:
  virtual ~Projection() = default;
  // The map position of a point, with the map's own 32-bit roundings; nothing where the map leaves the point
  // out (the cap around the antipode, absurd input).
  virtual std::optional<MapPoint> Forward(double latitude, double longitude) const = 0;
  // The point of the earth at a map position, the exact inverse of the projection on the sphere
  // (map/MapInverse.h); nothing outside the part of the map that shows the earth.
  virtual std::optional<GeoPoint> Inverse(MapPoint point) const = 0;
  // Where the home station stands on the map.
  virtual MapPoint Home() const = 0;
  // Coastlines of the base map. `dateLineMemory` is the last x a coastline reached, kept from one build to
  // the next (MapGeometryState::CoastlinePreviousX).
  virtual std::unique_ptr<LineTracer> CoastlineTracer(MapPolyline& line, long long& dateLineMemory) const = 0;
  // Meridians and parallels, at whole degrees.
  virtual std::unique_ptr<LineTracer> GraticuleTracer(MapPolyline& line) const = 0;
  // The relief picture of width x height pixels over a canvas.
  virtual std::unique_ptr<ReliefPlacement> PlaceRelief(int width, int height,
                                                       const RasterSurface& canvas) const = 0;
};

}  // namespace tolvane
