/*
 * Turns the choice of position fields into an ordered list of sources and a resolver built on it,
 * and supplies functions that each try to place a QSO from one kind of field. The choice sets the
 * order of the sources, whether the country table is loaded and which standard fields count as
 * missing. Each source function gives a position with a label and a mark for approximate ones, or
 * nothing when it cannot place the QSO.
 */
#include "loginput/PositionSources.h"

#include <cctype>

#include "loginput/LocationFormat.h"
#include "loginput/Maidenhead.h"
#include "loginput/VuccGrids.h"

namespace tolvane {

std::string_view PositionFieldsName(PositionFields fields) {
  switch (fields) {
    case PositionFields::Logger32:
      return "logger32";
    case PositionFields::Standard:
      return "standard";
    case PositionFields::StandardAndCountry:
      return "country";
  }
  return "logger32";
}

std::optional<PositionFields> ParsePositionFieldsName(std::string_view name) {
  // In any letter case, as the filters' words: "Standard" in a settings file is no other choice.
  const auto same = [name](std::string_view word) {
    // Only the letters of `name` are lowered, so the words from PositionFieldsName must stay in
    // lower case or they would never match.
    if (name.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != word[i]) return false;
    return true;
  };
  for (PositionFields f :
       {PositionFields::Logger32, PositionFields::Standard, PositionFields::StandardAndCountry})
    if (same(PositionFieldsName(f))) return f;
  return std::nullopt;
}

PositionFields PositionFieldsFromName(std::string_view name) {
  // Blanks are removed here and not in ParsePositionFieldsName: " country " is read here but gives
  // nothing there.
  return ParsePositionFieldsName(TrimBlanks(name)).value_or(PositionFields::Logger32);
}

std::vector<PositionSource> PositionSourceOrder(PositionFields fields) {
  using S = PositionSource;
  switch (fields) {
    case PositionFields::Logger32:
      break;
    case PositionFields::Standard:
      return {S::Logger32, S::LatLon, S::Grid, S::Vucc};
    case PositionFields::StandardAndCountry:
      return {S::Logger32, S::LatLon, S::Grid, S::Vucc, S::Country};
  }
  return {S::Logger32};
}

PositionResolver MakePositionResolver(PositionFields fields, const std::filesystem::path& programDir) {
  PositionResolver resolver(PositionSourceOrder(fields));
  if (fields == PositionFields::StandardAndCountry) {
    auto table = std::make_shared<CountryTable>();
    table->Load(programDir / kCountryFileName);
    resolver.SetCountries(std::move(table));
  }
  return resolver;
}

PositionResolver MakeCountryResolver(const std::filesystem::path& programDir) {
  PositionResolver resolver({PositionSource::Country});
  auto table = std::make_shared<CountryTable>();
  table->Load(programDir / kCountryFileName);
  resolver.SetCountries(std::move(table));
  return resolver;
}

std::vector<std::string_view> MissingPositionFields(const FieldTable& table, PositionFields fields) {
  std::vector<std::string_view> missing;
  if (fields == PositionFields::Logger32) return missing;
  for (std::string_view name : kStandardPositionFieldNames) {
    if (name == "DXCC" && fields != PositionFields::StandardAndCountry) continue;
    // Index 0 means that the field list does not have the name.
    if (table.FindFieldIndex(name) == 0) missing.push_back(name);
  }
  return missing;
}

namespace {

std::string UpperText(std::string_view text) {
  std::string out(text);
  // Only a to z are changed, whatever the locale; digits and commas stay as they are.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::optional<SourcedPosition> LatLonSource(const QsoFieldValues& fields) {
  // Only a pair with both fields empty is passed over here; one field alone still goes to
  // LatLonPosition, which decides.
  if (fields.Lat.empty() && fields.Lon.empty()) return std::nullopt;
  const auto at = LatLonPosition(fields.Lat, fields.Lon);
  if (!at) return std::nullopt;
  return SourcedPosition{*at, false, "LAT/LON"};
}

std::optional<SourcedPosition> GridSource(const QsoFieldValues& fields) {
  if (fields.GridSquare.empty()) return std::nullopt;
  const auto grid = GridSquarePosition(fields.GridSquare, fields.GridSquareExt);
  if (!grid) return std::nullopt;
  // The label is built again from the centre and the character count, so it does not depend on the
  // letter case of the field. FN20 has 4 characters and is approximate, FN20xr has 6 and is not.
  return SourcedPosition{grid->Centre, grid->Characters <= 4,
                         MaidenheadLocator(grid->Centre.Latitude, grid->Centre.Longitude, grid->Characters)};
}

std::optional<SourcedPosition> VuccSource(const QsoFieldValues& fields) {
  if (fields.VuccGrids.empty()) return std::nullopt;
  const auto at = VuccPosition(fields.VuccGrids);
  if (!at) return std::nullopt;
  return SourcedPosition{*at, true, UpperText(fields.VuccGrids)};
}

std::optional<SourcedPosition> CountrySource(const QsoFieldValues& fields, const CountryTable& countries) {
  const CountryEntity* entity = countries.FindByDxccField(fields.Dxcc);
  if (entity == nullptr) entity = countries.FindByCall(fields.Call);
  if (entity == nullptr) return std::nullopt;
  return SourcedPosition{entity->Centre, true, "country"};
}

}  // namespace tolvane
