#include "map/MapGeometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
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

void LoadHomeReference(Session& session) {
  SetHomeReference(session.geo, ParseSettingsNumber(session.ReadIniString("Globals", "Latitude")),
                   ParseSettingsNumber(session.ReadIniString("Globals", "Longitude")));
}

}  // namespace tolvane
