#include "map/MapGeometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

namespace tolvane {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;
}  // namespace

void SetHomeReference(MapGeometryState& geo, float latitude, float longitude) {
  geo.HomeLatitude = latitude;
  geo.HomeLongitude = longitude;
  geo.HomeLatRad = static_cast<float>(latitude * kDegToRad);
  geo.HomeLonRad = static_cast<float>(longitude * kDegToRad);
}

float ParseSettingsNumber(const std::string& text) {
  std::string t;
  for (char c : text) t += (c == ',') ? '.' : c;
  const char* begin = t.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(v)) return 0.0f;
  return static_cast<float>(v);
}

namespace {

// The number a settings value starts with ("," read as "."), when it is finite and within +-limit.
std::optional<double> SettingsCoordinate(const std::string& text, double limit) {
  std::string t;
  for (char c : text) t += (c == ',') ? '.' : c;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || !std::isfinite(v) || std::fabs(v) > limit) return std::nullopt;
  return v;
}

}  // namespace

bool HomeInSettingsIsUsable(const Session& session) {
  return SettingsCoordinate(session.ReadIniString("Globals", "Latitude"), 90) &&
         SettingsCoordinate(session.ReadIniString("Globals", "Longitude"), 180);
}

void LoadHomeReference(Session& session) {
  // A home that is no position on the earth is no home: the map is drawn around the first start's 0, 0
  // rather than from nonsense.
  if (!HomeInSettingsIsUsable(session)) {
    SetHomeReference(session.geo, 0, 0);
    return;
  }
  SetHomeReference(session.geo, ParseSettingsNumber(session.ReadIniString("Globals", "Latitude")),
                   ParseSettingsNumber(session.ReadIniString("Globals", "Longitude")));
}

bool AzimuthalPosition(MapGeometryState& geo, float latitude, float longitude, int& limitSelector,
                       double* distanceKm, double* bearingRadians) {
  const double phi = static_cast<float>(latitude * kDegToRad);
  const double lambda = static_cast<float>(longitude * kDegToRad);
  const double phi0 = geo.HomeLatRad;
  const double lambda0 = geo.HomeLonRad;

  // Each sine and cosine once: the library functions may set errno, so the compiler does not merge repeats.
  const double sinPhi = std::sin(phi), sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
  const float cosC =
      static_cast<float>(sinPhi0 * sinPhi + cosPhi0 * std::cos(phi) * std::cos(lambda - lambda0));
  if (!(cosC <= 1.0f)) {  // also rejects NaN from absurd input
    limitSelector = kNotPlaced;
    return false;
  }
  const double limit =
      limitSelector == kLimitSelectorGraticule ? -0.985 : static_cast<double>(geo.AntipodeLimit);
  if (cosC <= limit) {
    geo.PenUp = true;
    limitSelector = kNotPlaced;
    return false;
  }
  const double c = std::acos(static_cast<double>(cosC));
  const double d = static_cast<float>(c * kEarthRadiusKm);
  if (c == 0) {
    geo.MapX = 0;
    geo.MapY = 0;
    if (distanceKm) *distanceKm = 0;
    if (bearingRadians) *bearingRadians = 0;
    return true;
  }
  double a;
  if (HomeInPolarBand(geo)) {
    // From the degrees, not the 32-bit radians: 90 degrees rounds to a float just past pi/2, whose cosine
    // has the wrong sign.
    const double p = static_cast<double>(latitude) * kDegToRad;
    const double p0 = static_cast<double>(geo.HomeLatitude) * kDegToRad;
    const double dl = (static_cast<double>(longitude) - static_cast<double>(geo.HomeLongitude)) * kDegToRad;
    a = std::atan2(std::cos(p) * std::sin(dl),
                   std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(dl));
    if (a < 0) a += 2 * kPi;
  } else {
    const float cosA = static_cast<float>((sinPhi - sinPhi0 * cosC) / (cosPhi0 * std::sin(c)));
    if (cosA > 0.999999f)
      a = 0;
    else if (cosA < -0.999999f)
      a = kPi;
    else
      a = std::acos(static_cast<double>(cosA));
    if (std::sin(lambda - lambda0) < 0) a = 2 * kPi - a;
  }
  geo.MapX = std::sin(a) * d;
  geo.MapY = std::cos(a) * d;
  if (distanceKm) *distanceKm = d;
  if (bearingRadians) *bearingRadians = a >= 2 * kPi ? a - 2 * kPi : a;
  return true;
}

void MillerPosition(MapGeometryState& geo, double latitude, double longitude) {
  geo.MapX = longitude * 122;
  if (geo.MapX > 22000) geo.MapX -= 44000;
  geo.MapY = latitude * 240;
}

}  // namespace tolvane
