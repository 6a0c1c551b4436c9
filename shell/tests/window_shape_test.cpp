/*
 * Pins down how a window size proposed during a drag is corrected to the proportions of its
 * picture. The cases give the size before the drag and the proposed one, and the side that moved
 * more sets the other.
 */
#include <gtest/gtest.h>

#include "shell/WindowShape.h"

namespace tolvane {
namespace {

TEST(WindowShape, KeepsTheProjectionsProportionsWhileDragging) {
  struct Case {
    const char* name;
    PictureShape shape;
    WindowSize previous, proposed;
    int chrome;
    WindowSize expected;
  };
  const Case cases[] = {
      {"azimuthal: right edge 600 -> 700 makes the map 700 high",
       PictureShape::Square,
       {600, 630},
       {700, 630},
       30,
       {700, 730}},
      {"azimuthal: bottom edge leads the width",
       PictureShape::Square,
       {600, 630},
       {600, 530},
       30,
       {500, 530}},
      {"azimuthal: a corner follows the larger change",
       PictureShape::Square,
       {600, 630},
       {650, 700},
       30,
       {670, 700}},
      {"miller: width 701 gives height 350 (350.5 to even)",
       PictureShape::HalfAsHigh,
       {700, 350},
       {701, 350},
       30,
       {701, 350}},
      {"miller: width 703 gives height 352 (351.5 to even)",
       PictureShape::HalfAsHigh,
       {700, 350},
       {703, 350},
       30,
       {703, 352}},
      {"miller: the top edge sets the width to twice the height",
       PictureShape::HalfAsHigh,
       {800, 400},
       {800, 300},
       30,
       {600, 300}},
      {"miller: an already proportional size is kept",
       PictureShape::HalfAsHigh,
       {800, 400},
       {900, 450},
       30,
       {900, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The square cases take the chrome off the height: 700 wide needs 700 + 30 = 730. At the
    // corner the height moved by 70 and the width by 50, so the width follows as 700 - 30 = 670.
    // The half-as-high cases leave the chrome out.
    EXPECT_EQ(ShapeForProjection(c.shape, c.previous, c.proposed, c.chrome), c.expected);
  }
}

// 350.5 goes down to 350 and 351.5 up to 352, so rounding halves in one fixed direction fails
// here.
TEST(WindowShape, HalvesRoundToEven) {
  EXPECT_EQ(HalfRoundedToEven(700), 350);
  EXPECT_EQ(HalfRoundedToEven(701), 350);
  EXPECT_EQ(HalfRoundedToEven(703), 352);
  EXPECT_EQ(HalfRoundedToEven(705), 352);
}

}  // namespace
}  // namespace tolvane
