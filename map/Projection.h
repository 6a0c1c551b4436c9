#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapGeometryState.h"
#include "map/MapPolyline.h"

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

// The canvas a picture is placed over: its size in twips and the width and height of its user scale, in map
// units (DrawingSurface::SetScale, centred on the map's origin).
struct CanvasGeometry {
  double widthTwips, heightTwips, scaleWidth, scaleHeight;
};

// Where each pixel of the relief picture (an equirectangular picture of the whole earth) lands on the canvas.
class ReliefPlacement {
 public:
  virtual ~ReliefPlacement() = default;
  // The fractional canvas pixel that relief pixel (i, j) lands on; false where it lands on none.
  virtual bool Position(int i, int j, double& px, double& py) const = 0;
};

// The raster inverse of a picture of the earth (the relief sampled backwards): the place each pixel of the
// map shows, worked out with what is the same for every pixel done once. Rows past the poles of a map that
// has them show the poles' rows of the picture.
class RasterInverse {
 public:
  virtual ~RasterInverse() = default;
  virtual std::optional<GeoPoint> At(MapPoint point) const = 0;
};

// A pixel that shows no place of the earth (ArcCosineRows).
inline constexpr double kNoPlace = 1e9;

// Row by row, how near each pixel's place is to one place of the earth (the gray line: the subsolar point):
// for pixel columns at the map x given once, a row at map y gets the cosine of the arc from each pixel's
// place to that place, or kNoPlace.
class ArcCosineRows {
 public:
  virtual ~ArcCosineRows() = default;
  virtual void Fill(double y, std::vector<double>& row) const = 0;
};

class Projection {
 public:
  virtual ~Projection() = default;
  // The map position of a point, with the map's own 32-bit roundings; nothing where the map leaves the point
  // out (the cap around the antipode, absurd input).
  virtual std::optional<MapPoint> Forward(double latitude, double longitude) const = 0;
  // The point of the earth at a map position, the exact inverse of the projection on the sphere
  // (map/projections/); nothing outside the part of the map that shows the earth.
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
                                                       const CanvasGeometry& canvas) const = 0;
  virtual std::unique_ptr<RasterInverse> PictureInverse() const = 0;
  virtual std::unique_ptr<ArcCosineRows> ArcCosinesTo(GeoPoint place, std::vector<double> columnX) const = 0;
};

}  // namespace tolvane
