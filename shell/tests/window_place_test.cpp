/*
 * Checks how the saved place of a window is written as text, read back strictly and moved onto a
 * screen that exists. The first test sends places through the formatter and the parser, while the
 * other two compare the geometry helpers with rectangles worked out by hand.
 */
#include "shell/WindowPlace.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using State = WindowPlace::State;

TEST(WindowPlace, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  for (const WindowPlace& p :
       {WindowPlace{{10, 20, 800, 600}, State::Normal}, WindowPlace{{-1600, 0, 1200, 900}, State::Maximized},
        WindowPlace{{0, 0, 1, 1}, State::FullScreen}}) {
    const std::string text = FormatWindowPlace(p);
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseWindowPlace(text), p);
  }
  EXPECT_EQ(FormatWindowPlace({{10, 20, 800, 600}, State::Maximized}), "10,20,800,600,maximized");
  // A near miss is refused whole and not repaired: a blank, a trailing comma, an unknown word, a
  // size of zero or less, or a number too large, the last one past 64 bits.
  for (const char* bad : {"", "10,20,800", "10,20,800,600,", "10,20,800,600,minimized", "a,20,800,600",
                          "10,20,0,600", "10,20,800,-5", "10, 20,800,600", "10,20,800,600x",
                          "10,20,99999999,600", "10,20,800,99999999999999999999"})
    EXPECT_FALSE(ParseWindowPlace(bad).has_value()) << bad;
}

// The space left over is halved and rounded down: 801 x 600 at 2:1 gives 800 x 400 with left (801
// - 800) / 2 = 0 and top (600 - 400) / 2 = 100.
TEST(WindowPlace, TheLargestShapeThatFitsIsCentred) {
  const struct {
    int areaWidth, areaHeight, aspectWidth, aspectHeight;
    PixelRect expected;
  } cases[] = {
      {800, 600, 1, 1, {100, 0, 600, 600}},    // square in a wide area
      {500, 780, 1, 1, {0, 140, 500, 500}},    // square in a tall area
      {800, 600, 2, 1, {0, 100, 800, 400}},    // 2:1, width leads
      {1600, 500, 2, 1, {300, 0, 1000, 500}},  // 2:1, height leads
      {801, 600, 2, 1, {0, 100, 800, 400}},    // odd width: whole 2:1, one pixel spare
      {1, 1, 2, 1, {0, 0, 2, 1}},              // never nothing
      {0, 600, 1, 1, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + " x " + std::to_string(c.areaHeight));
    EXPECT_EQ(FitAspect(c.areaWidth, c.areaHeight, c.aspectWidth, c.aspectHeight), c.expected);
  }
}

TEST(WindowPlace, APlaceComesBackOntoAScreenItFits) {
  const std::vector<PixelRect> screens = {{0, 0, 1600, 1000}, {1600, 0, 1280, 1024}};
  const struct {
    const char* what;
    PixelRect saved;
    PixelRect expected;
  } cases[] = {
      {"inside the first screen, kept", {100, 100, 800, 600}, {100, 100, 800, 600}},
      {"mostly on the second screen, kept there", {1500, 200, 800, 600}, {1604, 200, 800, 600}},
      {"taller than the screen, shrunk", {10, 10, 800, 1638}, {10, 34, 800, 962}},
      {"on no screen, centred on the first", {-5000, -5000, 800, 600}, {400, 215, 800, 600}},
      {"below the first screen's bottom, moved up", {100, 900, 800, 600}, {100, 396, 800, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a margin of 4 and 30 more at the top, the first screen leaves x 4 to 1596 and y 34 to
    // 996. A height of 1638 so shrinks to 996 - 34 = 962, and a lost window is centred at y = 34 +
    // (962 - 600) / 2 = 215.
    const WindowPlace placed = PlaceOnScreens({c.saved, State::Maximized}, screens, 4, 30);
    EXPECT_EQ(placed.normal, c.expected);
    EXPECT_EQ(placed.state, State::Maximized);
  }
  // Without screens there is nothing to fit to, so the place comes back unchanged.
  EXPECT_EQ(PlaceOnScreens({{5, 5, 10, 10}, State::Normal}, {}, 4, 30).normal, (PixelRect{5, 5, 10, 10}));
}

}  // namespace
}  // namespace tolvane
