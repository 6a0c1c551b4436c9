#include "map/projections/AzimuthalEquidistant.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/Twips.h"
#include "platform/VectorState.h"

namespace tolvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;

// The bearing east of north from its cosine, kept in 32 bits as the map always drew it: within a hair of
// due north or south it is taken as exactly that.
double ClampedBearing(float cosA) {
  if (cosA > 0.999999f) return 0;
  if (cosA < -0.999999f) return kPi;
  return std::acos(static_cast<double>(cosA));
}

// Bearing of a point from home in radians, clockwise from north, in double precision (also where the 32-bit
// conversion rejects the point).
double BearingFromHome(const MapGeometryState& g, double latitude, double longitude) {
  const double phi = latitude * kDegToRad, phi0 = static_cast<double>(g.HomeLatitude) * kDegToRad;
  const double dl = (longitude - static_cast<double>(g.HomeLongitude)) * kDegToRad;
  return std::atan2(std::cos(phi) * std::sin(dl),
                    std::cos(phi0) * std::sin(phi) - std::sin(phi0) * std::cos(phi) * std::cos(dl));
}

// AzimuthalProjection::Locate for a whole grid of points, with the sines and cosines of each row's latitude
// and each column's longitude difference worked out once. Every operation is the one Locate performs, in the
// same order and with the same 32-bit roundings (the bearing of a home in the polar band included), so the
// positions are bit for bit the same.
class GridAzimuthal {
 public:
  GridAzimuthal(const MapGeometryState& geo, int width, int height, double pixelsPerDegree)
      : sinPhi0_(std::sin(static_cast<double>(geo.HomeLatRad))),
        cosPhi0_(std::cos(static_cast<double>(geo.HomeLatRad))),
        limit_(static_cast<double>(geo.AntipodeLimit)),
        polar_(HomeInPolarBand(geo)),
        sinPhi_(static_cast<size_t>(height)),
        cosPhi_(static_cast<size_t>(height)),
        cosDl_(static_cast<size_t>(width)),
        sinDl_(static_cast<size_t>(width)) {
    const double p0 = static_cast<double>(geo.HomeLatitude) * kDegToRad;
    sinP0_ = std::sin(p0);
    cosP0_ = std::cos(p0);
    if (polar_) {
      sinP_.resize(static_cast<size_t>(height));
      cosP_.resize(static_cast<size_t>(height));
      sinDlDeg_.resize(static_cast<size_t>(width));
      cosDlDeg_.resize(static_cast<size_t>(width));
    }
    for (int j = 0; j < height; ++j) {
      const float latitude = static_cast<float>(90 - j / pixelsPerDegree);
      const double phi = static_cast<float>(latitude * kDegToRad);
      sinPhi_[j] = std::sin(phi);
      cosPhi_[j] = std::cos(phi);
      if (polar_) {
        const double p = static_cast<double>(latitude) * kDegToRad;
        sinP_[j] = std::sin(p);
        cosP_[j] = std::cos(p);
      }
    }
    for (int i = 0; i < width; ++i) {
      const float longitude = static_cast<float>(i / pixelsPerDegree - 180);
      const double lambda = static_cast<float>(longitude * kDegToRad);
      const double dl = lambda - static_cast<double>(geo.HomeLonRad);
      cosDl_[i] = std::cos(dl);
      sinDl_[i] = std::sin(dl);
      if (polar_) {
        const double dlDeg =
            (static_cast<double>(longitude) - static_cast<double>(geo.HomeLongitude)) * kDegToRad;
        sinDlDeg_[i] = std::sin(dlDeg);
        cosDlDeg_[i] = std::cos(dlDeg);
      }
    }
  }

  // The position of relief pixel (i, j); false when it is not placed.
  bool Position(int i, int j, double& x, double& y) const {
    const float cosC = static_cast<float>(sinPhi0_ * sinPhi_[j] + cosPhi0_ * cosPhi_[j] * cosDl_[i]);
    if (!(cosC <= 1.0f)) return false;
    if (cosC <= limit_) return false;
    const double c = std::acos(static_cast<double>(cosC));
    const double d = static_cast<float>(c * kEarthRadiusKm);
    if (c == 0) {
      x = 0;
      y = 0;
      return true;
    }
    double a;
    if (polar_) {
      a = std::atan2(cosP_[j] * sinDlDeg_[i], cosP0_ * sinP_[j] - sinP0_ * cosP_[j] * cosDlDeg_[i]);
      if (a < 0) a += 2 * kPi;
    } else {
      a = ClampedBearing(static_cast<float>((sinPhi_[j] - sinPhi0_ * cosC) / (cosPhi0_ * std::sin(c))));
      if (sinDl_[i] < 0) a = 2 * kPi - a;
    }
    x = std::sin(a) * d;
    y = std::cos(a) * d;
    return true;
  }

