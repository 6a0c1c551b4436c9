/*
 * Converts between latitude and longitude and a rectangular map whose units are linear in both,
 * and supplies the helpers that draw, fill and sample that map. Coastlines and grid lines go point
 * by point through tracers into a MapPolyline, while pictures are read the other way, from map
 * position to place through MillerInverse. The tracers and MillerProjection::Forward bring large x
 * values back by 44000 units, and MillerInverse brings longitudes back by 360 degrees. The seed
 * functions use a pixel scale of their own. One constant record, kRow, gathers the map's settings
 * and function pointers, and MillerMap hands it out.
 */
#include "map/projections/Miller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "map/BaseMap.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {

// At these scales longitude 180 lies at x = 21960 and the poles at y = 21600 and -21600.
constexpr double kUnitsPerDegreeLongitude = 122;
constexpr double kUnitsPerDegreeLatitude = 240;
constexpr double kDegToRad = std::numbers::pi / 180.0;

// Whole-number rounding of a map x, halves to even; saturated so that nothing can overflow.
long long RoundMapUnits(double v) {
  // Written as a negated comparison so that NaN also ends here; converting it to an integer would
  // be undefined.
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
    // Longitude 190 gives 23180, which is carried over to -20820.
    MapPoint p{longitude * 122, latitude * 240};
    if (p.x >= 22000) p.x -= 44000;
    const long long previous = previousX_;
    // A lifted line has no previous point of its own, so the remembered x is ignored. Otherwise a
    // step from 21900 to -21900 is a jump of 43800: the old stretch ends at 23000, and the new one
    // starts at -23000 in place of the point's own x.
    if (!line_.Lifted() &&
        (p.x - static_cast<double>(previous) > 22000 || static_cast<double>(previous) - p.x > 22000)) {
      const long long s = RoundMapUnits(p.x);
      line_.To({previous > 0 ? 23000.0 : -23000.0, p.y});
      line_.Lift();
      p.x = s > 0 ? 23000 : -23000;
    }
    line_.To(p);
    // Stored after the edge replacement, so the next point is compared with the x really drawn.
    // After a crossing to -23000, a point at -21800 is only 1200 away and does not break the line
    // again.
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
  MillerRelief(int width, int height, const CanvasGeometry& canvas)
      : width_(width),
        height_(height),
        canvasWidth_(canvas.widthTwips / static_cast<double>(kTwipsPerPixel)),
        canvasHeight_(canvas.heightTwips / static_cast<double>(kTwipsPerPixel)) {}
  bool Position(int i, int j, double& px, double& py) const override {
    // The cast keeps the division from being done in whole numbers. Column 200 of an 800 wide
    // picture on a 1000 pixel canvas lands at 250. Width and height must not be zero.
    px = static_cast<double>(i) / width_ * canvasWidth_;
    py = static_cast<double>(j) / height_ * canvasHeight_;
    return true;
  }

 private:
  const int width_, height_;
  const double canvasWidth_, canvasHeight_;
};

// The canvas reaches a little past the poles: those rows show the polar rows of the picture.
class MillerRasterInverse final : public RasterInverse {
 public:
  std::optional<GeoPoint> At(MapPoint point) const override {
    // A y of 22000 becomes 21600, exactly latitude 90, which MillerInverse still accepts. Without
    // the clamp such rows would have no place.
    return MillerInverse(
        point.x, std::clamp(point.y, -90.0 * kUnitsPerDegreeLatitude, 90.0 * kUnitsPerDegreeLatitude));
  }
};

// The arc's cosine by the spherical law of cosines, the hour angle's cosine of each column worked out once.
class MillerArcCosines final : public ArcCosineRows {
 public:
  MillerArcCosines(GeoPoint place, const std::vector<double>& columnX)
      : sinDelta_(std::sin(place.latitude * kDegToRad)), cosDelta_(std::cos(place.latitude * kDegToRad)) {
    cosHour_.resize(columnX.size());
    for (std::size_t px = 0; px < columnX.size(); ++px) {
      const double longitude = columnX[px] / kUnitsPerDegreeLongitude;
      // The difference needs no wrapping, since the cosine repeats every 360 degrees.
      cosHour_[px] = std::cos((longitude - place.longitude) * kDegToRad);
    }
  }
  void Fill(double y, std::vector<double>& row) const override {
    // Sizes the row and marks each column as having no place, so the early return for rows beyond
    // the poles leaves a complete row. A y of 24000 is latitude 100 and stays that way.
    row.assign(cosHour_.size(), kNoPlace);
    const double latitude = y / kUnitsPerDegreeLatitude;
    if (std::fabs(latitude) > 90) return;
    // Both products depend on the row alone, which leaves one multiplication and one addition per
    // column.
    const double a = std::sin(latitude * kDegToRad) * sinDelta_,
                 b = std::cos(latitude * kDegToRad) * cosDelta_;
    for (std::size_t px = 0; px < cosHour_.size(); ++px) row[px] = a + b * cosHour_[px];
  }

 private:
  const double sinDelta_, cosDelta_;
  std::vector<double> cosHour_;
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
  // The result is in canvas pixels. Latitude 30 and longitude 60 both give 7200 units, or 108.01
  // pixels, so the seed is at 441.34, 225.32 before the canvas factors. The y term is subtracted
  // because pixel rows count downwards from the north.
  return {SeedVerdict::Fill, k.x * (kSeedCentrePixel + x / kSeedUnitsPerPixel),
          k.y * (kSeedCentrePixel - y / kSeedUnitsPerPixel)};
}

