/*
 * Checks how field text becomes a position, and what is reported when it does not. ParseCoordinate
 * is compared with the general decimal reader over fixed and generated texts. The other tests fill
 * a QsoFieldValues by hand and pass it to a PositionResolver that is default-built, given an
 * order, or read from an option. The order a resolver holds decides both which source gives the
 * position and whose unreadable text is named as the reason for having none.
 */
#include "loginput/PositionResolver.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "loginput/PositionSources.h"
#include "loginput/Qso.h"
#include "platform/DecimalText.h"

namespace tolvane {
namespace {

QsoFieldValues Logger32(std::string_view latitude, std::string_view longitude) {
  QsoFieldValues v;
  v.Latitude = latitude;
  v.Longitude = longitude;
  return v;
}

// ParseCoordinate's own reading of plain decimals gives the value of the general decimal reader, bit for
// bit, at every length of digits and fraction it takes, and hands the rest over.
TEST(ParseCoordinate, PlainDecimalsReadAsTheGeneralReaderReadsThem) {
  // The limit is checked on the double, before the cast to float. "180.000000000001" is over 180
  // as a double but would round to exactly 180 as a float and pass. Zero is refused because it
  // counts as a missing coordinate.
  const auto reference = [](const std::string& text, double limit) -> std::optional<float> {
    const auto v = ParseDecimal(TrimBlanks(text), {.exponent = true});
    if (!v || !std::isfinite(*v) || *v == 0 || std::fabs(*v) > limit) return std::nullopt;
    return static_cast<float>(*v);
  };
  // These are edge cases the random texts below cannot form: blanks, exponents, doubled signs, a
  // second point, a comma, and values a hair from a limit.
  std::vector<std::string> texts{"-71.0589",
                                 "42.3601",
                                 "+12.5",
                                 ".5",
                                 "7.",
                                 "-0",
                                 "0.0",
                                 "-",
                                 ".",
                                 "",
                                 " 12.25 ",
                                 "1.5e1",
                                 "12.3.4",
                                 "179.99999999999",
                                 "180.000000000001",
                                 "89.999999999999999",
                                 "1234567890.12345",
                                 "0.000000000000001",
                                 "-.000001",
                                 "12,5",
                                 "1 2",
                                 "--5",
                                 "+-5",
                                 "9e",
                                 "0x10"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string t = i % 3 == 0 ? "-" : (i % 7 == 0 ? "+" : "");
    // Up to 4 whole and 15 fraction digits. Both can be 0, which leaves a bare sign, a bare point
    // or an empty text, and both readers must refuse those.
    const int whole = static_cast<int>(random() % 5), fraction = static_cast<int>(random() % 16);
    for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + random() % 10);
    // For even i the point is written even with no fraction after it, which gives forms such as
    // "12.".
    if (fraction > 0 || i % 2 == 0) t += '.';
    for (int d = 0; d < fraction; ++d) t += static_cast<char>('0' + random() % 10);
    texts.push_back(t);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // 90 and 180 are the bounds of latitude and longitude. 1e12 lets long whole parts through, so
    // that "1234567890.12345" is compared by value and not just refused.
    for (const double limit : {90.0, 180.0, 1e12}) {
      float value = 0;
      const bool present = ParseCoordinate(text, limit, value);
      const std::optional<float> expected = reference(text, limit);
      // This has to be an ASSERT: the comparison below dereferences expected, which is empty when
      // the reference refuses the text.
      ASSERT_EQ(present, expected.has_value());
      if (present) {
        // Bits are compared because == would treat 0 and -0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(*expected));
      }
    }
  }
}

TEST(PositionResolver, Logger32FieldsNeedBothCoordinatesAndCountWestPositive) {
  const PositionResolver resolver;
  const auto p = resolver.Resolve(Logger32("42.3601", "71.0589"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Source, PositionSource::Logger32);
  EXPECT_FLOAT_EQ(p->At.Latitude, 42.3601f);
  // The field holds 71.0589 for a point west of Greenwich, while At.Longitude counts east as
  // positive, so the sign is turned.
  EXPECT_FLOAT_EQ(p->At.Longitude, -71.0589f);
  EXPECT_FALSE(resolver.Resolve(Logger32("42.3601", "")));
  EXPECT_FALSE(resolver.Resolve(Logger32("", "71.0589")));
  EXPECT_FALSE(resolver.Resolve(Logger32("95", "71")));  // latitude out of range
  EXPECT_FALSE(resolver.Resolve(Logger32("0", "71")));   // zero counts as missing
}

// A longitude that reads sets GivesLongitude even when the empty latitude rules out a position.
// The reverse does not hold: latitude "52" with longitude "abc" leaves it false.
TEST(PositionResolver, GivesLongitudeEvenWithoutAPosition) {
  const Qso q = MakeQso(Logger32("", "-3.5"), PositionResolver());
  EXPECT_FALSE(q.Position);
  EXPECT_TRUE(q.GivesLongitude);
  EXPECT_FALSE(MakeQso(Logger32("52", "abc"), PositionResolver()).GivesLongitude);
}

TEST(PositionResolver, OrderFromTheOption) {
  std::string problem;
  const auto r = PositionResolver::FromOption(" latlon , logger32,grid", problem);
  ASSERT_TRUE(r) << problem;
  EXPECT_EQ(r->Order(), (std::vector<PositionSource>{PositionSource::LatLon, PositionSource::Logger32,
                                                     PositionSource::Grid}));
  // The sources not read yet are skipped: the Logger32 fields still give the position.
  const auto p = r->Resolve(Logger32("10", "20"));
  // LatLon comes first in this order, but Logger32() leaves Lat empty, so Resolve goes on to the
  // second source.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Source, PositionSource::Logger32);

  // Names are matched with their case, and an empty item counts as a missing source, also after a
  // trailing comma. The text in problem is compared whole, so rewording a message means changing
  // it here too.
  struct Bad {
    const char* option;
    const char* problem;
  } bad[] = {{"", "a position source is missing"},
             {"logger32,", "a position source is missing"},
             {"logger32,maidenhead", "unknown position source 'maidenhead'"},
             {"Logger32", "unknown position source 'Logger32'"},
             {"grid,logger32,grid", "position source 'grid' is given twice"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.option);
    EXPECT_FALSE(PositionResolver::FromOption(b.option, problem));
    EXPECT_EQ(problem, b.problem);
  }
  // PositionSourceName must spell each source the way FromOption reads it. The list is written by
  // hand, so a new source has to be added here to be covered.
  for (PositionSource s : {PositionSource::Logger32, PositionSource::LatLon, PositionSource::Grid,
                           PositionSource::Vucc, PositionSource::Country}) {
    const auto one = PositionResolver::FromOption(PositionSourceName(s), problem);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Order(), std::vector<PositionSource>{s});
  }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Why a QSO has no position: the first source asked whose field holds text that does not read.
TEST(PositionResolver, SaysWhyAQsoHasNoPosition) {
  using U = PositionResolver::Unplaced;
  // The same values are put to two resolvers. The default one does not look at the grid, LAT/LON
  // or VUCC fields, so bad text there gives it NoPosition instead of a reason.
  const PositionResolver standard(PositionSourceOrder(PositionFields::Standard));
  const PositionResolver logger32;
  struct Case {
    const char* name;
    QsoFieldValues values;
    U standardReason, logger32Reason;
  };
  // Takes any callable that sets fields on an empty QsoFieldValues, so a row names just the fields
  // it is about.
  const auto with = [](auto set) {
    QsoFieldValues v;
    set(v);
    return v;
  };
  const Case cases[] = {
      {"nothing", {}, U::NoPosition, U::NoPosition},
      {"blanks only", with([](QsoFieldValues& v) { v.GridSquare = "  "; }), U::NoPosition, U::NoPosition},
      {"a square that is none", with([](QsoFieldValues& v) { v.GridSquare = "ZZ99"; }), U::UnreadableGrid,
       U::NoPosition},
      {"a LAT/LON that does not read", with([](QsoFieldValues& v) { v.Lat = "north"; }), U::UnreadableLatLon,
       U::NoPosition},
      {"VUCC grids that do not read", with([](QsoFieldValues& v) { v.VuccGrids = "x"; }), U::UnreadableVucc,
       U::NoPosition},
      {"a Logger32 latitude with a letter", with([](QsoFieldValues& v) { v.Latitude = "45N"; }),
       U::UnreadableLogger32, U::UnreadableLogger32},
      {"a Logger32 0 is no position", with([](QsoFieldValues& v) { v.Latitude = "0.0"; }), U::NoPosition,
       U::NoPosition},
      {"the first source asked", with([](QsoFieldValues& v) {
         // Both fields are unreadable. The standard order asks LatLon before Grid, so the LatLon
         // reason is the one given.
         v.Lat = "x";
         v.GridSquare = "ZZ99";
       }),
       U::UnreadableLatLon, U::NoPosition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reason makes sense just for values that give no position, so that is made sure of first.
    ASSERT_FALSE(standard.Resolve(c.values));
    EXPECT_EQ(standard.WhyUnplaced(c.values), c.standardReason);
    EXPECT_EQ(logger32.WhyUnplaced(c.values), c.logger32Reason);
  }
}

}  // namespace
}  // namespace tolvane
