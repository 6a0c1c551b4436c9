#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/DateChoice.h"
#include "loginput/QsoTime.h"

// Pieces the tolvane-cli commands share: usage errors, "--name VALUE" options and the numbers they take.
namespace tolvane {

// Prints "tolvane-cli COMMAND: PROBLEM", `gap` and the command's usage text; returns the usage exit status 2.
int CliUsageError(std::ostream& err, const char* command, const char* usage, const std::string& problem,
                  const char* gap = "\n");

enum class RepeatedOption { LastWins, Refused };

// Takes the value that follows the option args[i] into `value` and steps i over it. Returns the usage problem
// when there is no value, an empty one, or when the option was given before and `repeated` refuses that.
std::optional<std::string> TakeOptionValue(const std::vector<std::string>& args, std::size_t& i,
                                           std::optional<std::string>& value, RepeatedOption repeated);

// A decimal number without exponent, an optional leading "+", "." whatever the locale; nothing when the
// text is anything else or not finite.
std::optional<double> ParseFixedNumber(std::string_view text);

// At least 4 decimals, "." whatever the locale, and no "-0.0000".
std::string Fixed4(double v);
// A bearing in degrees with 4 decimals, 0.0000 up to 359.9999: a hair short of north prints as north.
std::string Bearing4(double degrees);
// The line that says --page or --orientation (whichever was given) does nothing for `output`, which is no PDF
// (or no picture at all, when empty).
std::string PageIgnoredText(const std::optional<std::string>& page,
                            const std::optional<std::string>& orientation, const std::string& output);

// A call as a list file writes it, text[begin, end): each of `separators` in it (the file's column
// separator) and a line end become "?", so that the call cannot split its line or its columns.
void MendCallColumn(std::string& text, std::size_t begin, std::size_t end, std::string_view separators);

// A map position, worked out in single precision, with the decimals such a number holds, at most 4: two or
// three for thousands of kilometres, where the next single-precision number lies a metre or more away.
std::string HeldDecimals(double v);

// The operating-aid switches of plot and basemap: --grayline ISO8601 (a UTC time), --rings, --grid.
struct CliAidSwitches {
  std::optional<std::string> grayline;
  bool rings = false, grid = false;
  // Takes args[i] when it is one of the switches (its value too); returns whether it was, or the usage
  // problem in `problem`.
  bool Take(const std::vector<std::string>& args, std::size_t& i, std::optional<std::string>& problem);
  // The gray line's instant, or the usage problem; nothing without --grayline.
  std::optional<std::string> Check(std::optional<double>& instant) const;
};
inline constexpr const char* kCliAidsUsage =
    "  --grayline ISO8601             draw the gray line (night shade, twilight band and terminator) for\n"
    "                                 that UTC time, YYYY-MM-DDTHH:MM[:SS]Z\n"
    "  --rings                        draw distance rings around home (azimuthal map only; every 2,500 km,\n"
    "                                 or 1,000 miles when Miles of [Globals] is on)\n"
    "  --grid                         draw the Maidenhead fields and, where they are 12 pixels wide, "
    "squares\n";

// The date filter's switches of plot and awards: --from, --to (YYYY-MM-DD[THH:MMZ], UTC) and --hours HH-HH.
struct CliDateSwitches {
  std::optional<std::string> from, to, hours;
  bool Take(const std::vector<std::string>& args, std::size_t& i, std::optional<std::string>& problem);
  // The filter they give, or the usage problem.
  std::optional<std::string> Check(DateTimeFilter& filter) const;
  bool Given() const { return from || to || hours; }
  // Puts them in the place of the date choice of the settings when any is given; otherwise says on `err`
  // when the settings' choice does not read (every date is then taken).
  void ApplyTo(DateChoice& choice, const char* command, std::ostream& err) const;
};
inline constexpr const char* kCliDatesUsage =
    "  --from YYYY-MM-DD[THH:MMZ]     only QSOs from that UTC day (its start) or minute on; QSOs whose\n"
    "                                 QSO_DATE does not read are left out by any date switch\n"
    "  --to YYYY-MM-DD[THH:MMZ]       only QSOs up to the end of that UTC day, or that minute\n"
    "  --hours HH-HH                  only QSOs of those UTC hours of the day (\"00-06\"; \"22-02\" runs\n"
    "                                 past midnight)\n";

struct LatLon {
  double lat, lon;
};

// LAT,LON in decimal degrees within -90..90 and -180..180.
std::optional<LatLon> ParseLatLon(const std::string& text);

// The inputs of a command, which no output may replace.
struct CliInputs {
  std::optional<std::string> log;
  std::string settings;  // the settings file read (the named one, or Tolvane.ini of the program folder)
  std::filesystem::path programDir;
};
// Why `output` may not be written: it is the log, the settings file or a file of the program folder; nothing
// when it may.
std::optional<std::string> OutputReplacesInput(const std::string& output, const CliInputs& inputs);

// Prints "tolvane-cli COMMAND: refusing to write "PATH": REASON" when `output` would replace an input, and
// returns true then.
bool RefuseOutputOverInput(std::ostream& err, const char* command, const std::string& output,
                           const CliInputs& inputs);

}  // namespace tolvane
