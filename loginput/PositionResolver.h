#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/FieldTable.h"

namespace tolvane {
class CountryTable;
}

// Where a QSO is on the globe: a chain of position sources, each reading some fields of the record, asked in
// the configured order until one gives a position.
namespace tolvane {

struct GeoPosition {
  float Latitude = 0;   // degrees north
  float Longitude = 0;  // degrees east
};

// The fields a position can come from.
enum class PositionSource : std::uint8_t { Logger32, LatLon, Grid, Vucc, Country };

// "logger32", "latlon", "grid", "vucc", "country": the names of the sources in the option that orders them.
std::string_view PositionSourceName(PositionSource source);

struct ResolvedPosition {
  GeoPosition At;
  PositionSource Source = PositionSource::Logger32;
  // From a square of 4 characters or fewer, a VUCC area or a country: drawn hollow.
  bool Approximate = false;
  // Empty for the Logger32 fields; else what the pointer readout adds after the call ("JO62", "country").
  std::string Label;
};

// A Logger32 coordinate field: present when, without its blanks, it is a decimal number ("." as separator,
// an optional sign and exponent) other than zero, finite and within +-limit (90 for latitudes, 180 for
// longitudes). Anything else (empty, "0", a hemisphere letter, "nan", 999) is absent.
bool ParseCoordinate(std::string_view text, double limit, float& value);

// The Logger32 source: both APP_LOGGER32_LAT and APP_LOGGER32_LNG present; the longitude counts west as
// positive there and is turned around.
std::optional<GeoPosition> Logger32Position(const QsoFieldValues& fields);

class PositionResolver {
 public:
  // The Logger32 fields alone.
  PositionResolver() = default;
  // The sources in the order given. The country source places nothing until a table is set.
  explicit PositionResolver(std::vector<PositionSource> order) : order_(std::move(order)) {}
  // The order from an option: source names separated by commas, blanks around them ignored. Nothing when a
  // name is unknown, given twice or the list is empty (`problem` says which).
  static std::optional<PositionResolver> FromOption(std::string_view option, std::string& problem);

  const std::vector<PositionSource>& Order() const { return order_; }
  void SetCountries(std::shared_ptr<const CountryTable> countries) { countries_ = std::move(countries); }
  // Whether the country source asks a table that holds entities (false without the country source).
  bool HasCountries() const;
  // The first position the sources give, with the source that gave it.
  std::optional<ResolvedPosition> Resolve(const QsoFieldValues& fields) const;
  // Why a QSO that Resolve leaves without a position has none: the first source asked whose fields hold text
  // that does not read, else none of them holds anything.
  enum class Unplaced : std::uint8_t {
    NoPosition,
    UnreadableLogger32,
    UnreadableLatLon,
    UnreadableGrid,
    UnreadableVucc
  };
  Unplaced WhyUnplaced(const QsoFieldValues& fields) const;

 private:
  std::vector<PositionSource> order_{PositionSource::Logger32};
  std::shared_ptr<const CountryTable> countries_;
};

}  // namespace tolvane
