#pragma once

#include <memory>
#include <optional>

#include "map/MapGeometryState.h"
#include "map/MapPolyline.h"

// The map shown, as one value: which projection, around which home, which part of it (zoom and centre) and
// at what pixel size and device scale. The session holds one and replaces it whole when any of these changes
// (a projection switch, a new home, a resize, a zoom); everything that draws or places reads it instead of
// working the projection out again from the menus.
namespace tolvane {

struct ProjectionFacts;
class Projection;

// The part of the map in view: the map units at the centre of the picture and how many times the whole map
// is enlarged. The whole map (zoom 1 around 0, 0) unless a zoom chose otherwise.
struct MapRegion {
  double zoom = 1;
  MapPoint centre;
  bool operator==(const MapRegion& o) const {
    return zoom == o.zoom && centre.x == o.centre.x && centre.y == o.centre.y;
  }
};

// A fractional pixel position of the picture, x right and y down from its top-left corner.
struct PixelPoint {
  double x = 0, y = 0;
};

// The user scale a surface takes to draw this frame in map units (DrawingSurface::SetScale).
struct MapScale {
  double left, top, width, height;
};

class MapFrame {
 public:
  // The azimuthal map around 0, 0, whole, on the classic canvas of 667 x 667 pixels.
  MapFrame();
  MapFrame(const ProjectionFacts& facts, const MapGeometryState& geometry, MapRegion region, int pixelWidth,
           int pixelHeight, double deviceScale);

  const ProjectionFacts& Facts() const { return *facts_; }
  const tolvane::Projection& Projection() const { return *projection_; }
  // The home reference, map radius and antipode limit the projection was made around.
  const MapGeometryState& Geometry() const { return geometry_; }
  const MapRegion& Region() const { return region_; }
  int PixelWidth() const { return width_; }
  int PixelHeight() const { return height_; }
  double DeviceScale() const { return deviceScale_; }

  // The frame with one thing changed; the projection is made again where it depends on it.
  MapFrame WithProjection(const ProjectionFacts& facts) const;
  MapFrame WithGeometry(const MapGeometryState& geometry) const;
  MapFrame WithRegion(MapRegion region) const;
  MapFrame WithPixels(int width, int height, double deviceScale) const;

  // The map units the picture spans, left to right and top to bottom: the square of +-22000 units at zoom 1,
  // narrowed round the region's centre by its zoom.
  MapScale Scale() const;
  // Map units to pixels of the picture and back, through Scale.
  PixelPoint ToPixels(MapPoint point) const;
  MapPoint FromPixels(PixelPoint pixel) const;
  // A place on the earth to the picture's pixels; nothing where the projection leaves it out.
  std::optional<PixelPoint> Forward(double latitude, double longitude) const;

  // Same projection, home, region and pixels (the projection objects themselves are not compared).
  bool operator==(const MapFrame& o) const;

 private:
  const ProjectionFacts* facts_;
  MapGeometryState geometry_;
  std::shared_ptr<const tolvane::Projection>
      projection_;  // shared: a frame is copied freely and never changes
  MapRegion region_;
  int width_, height_;
  double deviceScale_;
};

}  // namespace tolvane
