#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapPolyline.h"
#include "map/MapSession.h"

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

// The azimuthal-equidistant map around the home station: map units are kilometres along the great circle
// from home (x east, y north) on a sphere of 6371.29 km. The cap around the antipode, where distances beyond
// acos(AntipodeLimit) would be drawn, is left out.
class AzimuthalProjection final : public Projection {
 public:
  explicit AzimuthalProjection(const MapGeometryState& geo);

  // The meridians and parallels leave out the wider cap within acos(-0.985) of the antipode.
  static constexpr double kGraticuleLimit = -0.985;

  enum class Placement {
    Placed,
    InCap,     // in the cap around the antipode
    Rejected,  // absurd input, or rounding that puts the point past the home itself
  };
  struct Fix {
    Placement placement = Placement::Rejected;
    MapPoint point;
    double distanceKm = 0;
    double bearingRadians = 0;  // clockwise from north, in [0, 2 pi)
  };
  // The position with the cap of the given antipodal limit (a cosine of the arc from home).
  Fix Locate(float latitude, float longitude, double antipodeLimit) const;
  Fix Locate(float latitude, float longitude) const { return Locate(latitude, longitude, limit_); }

  std::optional<MapPoint> Forward(double latitude, double longitude) const override;
  std::optional<GeoPoint> Inverse(MapPoint point) const override;
  MapPoint Home() const override { return {}; }
  std::unique_ptr<LineTracer> CoastlineTracer(MapPolyline& line, long long& dateLineMemory) const override;
  std::unique_ptr<LineTracer> GraticuleTracer(MapPolyline& line) const override;
  std::unique_ptr<ReliefPlacement> PlaceRelief(int width, int height,
                                               const RasterSurface& canvas) const override;

  // The largest distance from home the map shows, in kilometres.
  double CapRadiusKm() const;
  const MapGeometryState& Geometry() const { return geo_; }

 private:
  MapGeometryState geo_;  // the home reference the map is drawn around
  double limit_;
};

// The Miller map: 122 map units per degree of longitude (a point past 22000 is carried to the western edge)
// and 240 per degree of latitude.
class MillerProjection final : public Projection {
 public:
  explicit MillerProjection(const MapGeometryState& geo);

  std::optional<MapPoint> Forward(double latitude, double longitude) const override;
  std::optional<GeoPoint> Inverse(MapPoint point) const override;
  MapPoint Home() const override;
  std::unique_ptr<LineTracer> CoastlineTracer(MapPolyline& line, long long& dateLineMemory) const override;
  std::unique_ptr<LineTracer> GraticuleTracer(MapPolyline& line) const override;
  std::unique_ptr<ReliefPlacement> PlaceRelief(int width, int height,
                                               const RasterSurface& canvas) const override;

 private:
  float homeLatitude_, homeLongitude_;
};

}  // namespace tolvane
