/*
 * Turns coordinate text into signed degrees, and a latitude and longitude pair into one position.
 * After trimming, the first character picks the form: a hemisphere letter of the requested axis
 * leads to degrees and minutes, anything else to a signed decimal. Both branches meet at one range
 * check, and the pair is given up at the first text that fails.
 */
#include "loginput/LocationFormat.h"

#include <cmath>
#include <optional>

#include "platform/DecimalText.h"

namespace tolvane {
namespace {

std::string_view TrimSpaces(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// digits ("." digits*)? with at least one digit before the point: the unsigned part of both forms.
std::optional<double> UnsignedDecimal(std::string_view t) {
  // A sign, a point or a letter in front fails here, so "+-5" and ".5" give nothing once the
  // caller has taken off one sign.
  if (t.empty() || !IsDigit(t.front())) return std::nullopt;
  return ParseDecimal(t, {});
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::optional<double> ParseLocationCoordinate(std::string_view text, CoordinateAxis axis) {
  const std::string_view t = TrimSpaces(text);
  if (t.empty()) return std::nullopt;
  const double limit = axis == CoordinateAxis::Latitude ? 90.0 : 180.0;
  const char hemisphere = Upper(t.front());
  const char positive = axis == CoordinateAxis::Latitude ? 'N' : 'E';
  const char negative = axis == CoordinateAxis::Latitude ? 'S' : 'W';

  double value = 0;
  if (hemisphere == positive || hemisphere == negative) {
    const std::string_view rest = t.substr(1);
    const std::size_t space = rest.find(' ');
    // The first space ends the degrees, so "N40" and "N 40 5" both fail; at most three digits also
    // keep `whole` small.
    if (space == std::string_view::npos || space == 0 || space > 3) return std::nullopt;
    const std::string_view degrees = rest.substr(0, space);
    for (char c : degrees)
      if (!IsDigit(c)) return std::nullopt;
    const auto minutes = UnsignedDecimal(TrimSpaces(rest.substr(space)));
    if (!minutes || *minutes >= 60.0) return std::nullopt;
    int whole = 0;
    for (char c : degrees) whole = whole * 10 + (c - '0');
    // "w74 30" gives 74 + 30 / 60 = 74.5, then -74.5.
    value = whole + *minutes / 60.0;
    if (hemisphere == negative) value = -value;
  } else {
    std::string_view number = t;
    bool minus = false;
    if (number.front() == '+' || number.front() == '-') {
      minus = number.front() == '-';
      number.remove_prefix(1);
    }
    const auto magnitude = UnsignedDecimal(number);
    if (!magnitude) return std::nullopt;
    value = minus ? -*magnitude : *magnitude;
  }
  // "N090 0.5" passes the minutes check but makes about 90.008, which only this test refuses.
  if (!std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
  return value;
}

std::optional<GeoDegrees> LatLonPosition(std::string_view latitude, std::string_view longitude) {
  const auto lat = ParseLocationCoordinate(latitude, CoordinateAxis::Latitude);
  if (!lat) return std::nullopt;
  const auto lon = ParseLocationCoordinate(longitude, CoordinateAxis::Longitude);
  // One zero alone is kept, as a place on the equator or the zero meridian.
  if (!lon || (*lat == 0 && *lon == 0)) return std::nullopt;
  return GeoDegrees{*lat, *lon};
}

}  // namespace tolvane