std::optional<MapPoint> MillerIceSeed(const Projection&, const RasterSurface& canvas) {
  const CanvasFactors k = ClassicCanvasFactors(canvas);
  // The MapPoint carries canvas pixels here, not map units. By the water seeds' conversion, row
  // 660 is about y = -21776, just beyond the south pole's -21600.
  return MapPoint{k.x * 333, k.y * 660};
}

std::vector<MapRun> MillerRuns(const std::vector<GeoPoint>& points) {
  std::vector<MapRun> runs;
  for (const auto& run : SplitAtDateLine(points)) {
    MapRun r;
    r.reserve(run.size());
    // No x is wrapped here; the split at the date line has to come first, or a path crossing it
    // would run back across the whole map.
    for (const GeoPoint& p : run) r.push_back({p.longitude * 122.0, p.latitude * 240.0});
    runs.push_back(std::move(r));
  }
  return runs;
}

// Great circles from home, cut where they cross the date line.
std::optional<PickedPathRuns> PickedPaths(const Projection& projection, const MapGeometryState& geo,
                                          MapPoint at, bool longPath) {
  // A pick above or below the poles has no place and so yields no paths. The long path stays empty
  // unless it is asked for.
  const auto to = projection.Inverse(at);
  if (!to) return std::nullopt;
  const GeoPoint home{geo.HomeLatitude, geo.HomeLongitude};
  PickedPathRuns runs;
  runs.shortPath = MillerRuns(GreatCirclePoints(home, *to, false));
  if (longPath) runs.longPath = MillerRuns(GreatCirclePoints(home, *to, true));
  return runs;
}

// The map fills its whole rectangle, so the outline draws nothing and every point counts as
// inside. Designated initializers must keep the order in which ProjectionFacts declares its
// members.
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
    .optionsWindowName = "frmMCMapOptions",
    .loadViewOptions = &LoadMCViewOptions,
    .saveViewOptions = &SaveMCViewOptions,
    .shape = PictureShape::HalfAsHigh,
    .compass = false,
    .distancesFromHome = false,
    .creditOnTwoLines = false,
    .drawOutline = [](DrawingSurface&, const MapGeometryState&) {},
    .insideOutline = [](MapPoint, double, const MapGeometryState&) { return true; },
    .outsideColour = std::nullopt,
    .repeatsLongitudes = true,
    .homeFromSettings = true,
    .make = [](const MapGeometryState& geo) -> std::unique_ptr<Projection> {
      return std::make_unique<MillerProjection>(geo);
    },
    .waterSeed = &MillerWaterSeed,
    .iceSeed = &MillerIceSeed,
    .pickedPaths = &PickedPaths,
    .grid = {.meridianStep = 90,
             .parallelStep = 360,
             .breakingJump = 0,
             .squareUnits = [](const MapGeometryState&) { return 2 * kUnitsPerDegreeLongitude; },
             .labelReachKm = 0,
             .labelsCrowdTowardsPoles = false},
};

}  // namespace

// Copies the two home coordinates, so later changes to the geometry state do not move this
// projection's home.
MillerProjection::MillerProjection(const MapGeometryState& geo)
    : homeLatitude_(geo.HomeLatitude), homeLongitude_(geo.HomeLongitude) {}

// Yields a point for every input, which Home relies on when it dereferences the result. Latitude
// is not checked against the poles.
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

// The tracer keeps references to both arguments, so they must outlive it. As the last x lives with
// the caller, it carries over to a later tracer given the same variable.
std::unique_ptr<LineTracer> MillerProjection::CoastlineTracer(MapPolyline& line,
                                                              long long& dateLineMemory) const {
  return std::make_unique<MillerCoastline>(line, dateLineMemory);
}

std::unique_ptr<LineTracer> MillerProjection::GraticuleTracer(MapPolyline& line) const {
  return std::make_unique<MillerGraticule>(line);
}

std::unique_ptr<ReliefPlacement> MillerProjection::PlaceRelief(int width, int height,
                                                               const CanvasGeometry& canvas) const {
  return std::make_unique<MillerRelief>(width, height, canvas);
}

std::unique_ptr<RasterInverse> MillerProjection::PictureInverse() const {
  return std::make_unique<MillerRasterInverse>();
}

std::unique_ptr<ArcCosineRows> MillerProjection::ArcCosinesTo(GeoPoint place,
                                                              std::vector<double> columnX) const {
  return std::make_unique<MillerArcCosines>(place, columnX);
}

std::optional<GeoPoint> MillerInverse(double x, double y) {
  const double latitude = y / 240.0;
  // The negated test rejects NaN as well as latitudes beyond the poles; the poles themselves pass.
  if (!(std::fabs(latitude) <= 90.0)) return std::nullopt;
  double longitude = x / 122.0;
  // One turn either way is enough for longitudes from -540 up to 540. An x of -22500 is -184.43
  // degrees and becomes 175.57, while 21960 is exactly 180 and becomes -180.
  if (longitude < -180.0) longitude += 360.0;
  if (longitude >= 180.0) longitude -= 360.0;
  return GeoPoint{latitude, longitude};
}

const ProjectionFacts& MillerMap() {
  return kRow;
}

}  // namespace tolvane
