#include <gtest/gtest.h>

#include <string>

#include "map/MapGeometry.h"
#include "map/PointerPosition.h"
#include "map/Projection.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane {
namespace {

using basemaptest::MapSessionTest;

// The tests run with LC_ALL=C.UTF-8: "." and "," grouping.
TEST_F(MapSessionTest, PointerLineNamesThePlaceItsSquareDistanceAndBothBearings) {
  SetHome(42.36f, -71.06f);  // Boston
  const auto london = AzimuthalProjection(session().mapGeometry).Forward(51.5074, -0.1278);
  ASSERT_TRUE(london.has_value());
  // 5,264 km on a bearing of 51 degrees from Boston (the locate command's figures); IO91wm is London's
  // square.
  const struct {
    bool azimuthal, miles;
    double x, y;
    const char* text;
  } cases[] = {
      {true, false, london->x, london->y,
       "51.51\xB0 N  0.13\xB0 W   IO91wm   5,264 km   short path 53\xB0   long path 233\xB0"},
      {true, true, london->x, london->y,
       "51.51\xB0 N  0.13\xB0 W   IO91wm   3,271 mi   short path 53\xB0   long path 233\xB0"},
      {true, false, 0, 0, "42.36\xB0 N  71.06\xB0 W   FN42li   0 km   short path 0\xB0   long path 180\xB0"},
      {false, false, 151.21 * 122, -33.87 * 240,
       "33.87\xB0 S  151.21\xB0 E   QF56od   16,241 km   short path 270\xB0   long path 90\xB0"},
      {true, false, 15000, 15000, ""},  // off the disc
      {false, false, 0, 21700, ""},     // above the Miller map's north pole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.azimuthal)
      UseAzimuthal();
    else
      UseMiller();
    session().menus.mnuMiles.SetChecked(c.miles);
    EXPECT_EQ(PointerPositionText(session().menus, session().frame, c.x, c.y), c.text);
  }
}

}  // namespace
}  // namespace tolvane
