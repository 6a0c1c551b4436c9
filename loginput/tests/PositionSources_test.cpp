/*
 * Runs a table of records through two resolvers, one with the standard position sources and one
 * that may also fall back on the country of the call or DXCC number. Each case fixes which source
 * must win, and then the position, the label and whether the position counts as approximate. The
 * country table is read from data/Countries.txt under TOLVANE_SOURCE_DIR, or under the working
 * directory when that variable is unset, and the test stops at once if it comes out empty.
 */
#include "loginput/PositionSources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace tolvane {
namespace {

// The shipped country table, so that the calls below are looked up as the program looks them up.
const CountryTable& ShippedCountries() {
  // Loaded on the first call and kept until the program ends, so references and pointers to the
  // table stay valid for as long as a resolver uses them.
  static const CountryTable table = [] {
    CountryTable t;
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    t.Load(std::string(source ? source : ".") + "/data/Countries.txt");
    return t;
  }();
  return table;
}

TEST(PositionResolver, PlacesEachKindOfRecordFromTheFirstSourceThatReads) {
  const CountryTable& countries = ShippedCountries();
  ASSERT_FALSE(countries.Empty()) << "data/Countries.txt not found; TOLVANE_SOURCE_DIR names the repository";

  struct Case {
    const char* name;
    QsoFieldValues fields;
    bool withCountry;
    // nullopt means that no source may answer; the numbers, flag and label after it are then not
    // compared.
    std::optional<PositionSource> source;
    double latitude, longitude;
    // True in the cases for 4-character squares, VUCC lists and countries; false for LAT/LON and
    // for squares of 6 or more characters.
    bool approximate;
    // The label for a square has its letters in set case, so "fn20xr" is reported as "FN20xr", and
    // a refused extension is left off it.
    const char* label;
  };
  using S = PositionSource;
  // Positions are kept in float: 1e-5 degrees is about a metre.
  const double tolerance = 1e-5;
  // The expected point of a square is its centre. FN20: F is 5, so the longitude starts at -180 +
  // 5 * 20 + 2 * 2 = -76 and, 2 degrees wide, centres on -75; N is 13, so the latitude starts at
  // -90 + 13 * 10 + 0 = 40 and centres on 40.5. A source whose text can't be read, like LAT with
  // 61 minutes, is passed over for the next one. DXCC 291 outranks the call DL1ABC, but the
  // unknown 9999 leaves the call to decide.
  const Case cases[] = {
      {"location format",
       {.Lat = "N040 51.500", .Lon = "W074 00.000"},
       false,
       S::LatLon,
       40.858333333333,
       -74.0,
       false,
       "LAT/LON"},
      {"location format south east",
       {.Lat = "S033 52.128", .Lon = "E151 12.558"},
       false,
       S::LatLon,
       -33.8688,
       151.2093,
       false,
       "LAT/LON"},
      {"decimal degrees",
       {.Lat = "40.858", .Lon = "-74.0"},
       false,
       S::LatLon,
       40.858,
       -74.0,
       false,
       "LAT/LON"},
      {"zero zero is no place", {.Lat = "0", .Lon = "0"}, false, std::nullopt, 0, 0, false, ""},
      {"zero zero then the square",
       {.Lat = "0", .Lon = "0", .GridSquare = "FN20"},
       false,
       S::Grid,
       40.5,
       -75.0,
       true,
       "FN20"},
      {"bad LAT then the square",
       {.Lat = "N040 61.000", .Lon = "W074 00.000", .GridSquare = "FN20"},
       false,
       S::Grid,
       40.5,
       -75.0,
       true,
       "FN20"},
      {"4-character square", {.GridSquare = "FN20"}, false, S::Grid, 40.5, -75.0, true, "FN20"},
      {"6 in small letters",
       {.GridSquare = "fn20xr"},
       false,
       S::Grid,
       40.0 + 17.5 * 2.5 / 60,
       -76.0 + 23.5 * 5.0 / 60,
       false,
       "FN20xr"},
      {"8-character square",
       {.GridSquare = "FN20XR12"},
       false,
       S::Grid,
       40.0 + 17 * 2.5 / 60 + 2.5 * 15 / 3600.0,
       -76.0 + 23 * 5.0 / 60 + 1.5 * 30 / 3600.0,
       false,
       "FN20xr12"},
      {"10 with the extension",
       {.GridSquare = "FN20XR12", .GridSquareExt = "ab"},
       false,
       S::Grid,
       40.0 + 17 * 2.5 / 60 + 2 * 15 / 3600.0 + 1.5 * 15 / 3600.0 / 24,
       -76.0 + 23 * 5.0 / 60 + 1 * 30 / 3600.0 + 0.5 * 30 / 3600.0 / 24,
       false,
       "FN20xr12ab"},
      {"bad extension keeps the 8",
       {.GridSquare = "FN20XR12", .GridSquareExt = "a9"},
       false,
       S::Grid,
       40.0 + 17 * 2.5 / 60 + 2.5 * 15 / 3600.0,
       -76.0 + 23 * 5.0 / 60 + 1.5 * 30 / 3600.0,
       false,
       "FN20xr12"},
      {"JJ00", {.GridSquare = "JJ00"}, false, S::Grid, 0.5, 1.0, true, "JJ00"},
      {"AA00aa", {.GridSquare = "AA00aa"}, false, S::Grid, -90 + 1.25 / 60, -180 + 2.5 / 60, false, "AA00aa"},
      {"RR99xx", {.GridSquare = "RR99xx"}, false, S::Grid, 90 - 1.25 / 60, 180 - 2.5 / 60, false, "RR99xx"},
      {"FN2", {.GridSquare = "FN2"}, false, std::nullopt, 0, 0, false, ""},
      {"ZZ99", {.GridSquare = "ZZ99"}, false, std::nullopt, 0, 0, false, ""},
      {"R-18", {.GridSquare = "R-18"}, false, std::nullopt, 0, 0, false, ""},
      {"bad square then VUCC",
       {.GridSquare = "ZZ99", .VuccGrids = "FN20,FN21"},
       false,
       S::Vucc,
       41.0,
       -75.0,
       true,
       "FN20,FN21"},
      {"VUCC pair", {.VuccGrids = "fn20,fn30"}, false, S::Vucc, 40.5, -74.0, true, "FN20,FN30"},
      {"VUCC across the date line",
       {.VuccGrids = "AH02,RH92,AH03,RH93"},
       false,
       S::Vucc,
       -17.0,
       -180.0,
       true,
       "AH02,RH92,AH03,RH93"},
      {"a call with nothing", {.Call = "DL1ABC"}, false, std::nullopt, 0, 0, false, ""},
      {"a call with nothing, country", {.Call = "DL1ABC"}, true, S::Country, 51.0, 10.0, true, "country"},
      {"DXCC without the country option",
       {.Call = "DL1ABC", .Dxcc = "291"},
       false,
       std::nullopt,
       0,
       0,
       false,
       ""},
      {"DXCC 291 before the call",
       {.Call = "DL1ABC", .Dxcc = "291"},
       true,
       S::Country,
       37.60,
       -91.87,
       true,
       "country"},
      {"unknown DXCC, then the call",
       {.Call = "DL1ABC", .Dxcc = "9999"},
       true,
       S::Country,
       51.0,
       10.0,
       true,
       "country"},
      {"EA8/DL1ABC", {.Call = "EA8/DL1ABC"}, true, S::Country, 28.32, -15.85, true, "country"},
      {"DL1ABC/P", {.Call = "DL1ABC/P"}, true, S::Country, 51.0, 10.0, true, "country"},
      {"W1AW/KH6", {.Call = "W1AW/KH6"}, true, S::Country, 21.12, -157.48, true, "country"},
      {"KH6/W1AW", {.Call = "KH6/W1AW"}, true, S::Country, 21.12, -157.48, true, "country"},
      {"VP2EXX", {.Call = "VP2EXX"}, true, S::Country, 18.23, -63.00, true, "country"},
      {"4U1UN", {.Call = "4U1UN"}, true, S::Country, 40.75, -73.97, true, "country"},
      {"invalid square, then the call",
       {.Call = "VP2EXX", .GridSquare = "R-18"},
       true,
       S::Country,
       18.23,
       -63.00,
       true,
       "country"},
      {"the square before the country",
       {.GridSquare = "FN20", .Dxcc = "291"},
       true,
       S::Grid,
       40.5,
       -75.0,
       true,
       "FN20"},
  };
  PositionResolver standard(PositionSourceOrder(PositionFields::Standard));
  PositionResolver withCountry(PositionSourceOrder(PositionFields::StandardAndCountry));
  // The table is a static object that the pointer must not delete, hence the deleter that does
  // nothing.
  withCountry.SetCountries(std::shared_ptr<const CountryTable>(&countries, [](const CountryTable*) {}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = (c.withCountry ? withCountry : standard).Resolve(c.fields);
    ASSERT_EQ(p.has_value(), c.source.has_value());
    if (!p) continue;
    EXPECT_EQ(PositionSourceName(p->Source), PositionSourceName(*c.source));
    // Near 180 neighbouring floats are about 1.5e-5 apart, so one rounding to float errs by at
    // most about 7.6e-6 and stays within the tolerance.
    EXPECT_NEAR(p->At.Latitude, c.latitude, tolerance);
    EXPECT_NEAR(p->At.Longitude, c.longitude, tolerance);
    EXPECT_EQ(p->Approximate, c.approximate);
    EXPECT_EQ(p->Label, c.label);
  }
}

}  // namespace
}  // namespace tolvane
