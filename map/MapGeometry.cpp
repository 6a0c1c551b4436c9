#include "map/MapGeometry.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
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

void LoadHomeReference(Session& session) {
  SetHomeReference(session.geo, ParseSettingsNumber(session.ReadIniString("Globals", "Latitude")),
                   ParseSettingsNumber(session.ReadIniString("Globals", "Longitude")));
}

}  // namespace tolvane
