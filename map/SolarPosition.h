#pragma once

#include <cstdint>
#include <optional>

// Where the sun stands: the NOAA solar calculator's equations (after Meeus, "Astronomical Algorithms"), good
// to about 0.01 degree in declination and subsolar longitude from 1950 to 2100.
namespace tolvane {

struct SunPosition {
  double declinationDegrees;
  double equationOfTimeMinutes;  // apparent minus mean solar time
  double subsolarLatitude;       // = declination
  double subsolarLongitude;      // -180 up to 180, east positive
};

// At a UTC instant in seconds since 1970-01-01T00:00:00Z.
SunPosition SunPositionAt(double unixSeconds);

// The sun's geometric altitude (no refraction) seen from a place, in degrees.
double SunAltitudeDegrees(const SunPosition& sun, double latitude, double longitude);

// The standard altitude of sunrise and sunset: the sun's centre 50' below the horizon (refraction and
// semidiameter).
constexpr double kSunriseAltitudeDegrees = -0.833;

// Sunrise and sunset at a place in one UTC day (`day`: days since 1970-01-01), in minutes after 00:00 UTC of
// that day. Each is the first such event inside the day; none when the day has no such event (polar day or
// night, or a day length that moves the event just past the day's end).
struct SunEvents {
  std::optional<double> sunriseMinutes, sunsetMinutes;
};
SunEvents SunriseSunset(double latitude, double longitude, std::int64_t day);

}  // namespace tolvane
