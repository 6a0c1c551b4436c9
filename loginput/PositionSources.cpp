#include "loginput/PositionSources.h"

#include "loginput/LocationFormat.h"
#include "loginput/Maidenhead.h"
#include "loginput/VuccGrids.h"

namespace tolvane {

std::string_view PositionSourceName(PositionSource source) {
  switch (source) {
    case PositionSource::Logger32:
      return "logger32";
    case PositionSource::LatLon:
      return "latlon";
    case PositionSource::Grid:
      return "grid";
    case PositionSource::Vucc:
      return "vucc";
    case PositionSource::Country:
      return "country";
  }
  return "logger32";
}

PositionFieldSlots ResolvePositionFieldSlots(const FieldTable& table) {
  PositionFieldSlots s;
  s.Lat = table.FindFieldIndex("LAT");
  s.Lon = table.FindFieldIndex("LON");
  s.GridSquare = table.FindFieldIndex("GRIDSQUARE");
  s.GridSquareExt = table.FindFieldIndex("GRIDSQUARE_EXT");
  s.VuccGrids = table.FindFieldIndex("VUCC_GRIDS");
  s.Dxcc = table.FindFieldIndex("DXCC");
  return s;
}

PositionFieldValues ReadPositionFieldValues(const FieldTable& table, const PositionFieldSlots& slots,
                                            std::string_view call) {
  auto v = [&table](int index) { return TrimBlanks(table.FieldValue(index)); };
  return {v(slots.Lat),  v(slots.Lon), v(slots.GridSquare), v(slots.GridSquareExt), v(slots.VuccGrids),
          v(slots.Dxcc), call};
}

namespace {

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::optional<StandardPosition> ResolveStandardPosition(const PositionFieldValues& fields,
                                                        const CountryTable* countries) {
  if (!fields.Lat.empty() || !fields.Lon.empty()) {
    if (const auto at = LatLonPosition(fields.Lat, fields.Lon))
      return StandardPosition{*at, PositionSource::LatLon, false, "LAT/LON"};
  }
  if (!fields.GridSquare.empty()) {
    if (const auto grid = GridSquarePosition(fields.GridSquare, fields.GridSquareExt)) {
      // The locator as the program writes it ("FN20xr"), whatever case the log used.
      std::string label = MaidenheadLocator(grid->Centre.Latitude, grid->Centre.Longitude, grid->Characters);
      return StandardPosition{grid->Centre, PositionSource::Grid, grid->Characters <= 4, std::move(label)};
    }
  }
  if (!fields.VuccGrids.empty()) {
    if (const auto at = VuccPosition(fields.VuccGrids))
      return StandardPosition{*at, PositionSource::Vucc, true, UpperText(fields.VuccGrids)};
  }
  if (countries != nullptr) {
    const CountryEntity* entity = countries->FindByDxccField(fields.Dxcc);
    if (entity == nullptr) entity = countries->FindByCall(fields.Call);
    if (entity != nullptr) return StandardPosition{entity->Centre, PositionSource::Country, true, "country"};
  }
  return std::nullopt;
}

}  // namespace tolvane
