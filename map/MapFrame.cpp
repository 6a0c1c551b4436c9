/*
 * Converts between map units, picture pixels and places on the earth for one fixed view. Scale
 * turns the region into a rectangle of map units, and both pixel conversions go through it, so
 * each undoes the other. The With methods return changed copies and leave the original as it was.
 */
#include "map/MapFrame.h"

#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"

namespace tolvane {

namespace {
constexpr int kClassicPixels = 667;  // the canvas of 10000 twips
}  // namespace

MapFrame::MapFrame()
    : MapFrame(AzimuthalMap(), MapGeometryState{}, MapRegion{}, kClassicPixels, kClassicPixels, 1) {}

// A zoom that isn't positive drops the whole region, centre included; sizes and device scale fall
// back to 1, so the pixel conversions don't divide by zero. Only the address of facts is kept, so
// it must outlive the frame.
MapFrame::MapFrame(const ProjectionFacts& facts, const MapGeometryState& geometry, MapRegion region,
                   int pixelWidth, int pixelHeight, double deviceScale)
    : facts_(&facts),
      geometry_(geometry),
      projection_(facts.make(geometry)),
      region_(region.zoom > 0 ? region : MapRegion{}),
      width_(pixelWidth > 0 ? pixelWidth : 1),
      height_(pixelHeight > 0 ? pixelHeight : 1),
      deviceScale_(deviceScale > 0 ? deviceScale : 1) {}

MapFrame MapFrame::WithProjection(const ProjectionFacts& facts) const {
  return {facts, geometry_, region_, width_, height_, deviceScale_};
}

MapFrame MapFrame::WithGeometry(const MapGeometryState& geometry) const {
  return {*facts_, geometry, region_, width_, height_, deviceScale_};
}

MapFrame MapFrame::WithRegion(MapRegion region) const {
  // The copy shares the projection, which doesn't depend on the region; going through the
  // constructor would make a new one.
  MapFrame frame = *this;
  frame.region_ = region.zoom > 0 ? region : MapRegion{};
  return frame;
}

MapFrame MapFrame::WithPixels(int width, int height, double deviceScale) const {
  MapFrame frame = *this;
  frame.width_ = width > 0 ? width : 1;
  frame.height_ = height > 0 ? height : 1;
  frame.deviceScale_ = deviceScale > 0 ? deviceScale : 1;
  return frame;
}

MapScale MapFrame::Scale() const {
  if (region_ == MapRegion{})  // the whole map, in the very numbers the canvas has always had
    return {-kCanvasHalfExtent, kCanvasHalfExtent, 2 * kCanvasHalfExtent, -2 * kCanvasHalfExtent};
  // Zoom 2 around x = 5000 gives half = 11000, so left is -6000 and width 22000. The height is
  // negative because map y grows upward and pixel y downward.
  const double half = kCanvasHalfExtent / region_.zoom;
  return {region_.centre.x - half, region_.centre.y + half, 2 * half, -2 * half};
}

PixelPoint MapFrame::ToPixels(MapPoint point) const {
  const MapScale s = Scale();
  return {(point.x - s.left) * width_ / s.width, (point.y - s.top) * height_ / s.height};
}

MapPoint MapFrame::FromPixels(PixelPoint pixel) const {
  const MapScale s = Scale();
  return {s.left + pixel.x * s.width / width_, s.top + pixel.y * s.height / height_};
}

// Nothing is clipped to the region, so a returned pixel may lie outside the picture.
std::optional<PixelPoint> MapFrame::Forward(double latitude, double longitude) const {
  const auto point = projection_->Forward(latitude, longitude);
  if (!point) return std::nullopt;
  return ToPixels(*point);
}

// Facts are compared by address and doubles exactly, so even a tiny change of home or zoom makes
// frames differ.
bool MapFrame::operator==(const MapFrame& o) const {
  const MapGeometryState &a = geometry_, &b = o.geometry_;
  return facts_ == o.facts_ && a.HomeLatitude == b.HomeLatitude && a.HomeLongitude == b.HomeLongitude &&
         a.HomeLatRad == b.HomeLatRad && a.HomeLonRad == b.HomeLonRad && a.AntipodeLimit == b.AntipodeLimit &&
         a.MapRadius == b.MapRadius && region_ == o.region_ && width_ == o.width_ && height_ == o.height_ &&
         deviceScale_ == o.deviceScale_;
}

}  // namespace tolvane
