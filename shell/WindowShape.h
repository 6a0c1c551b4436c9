#pragma once

#include "map/ProjectionTable.h"

namespace tolvane {

// The proportions of the main window: the azimuthal map keeps a square map area, the Miller map an outer
// height of half the outer width. Sizes are whole pixels.
struct WindowSize {
  int width;
  int height;
  bool operator==(const WindowSize&) const = default;
};

// Half of a whole number with halves rounded to the even number: 701 gives 350, 703 gives 352.
int HalfRoundedToEven(int value);

// The outer size that keeps the projection's shape after the user proposed `proposed` (coming from
// `previous`): the dimension the user changed more leads, the other follows. `chromeHeight` is the outer
// height that is not map (title and menu bar), which the azimuthal map's square leaves out.
WindowSize ShapeForProjection(PictureShape shape, WindowSize previous, WindowSize proposed, int chromeHeight);

}  // namespace tolvane
