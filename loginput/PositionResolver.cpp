/*
 * Places a QSO by walking a configured list of position sources and stopping at the first that
 * yields a point. FromOption builds that list from option text, Resolve walks it, and WhyUnplaced
 * walks it again in the same order to name a cause once Resolve has come back empty. Logger32
 * coordinates are parsed here, through an exact short path with a general parser behind it, while
 * the other sources are asked through functions that take the same field values. The order and the
 * country table are the only state, and resolving changes neither.
 */
#include "loginput/PositionResolver.h"

#include <algorithm>
#include <cmath>

#include "loginput/CountryTable.h"
#include "loginput/PositionSources.h"
#include "platform/DecimalText.h"

namespace tolvane {

namespace {

// Read in both directions: FromOption looks up a name, PositionSourceName a source. A new source
// needs a row here and a case in the switches of Resolve and WhyUnplaced.
constexpr std::array<std::pair<PositionSource, std::string_view>, 5> kSourceNames{{
    {PositionSource::Logger32, "logger32"},
    {PositionSource::LatLon, "latlon"},
    {PositionSource::Grid, "grid"},
    {PositionSource::Vucc, "vucc"},
    {PositionSource::Country, "country"},
}};

// Strips spaces only and keeps the case, so " grid " matches a source name but "Grid" does not.
std::string_view Blankless(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

}  // namespace

std::string_view PositionSourceName(PositionSource source) {
  for (const auto& [s, name] : kSourceNames)
    if (s == source) return name;
  return {};
}

namespace {

// The plain decimal numbers of nearly every log ("-71.0589"): a sign, at most 15 digits, one "." among them,
// nothing else. The digits then make an exact integer and 10 to the power of the fraction digits an exact
// double, and their quotient, rounded once, is the double nearest the decimal: what from_chars gives.
// Anything else is left to ParseDecimal.
std::optional<double> PlainDecimal(std::string_view t) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
  std::uint64_t mantissa = 0;
  int digits = 0, fraction = -1;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      // Fifteen digits stay below 2^53, so the mantissa converts to double without rounding.
      // Leading zeros count towards the limit too.
      if (++digits > 15) return std::nullopt;
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return std::nullopt;
    }
  }
  // Catches an empty text, a lone sign and a lone point, which pass the loop without a digit.
  if (digits == 0) return std::nullopt;
  // "-71.0589" gives mantissa 710589 and fraction 4, so 710589 / 10^4, negated on return. Without
  // a point fraction is still -1, hence the fallback to index 0.
  const double v = static_cast<double>(mantissa) / kPowers[fraction > 0 ? fraction : 0];
  return negative ? -v : v;
}

}  // namespace

bool ParseCoordinate(std::string_view text, double limit, float& value) {
  const std::string_view trimmed = TrimBlanks(text);
  std::optional<double> v = PlainDecimal(trimmed);
  if (!v) v = ParseDecimal(trimmed, {.exponent = true});
  // The limit itself is accepted: 180 passes, 180.5 does not. On failure `value` is left
  // untouched.
  if (!v || !std::isfinite(*v) || *v == 0 || std::fabs(*v) > limit) return false;
  value = static_cast<float>(*v);
  return true;
}

std::optional<GeoPosition> Logger32Position(const QsoFieldValues& fields) {
  GeoPosition p;
  if (!ParseCoordinate(fields.Longitude, 180, p.Longitude) ||
      !ParseCoordinate(fields.Latitude, 90, p.Latitude))
    return std::nullopt;
  // A field of "71.0589" means 71.0589 west and becomes -71.0589 degrees east.
  p.Longitude = -p.Longitude;
  return p;
}

std::optional<PositionResolver> PositionResolver::FromOption(std::string_view option, std::string& problem) {
  std::vector<PositionSource> order;
  while (true) {
    const std::size_t comma = option.find(',');
    const std::string_view name = Blankless(option.substr(0, comma));
    const auto known = std::find_if(kSourceNames.begin(), kSourceNames.end(),
                                    [&](const auto& entry) { return entry.second == name; });
    if (known == kSourceNames.end()) {
      problem = name.empty() ? "a position source is missing"
                             : "unknown position source '" + std::string(name) + "'";
      return std::nullopt;
    }
    if (std::find(order.begin(), order.end(), known->first) != order.end()) {
      problem = "position source '" + std::string(name) + "' is given twice";
      return std::nullopt;
    }
    order.push_back(known->first);
    if (comma == std::string_view::npos) break;
    // After a trailing comma the option is empty but the loop runs once more, so "grid," is
    // refused as a missing source. An empty option fails the same way, so a returned order holds
    // at least one source.
    option.remove_prefix(comma + 1);
  }
  return PositionResolver(std::move(order));
}

bool PositionResolver::HasCountries() const {
  return countries_ && !countries_->Empty() &&
         std::find(order_.begin(), order_.end(), PositionSource::Country) != order_.end();
}

// Meaningful only after Resolve gave nothing: it tests mostly whether text is present, so a
// readable grid would be reported as unreadable here.
PositionResolver::Unplaced PositionResolver::WhyUnplaced(const QsoFieldValues& fields) const {
  const auto given = [](std::string_view text) { return !TrimBlanks(text).empty(); };
  // A Logger32 coordinate of 0 is no position rather than one that does not read.
  const auto givenCoordinate = [&](std::string_view text) {
    const auto v = ParseDecimal(TrimBlanks(text), {.exponent = true});
    return given(text) && !(v && *v == 0);
  };
  for (const PositionSource source : order_) {
    switch (source) {
      case PositionSource::Logger32:
        // One non-zero coordinate is enough, so a latitude whose longitude is missing counts as
        // unreadable too.
        if (givenCoordinate(fields.Latitude) || givenCoordinate(fields.Longitude))
          return Unplaced::UnreadableLogger32;
        break;
      case PositionSource::LatLon:
        if (given(fields.Lat) || given(fields.Lon)) return Unplaced::UnreadableLatLon;
        break;
      case PositionSource::Grid:
        if (given(fields.GridSquare)) return Unplaced::UnreadableGrid;
        break;
      case PositionSource::Vucc:
        if (given(fields.VuccGrids)) return Unplaced::UnreadableVucc;
        break;
      case PositionSource::Country:
        break;
    }
  }
  return Unplaced::NoPosition;
}

std::optional<ResolvedPosition> PositionResolver::Resolve(const QsoFieldValues& fields) const {
  for (const PositionSource source : order_) {
    std::optional<SourcedPosition> found;
    switch (source) {
      case PositionSource::Logger32:
        if (const auto at = Logger32Position(fields)) return ResolvedPosition{*at, source, false, {}};
        break;
      case PositionSource::LatLon:
        found = LatLonSource(fields);
        break;
      case PositionSource::Grid:
        found = GridSource(fields);
        break;
      case PositionSource::Vucc:
        found = VuccSource(fields);
        break;
      case PositionSource::Country:
        // Without a table the source is passed over and the walk goes on.
        if (countries_) found = CountrySource(fields, *countries_);
        break;
    }
    if (found) {
      // Latitude comes first, matching the member order of GeoPosition; swapping the two would
      // still compile.
      const GeoPosition at{static_cast<float>(found->At.Latitude), static_cast<float>(found->At.Longitude)};
      return ResolvedPosition{at, source, found->Approximate, std::move(found->Label)};
    }
  }
  return std::nullopt;
}

}  // namespace tolvane