  // Compares the grid with Locate itself on a spread of pixels. Should the conversion ever take
  // another road for some homes, the overlay then uses the conversion directly.
  bool MatchesConversion(const AzimuthalProjection& projection, int width, int height,
                         double pixelsPerDegree) const {
    const long long pixels = static_cast<long long>(width) * height;
    const long long step = pixels > 4096 ? pixels / 4096 : 1;
    for (long long k = 0; k < pixels; k += step) {
      // A prime stride over the columns, so the samples do not line up in a few rows.
      const int i = static_cast<int>((k * 7919) % width);
      const int j = static_cast<int>(k % height);
      const auto fix = projection.Locate(static_cast<float>(90 - j / pixelsPerDegree),
                                         static_cast<float>(i / pixelsPerDegree - 180));
      const bool placed = fix.placement == AzimuthalProjection::Placement::Placed;
      double x = 0, y = 0;
      const bool fastPlaced = Position(i, j, x, y);
      if (placed != fastPlaced) return false;
      if (placed && (x != fix.point.x || y != fix.point.y)) return false;
    }
    return true;
  }

 private:
  double sinPhi0_, cosPhi0_, limit_;
  bool polar_;
  double sinP0_ = 0, cosP0_ = 0;
  std::vector<double> sinPhi_, cosPhi_, cosDl_, sinDl_;
  // The polar band's bearing works from the degrees rather than the 32-bit radians.
  std::vector<double> sinP_, cosP_, sinDlDeg_, cosDlDeg_;
};

// Coastlines on the azimuthal map: a point in the rejected cap around the antipode is carried out to the
// cap's edge along its bearing, and consecutive such points are joined along that edge. Breaking the line
// there instead would leave the land open to the ring at the rim, and the water seeds would flood whole
// continents from some homes.
class AzimuthalCoastline final : public LineTracer {
 public:
  AzimuthalCoastline(const AzimuthalProjection& projection, MapPolyline& line)
      : projection_(projection), line_(line), capRadius_(projection.CapRadiusKm()) {}

  void Add(double latitude, double longitude) override {
    const auto fix = projection_.Locate(static_cast<float>(latitude), static_cast<float>(longitude));
    if (fix.placement == AzimuthalProjection::Placement::Placed) {
      line_.To(fix.point);
      inCap_ = false;
      return;
    }
    constexpr double kArcStep = kPi / 180;  // the cap's edge is drawn in one-degree chords
    const double bearing = BearingFromHome(projection_.Geometry(), latitude, longitude);
    if (inCap_ && !line_.Lifted()) {
      double step = bearing - capBearing_;
      while (step > kPi) step -= 2 * kPi;
      while (step < -kPi) step += 2 * kPi;
      const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(step) / kArcStep)));
      for (int i = 1; i <= pieces; ++i) {
        const double b = capBearing_ + step * i / pieces;
        line_.To({capRadius_ * std::sin(b), capRadius_ * std::cos(b)});
      }
    } else {
      line_.To({capRadius_ * std::sin(bearing), capRadius_ * std::cos(bearing)});
    }
    capBearing_ = bearing;
    inCap_ = true;
  }

 private:
  const AzimuthalProjection projection_;
  MapPolyline& line_;
  const double capRadius_;
  bool inCap_ = false;
  double capBearing_ = 0;
};

// Meridians and parallels on the azimuthal map: broken around the wider cap, and a point rounding rejects is
// left out without breaking the line.
class AzimuthalGraticule final : public LineTracer {
 public:
  AzimuthalGraticule(const AzimuthalProjection& projection, MapPolyline& line)
      : projection_(projection), line_(line) {}
  void Add(double latitude, double longitude) override {
    const auto fix = projection_.Locate(static_cast<float>(latitude), static_cast<float>(longitude),
                                        AzimuthalProjection::kGraticuleLimit);
    if (fix.placement == AzimuthalProjection::Placement::Placed)
      line_.To(fix.point);
    else if (fix.placement == AzimuthalProjection::Placement::InCap)
      line_.Lift();
  }

