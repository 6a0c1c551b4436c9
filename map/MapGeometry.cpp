#include "map/MapGeometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

#include "platform/DecimalText.h"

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
  std::string_view t = text;
  // The blanks a C library number reader skips.
  while (!t.empty() && (t.front() == ' ' || (t.front() >= '\t' && t.front() <= '\r'))) t.remove_prefix(1);
  const auto reading = ReadLeadingDecimal(t, {.exponent = true, .commaSeparator = true});
  if (!reading || reading->outOfRange) return 0.0f;
  return static_cast<float>(reading->value);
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

bool HomeInSettingsIsUsable(const IniFile& settings) {
  return SettingsCoordinate(settings.ReadIniString("Globals", "Latitude", ""), 90) &&
         SettingsCoordinate(settings.ReadIniString("Globals", "Longitude", ""), 180);
}

void LoadHomeReference(const IniFile& settings, MapGeometryState& geometry) {
  // A home that is no position on the earth is no home: the map is drawn around the first start's 0, 0
  // rather than from nonsense.
  if (!HomeInSettingsIsUsable(settings)) {
    SetHomeReference(geometry, 0, 0);
    return;
  }
  SetHomeReference(geometry, ParseSettingsNumber(settings.ReadIniString("Globals", "Latitude", "")),
                   ParseSettingsNumber(settings.ReadIniString("Globals", "Longitude", "")));
}

}  // namespace tolvane
