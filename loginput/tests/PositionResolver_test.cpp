#include "loginput/PositionResolver.h"

#include <gtest/gtest.h>

#include "loginput/Qso.h"

namespace tolvane {
namespace {

QsoFieldValues Logger32(std::string_view latitude, std::string_view longitude) {
  QsoFieldValues v;
  v.Latitude = latitude;
  v.Longitude = longitude;
  return v;
}

TEST(PositionResolver, Logger32FieldsNeedBothCoordinatesAndCountWestPositive) {
  const PositionResolver resolver;
  const auto p = resolver.Resolve(Logger32("42.3601", "71.0589"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Source, PositionSource::Logger32);
  EXPECT_FLOAT_EQ(p->At.Latitude, 42.3601f);
  EXPECT_FLOAT_EQ(p->At.Longitude, -71.0589f);
  EXPECT_FALSE(resolver.Resolve(Logger32("42.3601", "")));
  EXPECT_FALSE(resolver.Resolve(Logger32("", "71.0589")));
  EXPECT_FALSE(resolver.Resolve(Logger32("95", "71")));  // latitude out of range
  EXPECT_FALSE(resolver.Resolve(Logger32("0", "71")));   // zero counts as missing
}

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
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Source, PositionSource::Logger32);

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
  for (PositionSource s : {PositionSource::Logger32, PositionSource::LatLon, PositionSource::Grid,
                           PositionSource::Vucc, PositionSource::Country}) {
    const auto one = PositionResolver::FromOption(PositionSourceName(s), problem);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Order(), std::vector<PositionSource>{s});
  }
}

}  // namespace
}  // namespace tolvane
