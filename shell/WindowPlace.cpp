/*
 * Turns a window's place into settings text and back, and fits a place onto the screens present
 * now. The parser takes the form the formatter writes and refuses other text and far-off numbers,
 * so a place it returns has bounded values when PlaceOnScreens calculates with it. FitAspect
 * stands apart and sizes a centred rectangle of fixed proportions. No function here keeps state
 * between calls.
 */
#include "shell/WindowPlace.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace tolvane {

namespace {

// The shared area, 0 for rectangles that are apart or only touch. Both sides are tested before
// multiplying, because two negative ones would give a positive area.
std::int64_t Overlap(const PixelRect& a, const PixelRect& b) {
  const std::int64_t w =
      std::min<std::int64_t>(a.x + a.width, b.x + b.width) - std::max<std::int64_t>(a.x, b.x);
  const std::int64_t h =
      std::min<std::int64_t>(a.y + a.height, b.y + b.height) - std::max<std::int64_t>(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::string FormatWindowPlace(const WindowPlace& place) {
  const PixelRect& r = place.normal;
  std::string text = std::to_string(r.x) + ',' + std::to_string(r.y) + ',' + std::to_string(r.width) + ',' +
                     std::to_string(r.height);
  if (place.state == WindowPlace::State::Maximized) text += ",maximized";
  if (place.state == WindowPlace::State::FullScreen) text += ",fullscreen";
  return text;
}

std::optional<WindowPlace> ParseWindowPlace(const std::string& text) {
  int values[4] = {};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    // from_chars takes no leading blank or plus sign and reports a number too large for int, so
    // "10, 20,800,600" is refused at its second number.
    const auto [next, ec] = std::from_chars(p, end, values[i]);
    if (ec != std::errc() || next == p) return std::nullopt;
    p = next;
    if (i < 3) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
  }
  WindowPlace place;
  place.normal = PixelRect{values[0], values[1], values[2], values[3]};
  const std::string rest(p, end);
  if (rest == ",maximized")
    place.state = WindowPlace::State::Maximized;
  else if (rest == ",fullscreen")
    place.state = WindowPlace::State::FullScreen;
  else if (!rest.empty())
    return std::nullopt;
  // Far beyond any screen: a damaged value, not a place.
  constexpr int kFar = 1 << 20;
  if (place.normal.width < 1 || place.normal.height < 1 || place.normal.width > kFar ||
      place.normal.height > kFar || std::abs(place.normal.x) > kFar || std::abs(place.normal.y) > kFar)
    return std::nullopt;
  return place;
}

PixelRect FitAspect(int areaWidth, int areaHeight, int aspectWidth, int aspectHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
  // Whole multiples of the aspect, so a 2:1 map is exactly twice as wide as high.
  const int units = std::min(areaWidth / aspectWidth, areaHeight / aspectHeight);
  // At least one unit is used, so an area smaller than the aspect gets a rectangle larger than
  // itself, at a negative offset. An area of 1000 x 700 at 2:1 has 500 units: 1000 x 500 at (0,
  // 100).
  const int width = std::max(1, units) * aspectWidth;
  const int height = std::max(1, units) * aspectHeight;
  return PixelRect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

WindowPlace PlaceOnScreens(WindowPlace place, const std::vector<PixelRect>& screens, int frame,
                           int titleHeight) {
  if (screens.empty()) return place;
  const PixelRect* screen = &screens.front();
  std::int64_t best = 0;
  for (const PixelRect& s : screens)
    if (const std::int64_t o = Overlap(place.normal, s); o > best) {
      best = o;
      screen = &s;
    }
  PixelRect& r = place.normal;
  // The room is at least 1 pixel and the size is cut to it, so the upper bounds of the clamps
  // below never fall under the lower ones.
  const int roomWidth = std::max(1, screen->width - 2 * frame);
  const int roomHeight = std::max(1, screen->height - 2 * frame - titleHeight);
  r.width = std::min(r.width, roomWidth);
  r.height = std::min(r.height, roomHeight);
  const int left = screen->x + frame, top = screen->y + frame + titleHeight;
  if (best == 0) {
    r.x = left + (roomWidth - r.width) / 2;
    r.y = top + (roomHeight - r.height) / 2;
    return place;
  }
  r.x = std::clamp(r.x, left, left + roomWidth - r.width);
  r.y = std::clamp(r.y, top, top + roomHeight - r.height);
  return place;
}

}  // namespace tolvane