 private:
  const AzimuthalProjection projection_;
  MapPolyline& line_;
};

class AzimuthalRelief final : public ReliefPlacement {
 public:
  AzimuthalRelief(const AzimuthalProjection& projection, int width, int height, const CanvasGeometry& canvas)
      : projection_(projection),
        pixelsPerDegree_(width / 360.0),
        grid_(projection.Geometry(), width, height, pixelsPerDegree_),
        exact_(!grid_.MatchesConversion(projection, width, height, pixelsPerDegree_)),
        wt_(canvas.widthTwips),
        ht_(canvas.heightTwips),
        ws_(canvas.scaleWidth),
        hs_(canvas.scaleHeight) {}

  bool Position(int i, int j, double& px, double& py) const override {
    double x, y;
    if (exact_) {
      const auto fix = projection_.Locate(static_cast<float>(90 - j / pixelsPerDegree_),
                                          static_cast<float>(i / pixelsPerDegree_ - 180));
      if (fix.placement != AzimuthalProjection::Placement::Placed) return false;
      x = fix.point.x;
      y = fix.point.y;
    } else if (!grid_.Position(i, j, x, y)) {
      return false;
    }
    // The canvas's twips and scale, as the forward sampling has always used them.
    px = (x * wt_ / ws_ + wt_ / 2) / kTwipsPerPixel;
    py = (y * ht_ / hs_ + ht_ / 2) / kTwipsPerPixel;
    return true;
  }

 private:
  const AzimuthalProjection projection_;  // a copy: the placement may outlive the projection it came from
  const double pixelsPerDegree_;
  const GridAzimuthal grid_;
  const bool exact_;
  const double wt_, ht_, ws_, hs_;
};

// The inverse with the home's sine and cosine worked out once (Inverse works them out again for every point,
// half a relief sampler's time); Inverse itself for a home at a pole, where bearings count from the home
// meridian.
class AzimuthalRasterInverse final : public RasterInverse {
 public:
  explicit AzimuthalRasterInverse(const AzimuthalProjection& projection)
      : projection_(projection),
        fast_(std::abs(projection.Geometry().HomeLatitude) < 90 - 1e-6),
        radius_(projection.Geometry().MapRadius),
        home_{projection.Geometry().HomeLatitude, projection.Geometry().HomeLongitude},
        sinHome_(std::sin(home_.latitude * kPi / 180)),
        cosHome_(std::cos(home_.latitude * kPi / 180)) {}
  std::optional<GeoPoint> At(MapPoint point) const override {
    if (!fast_) return projection_.Inverse(point);
    const double r = std::hypot(point.x, point.y);
    if (!(r <= radius_)) return std::nullopt;
    if (r == 0) return home_;
    constexpr double kDeg = kPi / 180;
    const double c = r / kEarthRadiusKm, sinC = std::sin(c), cosC = std::cos(c);
    const double sinLat = std::clamp(sinHome_ * cosC + cosHome_ * sinC * (point.y / r), -1.0, 1.0);
    const double longitude =
        home_.longitude + std::atan2((point.x / r) * sinC * cosHome_, cosC - sinHome_ * sinLat) / kDeg;
    return GeoPoint{std::asin(sinLat) / kDeg, longitude};
  }

 private:
  const AzimuthalProjection projection_;
  const bool fast_;
  const double radius_;
  const GeoPoint home_;
  const double sinHome_, cosHome_;
};

