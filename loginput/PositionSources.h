#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "loginput/CountryTable.h"
#include "loginput/FieldTable.h"
#include "loginput/GeoDegrees.h"

namespace tolvane {

// Where a QSO's position came from; the names are those of the sources list ("logger32", "latlon",
// "grid", "vucc", "country").
enum class PositionSource { Logger32, LatLon, Grid, Vucc, Country };
std::string_view PositionSourceName(PositionSource source);

// Which fields place a QSO: the Logger32 fields alone (the default), then the standard ADIF fields,
// then the QSO's country.
enum class PositionFields { Logger32, Standard, StandardAndCountry };

// The standard ADIF fields a position can come from.
inline constexpr std::string_view kStandardPositionFieldNames[] = {
    "LAT", "LON", "GRIDSQUARE", "GRIDSQUARE_EXT", "VUCC_GRIDS", "DXCC"};

struct PositionFieldSlots {
  int Lat = 0, Lon = 0, GridSquare = 0, GridSquareExt = 0, VuccGrids = 0, Dxcc = 0;
};
PositionFieldSlots ResolvePositionFieldSlots(const FieldTable& table);

// The current record's values of those fields, blanks around them removed, and its call.
struct PositionFieldValues {
  std::string_view Lat{}, Lon{}, GridSquare{}, GridSquareExt{}, VuccGrids{}, Dxcc{}, Call{};
};
PositionFieldValues ReadPositionFieldValues(const FieldTable& table, const PositionFieldSlots& slots,
                                            std::string_view call);

struct StandardPosition {
  GeoDegrees At;
  PositionSource Source = PositionSource::LatLon;
  // Placed from a square of 4 characters or fewer, a VUCC area or a country: drawn hollow.
  bool Approximate = false;
  // What the pointer readout shows after the call: the locator or VUCC squares as written, "country" or
  // "LAT/LON".
  std::string Label;
};

// The first position that LAT/LON, GRIDSQUARE (with GRIDSQUARE_EXT), VUCC_GRIDS and, with `countries`,
// the DXCC entity (from DXCC, else from the call) give. A field that does not read gives nothing and the
// next one is tried.
std::optional<StandardPosition> ResolveStandardPosition(const PositionFieldValues& fields,
                                                        const CountryTable* countries);

}  // namespace tolvane
