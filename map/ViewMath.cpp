/*
 * Turns requests to zoom, pan or fit the map into a region, that is a zoom and a centre in map
 * units. Gestures start from the frame's present region, fits project places through the frame's
 * projection, and the regions they compute pass through ClampRegion, which alone holds the bounds.
 * The frame is only read, so a caller has to apply the region it gets back. ProjectionRegions is a
 * plain store and keeps regions as they are given, without clamping.
 */
#include "map/ViewMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/MapGeometry.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"

namespace tolvane {

MapRegion ClampRegion(MapRegion region) {
  // This has to come before the clamping: a NaN compares false with both bounds, so std::clamp
  // would hand it on unchanged. Infinite values are turned away too.
  if (!std::isfinite(region.zoom) || !std::isfinite(region.centre.x) || !std::isfinite(region.centre.y))
    return {};
  const double zoom = std::clamp(region.zoom, kMinZoom, kMaxZoom);
  // The view reaches the half extent divided by the zoom to each side of its centre, and the
  // centre may use up the rest: nothing at zoom 1, half of the half extent at 2, three quarters at
  // 4. Taking the clamped zoom keeps the reach from going negative, which std::clamp does not
  // allow for its bounds.
  const double reach = kCanvasHalfExtent - kCanvasHalfExtent / zoom;
  return {zoom, {std::clamp(region.centre.x, -reach, reach), std::clamp(region.centre.y, -reach, reach)}};
}

MapRegion ZoomAbout(const MapFrame& frame, PixelPoint pixel, double factor) {
  const MapRegion& now = frame.Region();
  // Written as a negation so that a NaN factor leaves the view alone, as zero and negative ones
  // do.
  if (!(factor > 0)) return now;
  const MapPoint under = frame.FromPixels(pixel);
  // Clamped before the centre is worked out: at zoom 128 a factor of 2 then gives a keep of 1 and
  // the centre stays, where the unclamped zoom would pull it towards the pixel.
  const double zoom = std::clamp(now.zoom * factor, kMinZoom, kMaxZoom);
  // The point under the pixel keeps its offset from the centre, in pixels: in map units it shrinks by the
  // zoom's change.
  const double keep = now.zoom / zoom;
  // From zoom 2 to 4 keep is 0.5, so a point 100 units from the centre ends 50 units from it.
  const MapPoint centre{under.x - (under.x - now.centre.x) * keep, under.y - (under.y - now.centre.y) * keep};
  return ClampRegion({zoom, centre});
}

MapRegion ZoomCentred(const MapFrame& frame, double factor) {
  return ZoomAbout(frame, {frame.PixelWidth() / 2.0, frame.PixelHeight() / 2.0}, factor);
}

MapRegion PanByPixels(const MapFrame& frame, double dx, double dy) {
  const MapScale s = frame.Scale();
  const MapRegion& now = frame.Region();
  // Subtracted because the centre moves against the drag: dragging by a quarter of the picture's
  // width shifts it by a quarter of the scale's width.
  const MapPoint centre{now.centre.x - dx * s.width / frame.PixelWidth(),
                        now.centre.y - dy * s.height / frame.PixelHeight()};
  return ClampRegion({now.zoom, centre});
}

std::optional<MapRegion> FitPlaces(const MapFrame& frame, std::span<const GeoPoint> places) {
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
  bool any = false;
  for (const GeoPoint& p : places) {
    const auto at = frame.Projection().Forward(p.latitude, p.longitude);
    if (!at) continue;
    any = true;
    left = std::min(left, at->x);
    right = std::max(right, at->x);
    bottom = std::min(bottom, at->y);
    top = std::max(top, at->y);
  }
  if (!any) return std::nullopt;
  const double span = std::max(right - left, top - bottom);
  // Places spread over a quarter of the map's full extent give zoom 4. A single place, or several
  // at one point, has no span to divide by and takes the closest zoom.
  const double zoom = span > 0 ? 2 * kCanvasHalfExtent / span : kMaxZoom;
  return ClampRegion({zoom, {(left + right) / 2, (top + bottom) / 2}});
}

std::optional<MapRegion> FitBox(const MapFrame& frame, double lat1, double lon1, double lat2, double lon2) {
  // On a map whose parallels and meridians are straight the box's other corners bound it too; on the
  // azimuthal map the two corners asked for are the view's.
  std::vector<GeoPoint> places{{lat1, lon1}, {lat2, lon2}};
  if (!frame.Facts().distancesFromHome) places.insert(places.end(), {{lat1, lon2}, {lat2, lon1}});
  return FitPlaces(frame, places);
}

std::optional<MapRegion> ZoomOnPlace(const MapFrame& frame, double zoom, double latitude, double longitude) {
  const auto at = frame.Projection().Forward(latitude, longitude);
  if (!at) return std::nullopt;
  return ClampRegion({zoom, *at});
}

MapRegion ProjectionRegions::Of(const ProjectionFacts* projection) const {
  for (const auto& [p, region] : held)
    if (p == projection) return region;
  return {};
}

void ProjectionRegions::Keep(const ProjectionFacts* projection, MapRegion region) {
  // Matched by address, and replaced in place so that a projection has one entry at most.
  for (auto& [p, kept] : held)
    if (p == projection) {
      kept = region;
      return;
    }
  held.emplace_back(projection, region);
}

}  // namespace tolvane
