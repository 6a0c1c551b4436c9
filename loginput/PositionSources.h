#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/CountryTable.h"
#include "loginput/FieldTable.h"
#include "loginput/GeoDegrees.h"
#include "loginput/PositionResolver.h"

namespace tolvane {

// Which fields place a QSO: the Logger32 fields alone (the default), then the standard ADIF fields,
// then the QSO's country. An option of each map and of the Google export.
enum class PositionFields { Logger32, Standard, StandardAndCountry };

// The settings value of an option ("logger32", "standard", "country"); Logger32 for any other text.
std::string_view PositionFieldsName(PositionFields fields);
PositionFields PositionFieldsFromName(std::string_view name);
std::optional<PositionFields> ParsePositionFieldsName(std::string_view name);

// The sources in the order an option asks them.
std::vector<PositionSource> PositionSourceOrder(PositionFields fields);

// The resolver of an option; with the country the table is read from the program folder (an unreadable
// table places no QSO by its country).
PositionResolver MakePositionResolver(PositionFields fields, const std::filesystem::path& programDir);

// The country source alone, with the table of the program folder: what the calls would place.
PositionResolver MakeCountryResolver(const std::filesystem::path& programDir);

// The standard fields the options read, in the order they are added to a new field list.
inline constexpr std::string_view kStandardPositionFieldNames[] = {
    "LAT", "LON", "GRIDSQUARE", "GRIDSQUARE_EXT", "VUCC_GRIDS", "DXCC"};
// The fields of `fields` that the field list lacks, in that order (the DXCC field only with the country).
std::vector<std::string_view> MissingPositionFields(const FieldTable& table, PositionFields fields);

struct SourcedPosition {
  GeoDegrees At;
  // Placed from a square of 4 characters or fewer, a VUCC area or a country: drawn hollow.
  bool Approximate = false;
  // What the pointer readout shows after the call: the locator or VUCC squares, "country" or "LAT/LON".
  std::string Label;
};

// One function per source. A field that does not read gives nothing.
// LAT and LON (see LatLonPosition).
std::optional<SourcedPosition> LatLonSource(const QsoFieldValues& fields);
// GRIDSQUARE with GRIDSQUARE_EXT; the label is the locator as the program writes it ("FN20xr").
std::optional<SourcedPosition> GridSource(const QsoFieldValues& fields);
// VUCC_GRIDS, the label the squares in capitals.
std::optional<SourcedPosition> VuccSource(const QsoFieldValues& fields);
// The centre of the DXCC entity of the DXCC field or, when that names none, of the call.
std::optional<SourcedPosition> CountrySource(const QsoFieldValues& fields, const CountryTable& countries);

}  // namespace tolvane
