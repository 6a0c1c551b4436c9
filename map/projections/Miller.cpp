#include "map/projections/Miller.h"

#include <cmath>

#include "map/BaseMap.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/projections/ReliefOverlay.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {

// Whole-number rounding of a map x, halves to even; saturated so that nothing can overflow.
long long RoundMapUnits(double v) {
  if (!(v > -1e15)) return -1000000000000000LL;
  if (v > 1e15) return 1000000000000000LL;
  return static_cast<long long>(std::nearbyint(v));
}

// Coastlines on the Miller map. Date line: a jump of more than half the map from the previous point ends the
// line at the map edge on the old side, and the polyline goes on from the edge on the new side, both at the
// new point's latitude.
class MillerCoastline final : public LineTracer {
 public:
  MillerCoastline(MapPolyline& line, long long& previousX) : line_(line), previousX_(previousX) {}
  void Add(double latitude, double longitude) override {
    MapPoint p{longitude * 122, latitude * 240};
    if (p.x >= 22000) p.x -= 44000;
    const long long previous = previousX_;
    if (!line_.Lifted() &&
        (p.x - static_cast<double>(previous) > 22000 || static_cast<double>(previous) - p.x > 22000)) {
      const long long s = RoundMapUnits(p.x);
      line_.To({previous > 0 ? 23000.0 : -23000.0, p.y});
      line_.Lift();
      p.x = s > 0 ? 23000 : -23000;
    }
    line_.To(p);
    previousX_ = RoundMapUnits(p.x);
  }

 private:
  MapPolyline& line_;
  long long& previousX_;
};

class MillerGraticule final : public LineTracer {
 public:
  explicit MillerGraticule(MapPolyline& line) : line_(line) {}
  void Add(double latitude, double longitude) override {
    MapPoint p{longitude * 122.0, latitude * 240.0};
    if (p.x >= 22000) p.x -= 44000;
    line_.To(p);
  }

 private:
  MapPolyline& line_;
};

// The relief picture is stretched over the whole canvas.
class MillerRelief final : public ReliefPlacement {
 public:
  MillerRelief(int width, int height, const RasterSurface& canvas)
      : width_(width),
        height_(height),
        canvasWidth_(canvas.WidthTwips() / static_cast<double>(kTwipsPerPixel)),
        canvasHeight_(canvas.HeightTwips() / static_cast<double>(kTwipsPerPixel)) {}
  void Overlay(const RasterSurface& relief, RasterSurface& canvas, Colour target1, Colour target2,
               const std::function<void(long long)>& progress) const override {
    OverlayWith(*this, width_, height_, relief, canvas, target1, target2, progress);
  }
  bool Position(int i, int j, double& px, double& py) const {
    px = static_cast<double>(i) / width_ * canvasWidth_;
    py = static_cast<double>(j) / height_ * canvasHeight_;
    return true;
  }

 private:
  const int width_, height_;
  const double canvasWidth_, canvasHeight_;
};

constexpr double kSeedCentrePixel = 333.33;  // the water seeds' pixel conversion
constexpr double kSeedUnitsPerPixel = 66.66;

SeedPlacement MillerWaterSeed(const std::string& latText, const std::string& lonText, const Projection&,
                              const RasterSurface& canvas) {
  const auto latitude = LeadingSeedNumber(latText);
  const auto longitude = LeadingSeedNumber(lonText);
  if (!latitude || !longitude) return {SeedVerdict::Stop};
  const double y = *latitude * 240;
  double x = *longitude * 120;  // 120 per degree for the seeds, not the coastlines' 122
  if (x > 22000) x -= 44000;
  const CanvasFactors k = ClassicCanvasFactors(canvas);
  return {SeedVerdict::Fill, k.x * (kSeedCentrePixel + x / kSeedUnitsPerPixel),
          k.y * (kSeedCentrePixel - y / kSeedUnitsPerPixel)};
}

std::optional<MapPoint> MillerIceSeed(const Projection&, const RasterSurface& canvas) {
  const CanvasFactors k = ClassicCanvasFactors(canvas);
  return MapPoint{k.x * 333, k.y * 660};
}

const ProjectionFacts kRow{
    .name = "miller",
    .displayValue = "Miller",
    .menu = &ViewMenus::mnuMiller,
    .caption = "Tolvane - Miller Cylindrical Projection",
    .section = "MCMapOptions",
    .baseMapFile = "MillerBaseMap.map",
    .savedMapPrefix = "TolvaneMP_",
    .customMapTitle = "Select Base Map for Miller Projection",
    .windowSizeKey = "MlWidth",
    .defaultWindowSizeTwips = 7000,
    .options = &MapSession::mcOptions,
    .loadViewOptions = &LoadMCViewOptions,
    .saveViewOptions = &SaveMCViewOptions,
    .disc = false,
    .homeFromSettings = true,
    .make = [](const MapGeometryState& geo) -> std::unique_ptr<Projection> {
      return std::make_unique<MillerProjection>(geo);
    },
    .waterSeed = &MillerWaterSeed,
    .iceSeed = &MillerIceSeed,
};

}  // namespace

MillerProjection::MillerProjection(const MapGeometryState& geo)
    : homeLatitude_(geo.HomeLatitude), homeLongitude_(geo.HomeLongitude) {}

std::optional<MapPoint> MillerProjection::Forward(double latitude, double longitude) const {
  MapPoint p{longitude * 122, latitude * 240};
  if (p.x > 22000) p.x -= 44000;
  return p;
}

std::optional<GeoPoint> MillerProjection::Inverse(MapPoint point) const {
  return MillerInverse(point.x, point.y);
}

MapPoint MillerProjection::Home() const {
  return *Forward(homeLatitude_, homeLongitude_);
}

std::unique_ptr<LineTracer> MillerProjection::CoastlineTracer(MapPolyline& line,
                                                              long long& dateLineMemory) const {
  return std::make_unique<MillerCoastline>(line, dateLineMemory);
}

std::unique_ptr<LineTracer> MillerProjection::GraticuleTracer(MapPolyline& line) const {
  return std::make_unique<MillerGraticule>(line);
}

std::unique_ptr<ReliefPlacement> MillerProjection::PlaceRelief(int width, int height,
                                                               const RasterSurface& canvas) const {
  return std::make_unique<MillerRelief>(width, height, canvas);
}

std::optional<GeoPoint> MillerInverse(double x, double y) {
  const double latitude = y / 240.0;
  if (!(std::fabs(latitude) <= 90.0)) return std::nullopt;
  double longitude = x / 122.0;
  if (longitude < -180.0) longitude += 360.0;
  if (longitude >= 180.0) longitude -= 360.0;
  return GeoPoint{latitude, longitude};
}

const ProjectionFacts& MillerMap() {
  return kRow;
}

}  // namespace tolvane
