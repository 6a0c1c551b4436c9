/*
 * Gives the tolvane-cli commands their shared ways to read option values, format numbers and
 * protect input files. The Take methods run inside a command's argument loop and move its index
 * onto the value they use; Check later validates the stored texts. Functions that return an
 * optional string mostly return a problem, so an empty result means success, and the caller prints
 * it. Numbers are written with std::to_chars, which keeps the locale out of the output.
 */
#include "shell/CliSupport.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <system_error>
#include <variant>

#include "map/UtcTime.h"
#include "platform/DecimalText.h"

namespace tolvane {

// The return value is the usage exit status, so a command can print the problem and end in one
// return statement.
int CliUsageError(std::ostream& err, const char* command, const char* usage, const std::string& problem,
                  const char* gap) {
  err << "tolvane-cli " << command << ": " << problem << gap << usage;
  return 2;
}

// On success `i` rests on the value; on failure neither `i` nor `value` has changed. A value may
// begin with a dash, which lets --home take "-33.9,151.2".
std::optional<std::string> TakeOptionValue(const std::vector<std::string>& args, std::size_t& i,
                                           std::optional<std::string>& value, RepeatedOption repeated) {
  const std::string& option = args[i];
  if (i + 1 >= args.size()) return option + " needs a value";
  if (value && repeated == RepeatedOption::Refused) return option + " is given twice";
  if (args[i + 1].empty()) return option + " needs a value, not an empty one";
  value = args[++i];
  return std::nullopt;
}

std::optional<double> ParseFixedNumber(std::string_view text) {
  return ParseDecimal(text, {});
}

// The result says whether the argument belongs to these switches, not whether it was valid; that
// is in `problem`. Here --grayline requires a value, unlike the bare switch that replay reads
// itself.
bool CliAidSwitches::Take(const std::vector<std::string>& args, std::size_t& i,
                          std::optional<std::string>& problem) {
  const std::string& a = args[i];
  if (a == "--rings") {
    rings = true;
    return true;
  }
  if (a == "--grid") {
    grid = true;
    return true;
  }
  if (a != "--grayline") return false;
  problem = TakeOptionValue(args, i, grayline, RepeatedOption::Refused);
  return true;
}

bool CliDateSwitches::Take(const std::vector<std::string>& args, std::size_t& i,
                           std::optional<std::string>& problem) {
  const std::string& a = args[i];
  std::optional<std::string>* slot = a == "--from"    ? &from
                                     : a == "--to"    ? &to
                                     : a == "--hours" ? &hours
                                                      : nullptr;
  if (!slot) return false;
  problem = TakeOptionValue(args, i, *slot, RepeatedOption::Refused);
  return true;
}

// On a problem `filter` may be partly filled, so it is to be used only when nothing is returned.
std::optional<std::string> CliDateSwitches::Check(DateTimeFilter& filter) const {
  filter = {};
  std::string problem;
  if (from && !(filter.from = ParseFilterInstant(*from, false, problem))) return "--from " + problem;
  if (to && !(filter.to = ParseFilterInstant(*to, true, problem))) return "--to " + problem;
  // Equal bounds are refused as well, so an accepted pair spans some time.
  if (filter.from && filter.to && *filter.to <= *filter.from) return "--to comes before --from";
  if (hours && !ParseHourRange(*hours, filter, problem)) return "--hours " + problem;
  return std::nullopt;
}

void CliDateSwitches::ApplyTo(DateChoice& choice, const char* command, std::ostream& err) const {
  if (Given()) {
    // The switches replace the whole choice: with --from alone, the settings' end and hours are
    // dropped, not combined with it.
    choice = {"", from.value_or(""), to.value_or(""), hours.value_or("")};
    return;
  }
  DateTimeFilter unused;
  if (const auto problem = DateFilterOf(choice, UtcNow(), unused))
    err << "tolvane-cli " << command << ": the date filter of the settings does not read (" << *problem
        << "); every date is taken\n";
}

// Nothing is returned both for a missing switch and for a readable time; `instant` tells them
// apart.
std::optional<std::string> CliAidSwitches::Check(std::optional<double>& instant) const {
  instant.reset();
  if (!grayline) return std::nullopt;
  const auto parsed = ParseUtcTime(*grayline);
  if (const auto* problem = std::get_if<std::string>(&parsed))
    return "--grayline '" + *grayline + "': " + *problem;
  instant = std::get<double>(parsed);
  return std::nullopt;
}

std::string Fixed4(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
  std::string text(buffer, r.ptr);
  // A small negative such as -0.00001 rounds to "-0.0000"; the sign is dropped.
  if (text == "-0.0000") text = "0.0000";
  return text;
}

// Call it only when at least one option was given, since the last branch names --orientation
// without checking.
std::string PageIgnoredText(const std::optional<std::string>& page,
                            const std::optional<std::string>& orientation, const std::string& output) {
  const std::string given = page && orientation ? "--page and --orientation"
                            : page              ? "--page"
                                                : "--orientation";
  const std::string what =
      output.empty() ? "without a picture" : "for \"" + output + "\", which is not a PDF";
  return given + " ignored " + what + "\n";
}

// Each character is replaced by exactly one, so later columns and offsets stay put: with "|" as
// separator, "A|B" becomes "A?B". `end` is exclusive.
void MendCallColumn(std::string& text, std::size_t begin, std::size_t end, std::string_view separators) {
  for (std::size_t i = begin; i < end && i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n' || separators.find(text[i]) != std::string_view::npos)
      text[i] = '?';
}

std::string HeldDecimals(double v) {
  const float magnitude = std::fabs(static_cast<float>(v));
  // The step is the gap to the next float, and decimals finer than it are dropped. At 1500 it is
  // about 0.00012, which leaves three decimals; at 20000 about 0.002, which leaves two.
  const double step = static_cast<double>(std::nextafter(magnitude, HUGE_VALF)) - magnitude;
  int decimals = 4;
  for (double unit = 1e-4; decimals > 0 && step > unit; unit *= 10) --decimals;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  std::string text(buffer, r.ptr);
  // Text made only of minus, zeros and point is a negative zero, whatever its number of decimals.
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return text;
}

std::string Bearing4(double degrees) {
  const std::string text = Fixed4(degrees);
  // Compared after rounding, because 359.99996 also becomes "360.0000".
  return text == "360.0000" ? "0.0000" : text;
}

// The limits themselves are valid. ParseHomeOption tries this first and a locator next, so an
// empty result is not yet an error there.
std::optional<LatLon> ParseLatLon(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto lat = ParseFixedNumber(std::string_view(text).substr(0, comma));
  const auto lon = ParseFixedNumber(std::string_view(text).substr(comma + 1));
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
  return LatLon{*lat, *lon};
}

std::optional<std::string> OutputReplacesInput(const std::string& output, const CliInputs& inputs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A file that does not exist yet replaces nothing, so a new name is accepted even in the program
  // folder.
  if (!fs::exists(output, ec)) return std::nullopt;
  const auto same = [&](const std::string& input) {
    std::error_code e;
    // equivalent compares the files themselves, so another spelling of the path or a link is
    // recognised. An error counts as not the same.
    return !input.empty() && fs::equivalent(output, input, e);
  };
  if (inputs.log && same(*inputs.log)) return "it is the log file";
  if (same(inputs.settings)) return "it is the settings file";
  // Made absolute first, because a bare "out.mp4" has an empty parent path. Only the direct parent
  // is compared, so subfolders of the program folder are not refused.
  const fs::path folder = fs::weakly_canonical(fs::absolute(output, ec), ec).parent_path();
  std::error_code e;
  if (!inputs.programDir.empty() && fs::equivalent(folder, inputs.programDir, e))
    return "it is a file of the program folder";
  return std::nullopt;
}

bool RefuseOutputOverInput(std::ostream& err, const char* command, const std::string& output,
                           const CliInputs& inputs) {
  const auto reason = OutputReplacesInput(output, inputs);
  if (!reason) return false;
  err << "tolvane-cli " << command << ": refusing to write \"" << output << "\": " << *reason << "\n";
  return true;
}

}  // namespace tolvane