struct Vec {
  double x, y, z;
};
double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The arc's cosine from the map position without trigonometry per pixel: home's up, east and north unit
// vectors give a place at distance c along bearing a as cos c * up + sin c * (sin a * east + cos a * north),
// and cos c and sin c / r come from a table over the radius.
class AzimuthalArcCosines final : public ArcCosineRows {
 public:
  AzimuthalArcCosines(const MapGeometryState& geo, GeoPoint place, std::vector<double> columnX)
      : columnX_(std::move(columnX)), radius_(geo.MapRadius) {
    const double sp = place.latitude * kDegToRad, sl = place.longitude * kDegToRad;
    const Vec to{std::cos(sp) * std::cos(sl), std::cos(sp) * std::sin(sl), std::sin(sp)};
    const double p = geo.HomeLatitude * kDegToRad, l = geo.HomeLongitude * kDegToRad;
    const Vec up{std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
    const Vec east{-std::sin(l), std::cos(l), 0};
    const Vec north{-std::sin(p) * std::cos(l), -std::sin(p) * std::sin(l), std::cos(p)};
    up_ = Dot(up, to);
    east_ = Dot(east, to);
    north_ = Dot(north, to);
    tableStepsPerKm_ = kTableSteps / radius_;
    cosC_.resize(kTableSteps + 2);
    sinCOverR_.resize(kTableSteps + 2);
    for (std::size_t i = 0; i < cosC_.size(); ++i) {
      const double r = static_cast<double>(i) / tableStepsPerKm_, c = r / kEarthRadiusKm;
      cosC_[i] = std::cos(c);
      sinCOverR_[i] = i == 0 ? 1 / kEarthRadiusKm : std::sin(c) / r;
    }
  }

  void Fill(double y, std::vector<double>& row) const override {
    row.assign(columnX_.size(), kNoPlace);
    for (std::size_t px = 0; px < columnX_.size(); ++px) {
      const double x = columnX_[px];
      const double r2 = x * x + y * y;
      if (r2 > radius_ * radius_) continue;
      // Linearly interpolated: at 4096 steps to the rim the error is below 1e-7, far under a pixel's worth of
      // the sun's altitude.
      const double t = std::sqrt(r2) * tableStepsPerKm_;
      const auto i = static_cast<std::size_t>(t);
      const double f = t - static_cast<double>(i);
      const double cosC = cosC_[i] + f * (cosC_[i + 1] - cosC_[i]);
      const double k = sinCOverR_[i] + f * (sinCOverR_[i + 1] - sinCOverR_[i]);
      row[px] = cosC * up_ + k * (x * east_ + y * north_);
    }
  }

 private:
  static constexpr std::size_t kTableSteps = 4096;
  const std::vector<double> columnX_;
  const double radius_;
  double up_ = 0, east_ = 0, north_ = 0;
  double tableStepsPerKm_ = 0;
  std::vector<double> cosC_, sinCOverR_;
};

// The azimuthal water seeds go to the pixel where the canvas draws their point (333.33 + X / 66): a factor of
// 66.66 would put a seed 1% closer to the centre than its point, up to 190 km near the rim, which depends on
// the home and would drop many seas' seeds onto land for some homes.
constexpr double kSeedCentrePixel = 333.33;
constexpr double kSeedUnitsPerPixel = 66;
constexpr double kIceCentrePixel = 333;  // the ice seed's (slightly different) conversion
constexpr double kIceUnitsPerPixel = 66;

// Seeds farther from home than this are not used (see PaintWater): 600 km short of the cap's edge.
constexpr double kSeedMaxDistanceKm = 19131;
constexpr int kSeedCoastClearancePixels = 2;

// Whether a coastline (black) pixel lies within the clearance of a seed pixel.
bool NearCoastlinePixel(const RasterSurface& canvas, int px, int py) {
  for (int dy = -kSeedCoastClearancePixels; dy <= kSeedCoastClearancePixels; ++dy)
    for (int dx = -kSeedCoastClearancePixels; dx <= kSeedCoastClearancePixels; ++dx)
      if (canvas.ReadPixel(px + dx, py + dy) == colours::kBlack) return true;
  return false;
}

SeedPlacement AzimuthalWaterSeed(const std::string& latText, const std::string& lonText,
                                 const Projection& projection, const RasterSurface& canvas) {
  // The seed file is ours and always written with "." as the decimal point, whatever the user's locale.
  const auto latitude = ParseSeedNumber(latText);
  const auto longitude = ParseSeedNumber(lonText);
  if (!latitude || !longitude) return {SeedVerdict::Stop};  // a line that is no seed ends the pass
  const auto p = projection.Forward(*latitude, *longitude);
  if (!p) return {};  // in the cap around the antipode
  // Near the cap, coastlines drawn on the cap's edge stand up to 285 km away from the coasts they stand for,
  // and a seed of a narrow sea there could fall inside the land they outline: such seeds are left out too.
  if (std::hypot(p->x, p->y) > kSeedMaxDistanceKm) return {};
  // A seed next to a drawn coastline would risk the wrong side of it; the other seeds of its water fill it.
  const CanvasFactors k = ClassicCanvasFactors(canvas);
  const double px = k.x * (kSeedCentrePixel + p->x / kSeedUnitsPerPixel);
  const double py = k.y * (kSeedCentrePixel - p->y / kSeedUnitsPerPixel);
  if (NearCoastlinePixel(canvas, static_cast<int>(std::nearbyint(px)), static_cast<int>(std::nearbyint(py))))
    return {};
  return {SeedVerdict::Fill, px, py};
}

std::optional<MapPoint> AzimuthalIceSeed(const Projection& projection, const RasterSurface& canvas) {
  const auto p = projection.Forward(-80.0f, 40.0f);
  if (!p) return std::nullopt;
  const CanvasFactors k = ClassicCanvasFactors(canvas);
  return MapPoint{k.x * (kIceCentrePixel + p->x / kIceUnitsPerPixel),
                  k.y * (kIceCentrePixel - p->y / kIceUnitsPerPixel)};
}

void DrawDisc(DrawingSurface& canvas, const MapGeometryState& geo) {
  const double radius = geo.MapRadius;
  canvas.Circle(0, 0, radius * 1.02);  // the ring between the circles carries the compass ticks
  canvas.Circle(0, 0, radius);
}

bool InsideDisc(MapPoint point, double margin, const MapGeometryState& geo) {
  return std::hypot(point.x, point.y) <= geo.MapRadius - margin;
}

// Straight lines from home: the short path is the plot line itself; the long path leaves home the opposite
// way and comes back in along the short path's bearing.
std::optional<PickedPathRuns> PickedPaths(const Projection&, const MapGeometryState& geo, MapPoint to,
                                          bool longPath) {
  if (!longPath) return PickedPathRuns{};
  const double r = std::hypot(to.x, to.y), rim = geo.MapRadius;
  const double ux = r > 0 ? to.x / r : 0, uy = r > 0 ? to.y / r : 1;
  return PickedPathRuns{{}, {{{0, 0}, {-ux * rim, -uy * rim}}, {{ux * rim, uy * rim}, {to.x, to.y}}}};
}

const ProjectionFacts kRow{
    .name = "azimuthal",
    .displayValue = "Azimuthal",
    .menu = &ViewMenus::mnuGreatCircle,
    .caption = "Tolvane - Azimuthal Equidistant Projection",
    .section = "GCMapOptions",
    .baseMapFile = "GCBaseMap.map",
    .savedMapPrefix = "TolvaneAP_",
    .customMapTitle = "Select Base Map for Azimuthal Equidistant Projection",
    .windowSizeKey = "GCHeight",
    .defaultWindowSizeTwips = 8000,
    .options = &MapSession::gcOptions,
    .optionsWindowName = "frmGCMapOptions",
    .loadViewOptions = &LoadGCViewOptions,
    .saveViewOptions = &SaveGCViewOptions,
    .shape = PictureShape::Square,
    .compass = true,
    .distancesFromHome = true,
    .creditOnTwoLines = true,
    .drawOutline = &DrawDisc,
    .insideOutline = &InsideDisc,
    .outsideColour = kOutsideDiscColour,
    .repeatsLongitudes = false,
    .homeFromSettings = false,
    .make = [](const MapGeometryState& geo) -> std::unique_ptr<Projection> {
      return std::make_unique<AzimuthalProjection>(geo);
    },
    .waterSeed = &AzimuthalWaterSeed,
    .iceSeed = &AzimuthalIceSeed,
    .pickedPaths = &PickedPaths,
    .grid = {.meridianStep = 0.5,
             .parallelStep = 0.5,
             .breakingJump = 3000,
             .squareUnits =
                 [](const MapGeometryState& geo) {
                   return 2 * kEarthRadiusKm * kPi / 180.0 * std::cos(geo.HomeLatitude * kPi / 180.0);
                 },
             .labelReachKm = 14000,
             .labelsCrowdTowardsPoles = true},
};

}  // namespace

