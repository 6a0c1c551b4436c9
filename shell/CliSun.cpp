/*
 * Prints the point under the sun for one instant and, when a home is given, that UTC day's sunrise
 * and sunset. Arguments are first gathered as text, then parsed into seconds since 1970 and an
 * optional position. Output starts only after both have passed, so a usage error leaves `out`
 * untouched.
 */
#include "shell/CliSun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <variant>

#include "map/SolarPosition.h"
#include "map/UtcTime.h"
#include "shell/CliSupport.h"

namespace tolvane {

namespace {

constexpr const char* kUsage =
    "usage: tolvane-cli sun [--time ISO8601] [--home LAT,LON]\n"
    "\n"
    "Prints the point where the sun stands overhead, as LAT LON in degrees (north and east positive, 4\n"
    "decimals), and with a home two more lines, \"sunrise HH:MM\" and \"sunset HH:MM\": the first sunrise "
    "and\n"
    "sunset at home in the UTC day of the time, in UTC, or \"none\" in a polar day or night.\n"
    "\n"
    "  --time ISO8601   the instant, in UTC: YYYY-MM-DDTHH:MM[:SS]Z (default: now)\n"
    "  --home LAT,LON   the home station in decimal degrees, \".\" as the decimal point\n"
    "  --help           show this text\n";

// Minutes count from the start of the UTC day: 389.6 rounds to 390 and prints 06:30. 1439.7 would
// round to 1440, or 24:00, so the cap turns it into 23:59.
std::string ClockTime(const std::optional<double>& minutes) {
  if (!minutes) return "none";
  // To the nearest minute; an event in the day's last half minute stays in the day.
  const int m = std::min(1439, static_cast<int>(std::lround(*minutes)));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", m / 60, m % 60);
  return text;
}

}  // namespace

int RunSunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const std::filesystem::path& /*programDir*/) {
  std::optional<std::string> time, home;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Acts as soon as it is reached, so a faulty argument standing before it is reported instead
    // of the help.
    if (a == "--help") {
      out << kUsage;
      return 0;
    }
    // Both options share one path: `slot` points at the text to fill and is null for an unknown
    // argument. TakeOptionValue moves `i` onto the value, and the loop's own step then goes past
    // it.
    std::optional<std::string>* slot = a == "--time" ? &time : a == "--home" ? &home : nullptr;
    if (!slot) return CliUsageError(err, "sun", kUsage, "unknown argument '" + a + "'");
    if (const auto problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused))
      return CliUsageError(err, "sun", kUsage, *problem);
  }
  double seconds = 0;
  if (time) {
    const auto parsed = ParseUtcTime(*time);
    // The parser returns either a problem text or the seconds, so the string is tested for before
    // the number is taken.
    if (const auto* problem = std::get_if<std::string>(&parsed))
      return CliUsageError(err, "sun", kUsage, "--time '" + *time + "': " + *problem);
    seconds = std::get<double>(parsed);
  } else {
    seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  std::optional<LatLon> homePoint;
  if (home) {
    homePoint = ParseLatLon(*home);
    if (!homePoint)
      return CliUsageError(err, "sun", kUsage,
                           "--home takes LAT,LON in degrees (-90..90, -180..180), not '" + *home + "'");
  }

  const SunPosition sun = SunPositionAt(seconds);
  out << Fixed4(sun.subsolarLatitude) << " " << Fixed4(sun.subsolarLongitude) << "\n";
  if (homePoint) {
    // Days are numbered from 1970-01-01: 129600 s is 1.5 days, hence day 1. floor keeps earlier
    // instants right too: -1 s belongs to day -1, where a plain cast would give 0.
    const auto day = static_cast<std::int64_t>(std::floor(seconds / 86400.0));
    const SunEvents events = SunriseSunset(homePoint->lat, homePoint->lon, day);
    out << "sunrise " << ClockTime(events.sunriseMinutes) << "\n";
    out << "sunset " << ClockTime(events.sunsetMinutes) << "\n";
  }
  return 0;
}

}  // namespace tolvane
