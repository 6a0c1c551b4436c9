#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapGeometryState.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"

// The Miller map: everything that sets it apart from the other maps.
namespace tolvane {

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
                                               const CanvasGeometry& canvas) const override;
  std::unique_ptr<RasterInverse> PictureInverse() const override;
  std::unique_ptr<ArcCosineRows> ArcCosinesTo(GeoPoint place, std::vector<double> columnX) const override;

 private:
  float homeLatitude_, homeLongitude_;
};

// The seed rules (map/ProjectionTable.h): the leading numbers of the texts, 120 units per degree of
// longitude and 66.66 per pixel. The ice of Antarctica from the pixel 333, 660 of the classic canvas.
SeedPlacement MillerWaterSeed(const std::string& latText, const std::string& lonText,
                              const Projection& projection, const RasterSurface& canvas);
std::optional<MapPoint> MillerIceSeed(const Projection& projection, const RasterSurface& canvas);

// The place at a Miller map position; nothing above or below the poles; longitude in -180 up to 180.
std::optional<GeoPoint> MillerInverse(double x, double y);

}  // namespace tolvane