AzimuthalProjection::AzimuthalProjection(const MapGeometryState& geo)
    : geo_(geo), limit_(static_cast<double>(geo.AntipodeLimit)) {}

AzimuthalProjection::Fix AzimuthalProjection::Locate(float latitude, float longitude,
                                                     double antipodeLimit) const {
  Fix fix;
  ClearUpperVectorState();  // its trigonometry is every map's hot path
  const double phi = static_cast<float>(latitude * kDegToRad);
  const double lambda = static_cast<float>(longitude * kDegToRad);
  const double phi0 = geo_.HomeLatRad;
  const double lambda0 = geo_.HomeLonRad;

  // Each sine and cosine once: the library functions may set errno, so the compiler does not merge repeats.
  const double sinPhi = std::sin(phi), sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
  const float cosC =
      static_cast<float>(sinPhi0 * sinPhi + cosPhi0 * std::cos(phi) * std::cos(lambda - lambda0));
  if (!(cosC <= 1.0f)) return fix;  // also rejects NaN from absurd input
  if (cosC <= antipodeLimit) {
    fix.placement = Placement::InCap;
    return fix;
  }
  fix.placement = Placement::Placed;
  const double c = std::acos(static_cast<double>(cosC));
  const double d = static_cast<float>(c * kEarthRadiusKm);
  if (c == 0) return fix;
  double a;
  if (HomeInPolarBand(geo_)) {
    // From the degrees, not the 32-bit radians: 90 degrees rounds to a float just past pi/2, whose cosine
    // has the wrong sign.
    const double p = static_cast<double>(latitude) * kDegToRad;
    const double p0 = static_cast<double>(geo_.HomeLatitude) * kDegToRad;
    const double dl = (static_cast<double>(longitude) - static_cast<double>(geo_.HomeLongitude)) * kDegToRad;
    a = std::atan2(std::cos(p) * std::sin(dl),
                   std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(dl));
    if (a < 0) a += 2 * kPi;
  } else {
    a = ClampedBearing(static_cast<float>((sinPhi - sinPhi0 * cosC) / (cosPhi0 * std::sin(c))));
    if (std::sin(lambda - lambda0) < 0) a = 2 * kPi - a;
  }
  fix.point = {std::sin(a) * d, std::cos(a) * d};
  fix.distanceKm = d;
  fix.bearingRadians = a >= 2 * kPi ? a - 2 * kPi : a;
  return fix;
}

