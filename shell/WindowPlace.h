#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// A rectangle in the window system's logical pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Where the main window was: its normal (restored) rectangle, without the window manager's frame, and
// whether it was maximized or full screen on top of that.
struct WindowPlace {
  enum class State { Normal, Maximized, FullScreen };
  PixelRect normal;
  State state = State::Normal;
  bool operator==(const WindowPlace&) const = default;
};

// The settings' form: "x,y,width,height" and ",maximized" or ",fullscreen" when the window was.
std::string FormatWindowPlace(const WindowPlace& place);
// Empty for text that is not such a place, or one of a size below 1 x 1.
std::optional<WindowPlace> ParseWindowPlace(const std::string& text);

// The largest size of the given aspect (width : height) that fits `area`, centred in it.
PixelRect FitAspect(int areaWidth, int areaHeight, int aspectWidth, int aspectHeight);

// The place restored onto the screens there are now (their available areas, the first the primary one):
// on the screen that holds most of the saved rectangle, shrunk to fit inside that screen with `frame`
// pixels of the window manager's frame on each side and `titleHeight` above it, and moved inside it. A
// rectangle on no screen (a monitor unplugged since) goes to the middle of the first screen.
WindowPlace PlaceOnScreens(WindowPlace place, const std::vector<PixelRect>& screens, int frame,
                           int titleHeight);

}  // namespace tolvane
