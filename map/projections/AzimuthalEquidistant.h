#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/GreatCircle.h"
#include "map/MapGeometryState.h"
#include "map/Projection.h"
#include "map/ProjectionTable.h"

// The azimuthal-equidistant map: everything that sets it apart from the other maps.
namespace tolvane {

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
                                               const CanvasGeometry& canvas) const override;
  std::unique_ptr<RasterInverse> PictureInverse() const override;
  std::unique_ptr<ArcCosineRows> ArcCosinesTo(GeoPoint place, std::vector<double> columnX) const override;

  // The largest distance from home the map shows, in kilometres.
  double CapRadiusKm() const;
  const MapGeometryState& Geometry() const { return geo_; }

 private:
  MapGeometryState geo_;  // the home reference the map is drawn around
  double limit_;
};

// The seed rules (map/ProjectionTable.h): strict numbers; seeds in the cap, farther than 600 km short of its
// edge or beside a drawn coastline left out; 66 map units per pixel. The ice of Antarctica from -80, 40.
SeedPlacement AzimuthalWaterSeed(const std::string& latText, const std::string& lonText,
                                 const Projection& projection, const RasterSurface& canvas);
std::optional<MapPoint> AzimuthalIceSeed(const Projection& projection, const RasterSurface& canvas);

// The place at a map position (kilometres east and north of home); nothing outside the disc of radius
// `geo.MapRadius`.
std::optional<GeoPoint> AzimuthalInverse(const MapGeometryState& geo, double x, double y);

}  // namespace tolvane
