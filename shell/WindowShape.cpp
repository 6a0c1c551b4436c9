#include "shell/WindowShape.h"

#include <cstdlib>

namespace tolvane {

int HalfRoundedToEven(int value) {
  const int half = value / 2;
  if (value % 2 == 0) return half;
  // value = 2 * half + 1 (for positive values): the .5 goes to the even neighbour.
  return (half % 2 == 0) ? half : half + 1;
}

WindowSize ShapeForProjection(PictureShape shape, WindowSize previous, WindowSize proposed,
                              int chromeHeight) {
  const bool widthLeads =
      std::abs(proposed.width - previous.width) >= std::abs(proposed.height - previous.height);
  if (shape == PictureShape::Square) {
    // The map area (outer height less the chrome) is as wide as the window.
    if (widthLeads) return {proposed.width, proposed.width + chromeHeight};
    return {proposed.height - chromeHeight, proposed.height};
  }
  if (widthLeads) return {proposed.width, HalfRoundedToEven(proposed.width)};
  return {2 * proposed.height, proposed.height};
}

}  // namespace tolvane
