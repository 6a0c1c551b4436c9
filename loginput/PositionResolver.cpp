#include "loginput/PositionResolver.h"

#include <algorithm>
#include <cmath>

#include "loginput/CountryTable.h"
#include "loginput/PositionSources.h"
#include "platform/DecimalText.h"

namespace tolvane {

namespace {

constexpr std::array<std::pair<PositionSource, std::string_view>, 5> kSourceNames{{
    {PositionSource::Logger32, "logger32"},
    {PositionSource::LatLon, "latlon"},
    {PositionSource::Grid, "grid"},
    {PositionSource::Vucc, "vucc"},
    {PositionSource::Country, "country"},
}};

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

bool ParseCoordinate(std::string_view text, double limit, float& value) {
  const auto v = ParseDecimal(TrimBlanks(text), {.exponent = true});
  if (!v || !std::isfinite(*v) || *v == 0 || std::fabs(*v) > limit) return false;
  value = static_cast<float>(*v);
  return true;
}

std::optional<GeoPosition> Logger32Position(const QsoFieldValues& fields) {
  GeoPosition p;
  if (!ParseCoordinate(fields.Longitude, 180, p.Longitude) ||
      !ParseCoordinate(fields.Latitude, 90, p.Latitude))
    return std::nullopt;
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
    option.remove_prefix(comma + 1);
  }
  return PositionResolver(std::move(order));
}

bool PositionResolver::HasCountries() const {
  return countries_ && !countries_->Empty() &&
         std::find(order_.begin(), order_.end(), PositionSource::Country) != order_.end();
}

bool PositionResolver::ReadsStandardFields() const {
  return std::any_of(order_.begin(), order_.end(),
                     [](PositionSource s) { return s != PositionSource::Logger32; });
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
        if (countries_) found = CountrySource(fields, *countries_);
        break;
    }
    if (found) {
      const GeoPosition at{static_cast<float>(found->At.Latitude), static_cast<float>(found->At.Longitude)};
      return ResolvedPosition{at, source, found->Approximate, std::move(found->Label)};
    }
  }
  return std::nullopt;
}

}  // namespace tolvane
