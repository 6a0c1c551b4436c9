#include "map/GrayLineOverlay.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "map/MapGeometry.h"

namespace tolvane {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr Colour kNightColour = MakeColour(8, 12, 48);
constexpr Colour kTerminatorColour = MakeColour(255, 176, 32);
constexpr double kNoAltitude = 1e9;  // a pixel off the map
const double kSinDeepNight = std::sin(-6.0 * kDeg);

struct Vec {
  double x, y, z;
};
double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec UnitVector(double latitude, double longitude) {
  const double p = latitude * kDeg, l = longitude * kDeg;
  return {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
}

// The sine of the sun's altitude for every pixel of one row: the dot product of the place's and the
// subsolar point's unit vectors, worked out from the map position without trigonometry per pixel where the
// projection allows it.
class AltitudeRows {
 public:
  AltitudeRows(const RasterSurface& s, const MapGeometryState& geo, bool azimuthal, const SunPosition& sun)
      : s_(s), azimuthal_(azimuthal), radius_(geo.MapRadius) {
    const Vec sunVec = UnitVector(sun.subsolarLatitude, sun.subsolarLongitude);
    if (azimuthal) {
      // Home's up, east and north unit vectors; a place at distance c along bearing a is
      // cos c * up + sin c * (sin a * east + cos a * north).
      const double p = geo.HomeLatitude * kDeg, l = geo.HomeLongitude * kDeg;
      const Vec up{std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
      const Vec east{-std::sin(l), std::cos(l), 0};
      const Vec north{-std::sin(p) * std::cos(l), -std::sin(p) * std::sin(l), std::cos(p)};
      up_ = Dot(up, sunVec);
      tableStepsPerKm_ = kTableSteps / radius_;
      cosC_.resize(kTableSteps + 2);
      sinCOverR_.resize(kTableSteps + 2);
      for (std::size_t i = 0; i < cosC_.size(); ++i) {
        const double r = static_cast<double>(i) / tableStepsPerKm_, c = r / kEarthRadiusKm;
        cosC_[i] = std::cos(c);
        sinCOverR_[i] = i == 0 ? 1 / kEarthRadiusKm : std::sin(c) / r;
      }
      columnX_.resize(static_cast<std::size_t>(s.PixelWidth()));
      for (int px = 0; px < s.PixelWidth(); ++px) columnX_[px] = s.FromPixelX(px + 0.5);
      east_ = Dot(east, sunVec);
      north_ = Dot(north, sunVec);
    } else {
      sinDelta_ = std::sin(sun.declinationDegrees * kDeg);
      cosDelta_ = std::cos(sun.declinationDegrees * kDeg);
      cosHour_.resize(static_cast<std::size_t>(s.PixelWidth()));
      for (int px = 0; px < s.PixelWidth(); ++px) {
        const double longitude = s.FromPixelX(px + 0.5) / 122.0;
        cosHour_[px] = std::cos((longitude - sun.subsolarLongitude) * kDeg);
      }
    }
  }

  void Fill(int py, std::vector<double>& row) const {
    row.assign(static_cast<std::size_t>(s_.PixelWidth()), kNoAltitude);
    const double y = s_.FromPixelY(py + 0.5);
    if (!azimuthal_) {
      const double latitude = y / 240.0;
      if (std::fabs(latitude) > 90) return;
      const double a = std::sin(latitude * kDeg) * sinDelta_, b = std::cos(latitude * kDeg) * cosDelta_;
      for (int px = 0; px < s_.PixelWidth(); ++px) row[px] = a + b * cosHour_[px];
      return;
    }
    for (int px = 0; px < s_.PixelWidth(); ++px) {
      const double x = columnX_[px];
      const double r2 = x * x + y * y;
      if (r2 > radius_ * radius_) continue;
      // cos c and sin c / r from a table over the radius, linearly interpolated: at 4096 steps to the rim
      // the error is below 1e-7, far under a pixel's worth of altitude.
      const double t = std::sqrt(r2) * tableStepsPerKm_;
      const auto i = static_cast<std::size_t>(t);
      const double f = t - static_cast<double>(i);
      const double cosC = cosC_[i] + f * (cosC_[i + 1] - cosC_[i]);
      const double k = sinCOverR_[i] + f * (sinCOverR_[i + 1] - sinCOverR_[i]);
      row[px] = cosC * up_ + k * (x * east_ + y * north_);
    }
  }

 private:
  const RasterSurface& s_;
  bool azimuthal_;
  double radius_;
  double up_ = 0, east_ = 0, north_ = 0;
  double sinDelta_ = 0, cosDelta_ = 0;
  std::vector<double> cosHour_;
  std::vector<double> columnX_;
  static constexpr std::size_t kTableSteps = 4096;
  double tableStepsPerKm_ = 0;
  std::vector<double> cosC_, sinCOverR_;
};

// `share` of `over` laid on `under`, in 1/256 steps, rounded.
Colour Blend(Colour under, Colour over, double share) {
  const int w = static_cast<int>(share * 256 + 0.5);
  const auto mix = [w](int a, int b) { return (a * (256 - w) + b * w + 128) >> 8; };
  return MakeColour(mix(RedOf(under), RedOf(over)), mix(GreenOf(under), GreenOf(over)),
                    mix(BlueOf(under), BlueOf(over)));
}

}  // namespace

double NightShadeAt(double altitudeDegrees) {
  if (altitudeDegrees >= 0) return 0;
  if (altitudeDegrees <= -6) return kNightShade;
  return kNightShade * -altitudeDegrees / 6.0;
}

void DrawGrayLine(RasterSurface& surface, const MapGeometryState& geo, bool azimuthal,
                  const SunPosition& sun) {
  const int w = surface.PixelWidth(), h = surface.PixelHeight();
  if (w <= 0 || h <= 0) return;
  const AltitudeRows rows(surface, geo, azimuthal, sun);
  std::vector<double> above, current, below;
  rows.Fill(0, current);
  for (int py = 0; py < h; ++py) {
    if (py + 1 < h) rows.Fill(py + 1, below);
    for (int px = 0; px < w; ++px) {
      const double s = current[px];
      if (s == kNoAltitude) continue;
      // The terminator: a day pixel with a night pixel beside it, so the line is one pixel wide and lies on
      // the day side.
      bool edge = false;
      if (s >= 0) {
        const auto night = [](double v) { return v != kNoAltitude && v < 0; };
        edge = (px > 0 && night(current[px - 1])) || (px + 1 < w && night(current[px + 1])) ||
               (py > 0 && night(above[px])) || (py + 1 < h && night(below[px]));
      }
      if (edge) {
        surface.WritePixel(px, py, kTerminatorColour);
        continue;
      }
      // Only the twilight band needs the altitude itself; day and deep night follow from its sine.
      if (s >= 0) continue;
      const double shade = s <= kSinDeepNight ? kNightShade : NightShadeAt(std::asin(s) / kDeg);
      surface.WritePixel(px, py, Blend(surface.ReadPixel(px, py), kNightColour, shade));
    }
    above.swap(current);
    current.swap(below);
  }
}

}  // namespace tolvane