std::optional<MapPoint> AzimuthalProjection::Forward(double latitude, double longitude) const {
  const Fix fix = Locate(static_cast<float>(latitude), static_cast<float>(longitude));
  if (fix.placement != Placement::Placed) return std::nullopt;
  return fix.point;
}

double AzimuthalProjection::CapRadiusKm() const {
  return std::acos(limit_) * kEarthRadiusKm;
}

std::optional<GeoPoint> AzimuthalProjection::Inverse(MapPoint point) const {
  return AzimuthalInverse(geo_, point.x, point.y);
}

std::unique_ptr<LineTracer> AzimuthalProjection::CoastlineTracer(MapPolyline& line, long long&) const {
  return std::make_unique<AzimuthalCoastline>(*this, line);
}

std::unique_ptr<LineTracer> AzimuthalProjection::GraticuleTracer(MapPolyline& line) const {
  return std::make_unique<AzimuthalGraticule>(*this, line);
}

std::unique_ptr<ReliefPlacement> AzimuthalProjection::PlaceRelief(int width, int height,
                                                                  const CanvasGeometry& canvas) const {
  return std::make_unique<AzimuthalRelief>(*this, width, height, canvas);
}

std::unique_ptr<RasterInverse> AzimuthalProjection::PictureInverse() const {
  return std::make_unique<AzimuthalRasterInverse>(*this);
}

std::unique_ptr<ArcCosineRows> AzimuthalProjection::ArcCosinesTo(GeoPoint place,
                                                                 std::vector<double> columnX) const {
  return std::make_unique<AzimuthalArcCosines>(geo_, place, std::move(columnX));
}

std::optional<GeoPoint> AzimuthalInverse(const MapGeometryState& geo, double x, double y) {
  const double r = std::hypot(x, y);
  if (!(r <= geo.MapRadius)) return std::nullopt;
  const GeoPoint home{static_cast<double>(geo.HomeLatitude), static_cast<double>(geo.HomeLongitude)};
  if (r == 0) return home;
  return DestinationPoint(home, std::atan2(x, y) / kDegToRad, r);
}

const ProjectionFacts& AzimuthalMap() {
  return kRow;
}

}  // namespace tolvane
