// Feeds arbitrary field values to the position sources (LAT/LON, grid squares, VUCC, the country of a
// DXCC number or a call) and arbitrary text to the country-table reader. Whatever they hold, a position is
// finite and on the globe, and a locator that reads writes back as itself.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "loginput/CountryTable.h"
#include "loginput/Maidenhead.h"
#include "loginput/PositionSources.h"
#include "loginput/VuccGrids.h"

namespace {

void CheckOnTheGlobe(const tolvane::GeoDegrees& p) {
  if (!std::isfinite(p.Latitude) || !std::isfinite(p.Longitude) || std::fabs(p.Latitude) > 90 ||
      std::fabs(p.Longitude) > 180)
    std::abort();
}

bool SameLocatorText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const tolvane::PositionResolver resolver = [] {
    auto t = std::make_shared<tolvane::CountryTable>();
    t->Parse(
        "291\t37.60\t-91.87\tUnited States\tAA K N W =KH6ABC\r\n"
        "110\t21.12\t-157.48\tHawaii\tAH6 KH6 NH6 WH6\r\n"
        "29\t28.32\t-15.85\tCanary Islands\tEA8 EB8\r\n"
        "289\t40.75\t-73.97\tUnited Nations HQ\t=4U1UN\r\n");
    tolvane::PositionResolver r(tolvane::PositionSourceOrder(tolvane::PositionFields::StandardAndCountry));
    r.SetCountries(std::move(t));
    return r;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Fields separated by 0x01: LAT, LON, GRIDSQUARE, GRIDSQUARE_EXT, VUCC_GRIDS, DXCC, CALL.
  std::string_view fields[7];
  std::string_view rest = text;
  for (std::string_view& f : fields) {
    const std::size_t at = rest.find('\x01');
    f = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  }
  tolvane::QsoFieldValues values;
  values.Lat = fields[0];
  values.Lon = fields[1];
  values.GridSquare = fields[2];
  values.GridSquareExt = fields[3];
  values.VuccGrids = fields[4];
  values.Dxcc = fields[5];
  values.Call = fields[6];
  if (const auto p = resolver.Resolve(values)) {
    if (!std::isfinite(p->At.Latitude) || !std::isfinite(p->At.Longitude) || std::fabs(p->At.Latitude) > 90 ||
        std::fabs(p->At.Longitude) > 180)
      std::abort();
  }

  std::string_view grid = fields[2];
  while (!grid.empty() && grid.front() == ' ') grid.remove_prefix(1);
  while (!grid.empty() && grid.back() == ' ') grid.remove_suffix(1);
  if (const auto centre = tolvane::ParseMaidenhead(grid)) {
    CheckOnTheGlobe(*centre);
    const std::string again =
        tolvane::MaidenheadLocator(centre->Latitude, centre->Longitude, static_cast<int>(grid.size()));
    if (!SameLocatorText(again, grid)) std::abort();
  }
  if (const auto span = tolvane::VuccPosition(fields[4])) {
    CheckOnTheGlobe(*span);
    if (span->Longitude >= 180) std::abort();
  }

  // The whole input as a country table, then its own call looked up in it.
  tolvane::CountryTable table;
  table.Parse(text);
  if (const tolvane::CountryEntity* e = table.FindByCall(fields[6])) CheckOnTheGlobe(e->Centre);
  if (const tolvane::CountryEntity* e = table.FindByDxccField(fields[5])) CheckOnTheGlobe(e->Centre);
  return 0;
}
