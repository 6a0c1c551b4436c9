#include "map/SolarPosition.h"

#include <cmath>
#include <numbers>

namespace tolvane {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

double Wrap360(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}

double Wrap180(double degrees) {
  const double r = Wrap360(degrees + 180.0);
  return r - 180.0;
}

// Declination (degrees) and equation of time (minutes) at Julian centuries T from J2000.0; UT stands in for
// TT (the difference moves the sun by less than 0.001 degree).
void SolarCoordinates(double t, double& declination, double& equationOfTime) {
  const double l0 = Wrap360(280.46646 + t * (36000.76983 + t * 0.0003032));
  const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double mr = m * kDeg;
  const double centre = std::sin(mr) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                        std::sin(2 * mr) * (0.019993 - 0.000101 * t) + std::sin(3 * mr) * 0.000289;
  const double trueLongitude = l0 + centre;
  const double omega = (125.04 - 1934.136 * t) * kDeg;
  const double apparentLongitude = trueLongitude - 0.00569 - 0.00478 * std::sin(omega);
  const double meanObliquity =
      23.0 + (26.0 + (21.448 - t * (46.8150 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double obliquity = (meanObliquity + 0.00256 * std::cos(omega)) * kDeg;
  declination = std::asin(std::sin(obliquity) * std::sin(apparentLongitude * kDeg)) / kDeg;

  const double y = std::pow(std::tan(obliquity / 2), 2);
  const double l0r = l0 * kDeg;
  const double eq = y * std::sin(2 * l0r) - 2 * e * std::sin(mr) +
                    4 * e * y * std::sin(mr) * std::cos(2 * l0r) - 0.5 * y * y * std::sin(4 * l0r) -
                    1.25 * e * e * std::sin(2 * mr);
  equationOfTime = 4.0 * eq / kDeg;
}

double JulianCenturies(double unixSeconds) {
  const double julianDay = unixSeconds / 86400.0 + 2440587.5;
  return (julianDay - 2451545.0) / 36525.0;
}

}  // namespace

SunPosition SunPositionAt(double unixSeconds) {
  double declination = 0, equationOfTime = 0;
  SolarCoordinates(JulianCenturies(unixSeconds), declination, equationOfTime);
  double dayMinutes = std::fmod(unixSeconds / 60.0, 1440.0);
  if (dayMinutes < 0) dayMinutes += 1440.0;
  // The sun culminates where apparent solar time is noon.
  const double longitude = Wrap180((720.0 - dayMinutes - equationOfTime) / 4.0);
  return {declination, equationOfTime, declination, longitude};
}

double SunAltitudeDegrees(const SunPosition& sun, double latitude, double longitude) {
  const double phi = latitude * kDeg, delta = sun.declinationDegrees * kDeg;
  const double h = (longitude - sun.subsolarLongitude) * kDeg;
  double s = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(h);
  if (s > 1) s = 1;
  if (s < -1) s = -1;
  return std::asin(s) / kDeg;
}

namespace {

// The rising (or setting) that belongs to the solar noon of day `day` + `offset`, in minutes after 00:00
// UTC of `day`; none when the sun does not reach the horizon on that solar day. Three rounds refine the
// sun's coordinates to the moment of the event itself.
std::optional<double> SunEvent(double latitude, double longitude, std::int64_t day, int offset, bool rising) {
  const double dayStart = static_cast<double>(day) * 86400.0;
  double minutes = 1440.0 * offset + 720.0 - 4.0 * longitude;
  for (int round = 0; round < 3; ++round) {
    double declination = 0, equationOfTime = 0;
    SolarCoordinates(JulianCenturies(dayStart + minutes * 60.0), declination, equationOfTime);
    const double phi = latitude * kDeg, delta = declination * kDeg;
    const double cosH = (std::sin(kSunriseAltitudeDegrees * kDeg) - std::sin(phi) * std::sin(delta)) /
                        (std::cos(phi) * std::cos(delta));
    if (!(cosH >= -1.0 && cosH <= 1.0)) return std::nullopt;
    const double hourAngle = std::acos(cosH) / kDeg;
    minutes =
        1440.0 * offset + 720.0 - 4.0 * (longitude + (rising ? hourAngle : -hourAngle)) - equationOfTime;
  }
  return minutes;
}

std::optional<double> FirstEventOfDay(double latitude, double longitude, std::int64_t day, bool rising) {
  std::optional<double> first;
  for (int offset = -1; offset <= 1; ++offset) {
    const auto t = SunEvent(latitude, longitude, day, offset, rising);
    if (t && *t >= 0 && *t < 1440.0 && (!first || *t < *first)) first = t;
  }
  return first;
}

}  // namespace

SunEvents SunriseSunset(double latitude, double longitude, std::int64_t day) {
  return {FirstEventOfDay(latitude, longitude, day, true), FirstEventOfDay(latitude, longitude, day, false)};
}

}  // namespace tolvane
