#include "map/GrayLineOverlay.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "map/Projection.h"

namespace tolvane {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr Colour kNightColour = MakeColour(8, 12, 48);
constexpr Colour kTerminatorColour = MakeColour(255, 176, 32);
const double kSinDeepNight = std::sin(-6.0 * kDeg);

// `share` of `over` laid on `under`, in 1/256 steps, rounded.
Colour Blend(Colour under, Colour over, double share) {
  const int w = static_cast<int>(share * 256 + 0.5);
  const auto mix = [w](int a, int b) { return (a * (256 - w) + b * w + 128) >> 8; };
  return MakeColour(mix(RedOf(under), RedOf(over)), mix(GreenOf(under), GreenOf(over)),
                    mix(BlueOf(under), BlueOf(over)));
}

}  // namespace

double NightShadeAt(double altitudeDegrees) {
  if (altitudeDegrees >= 0) return 0;
  if (altitudeDegrees <= -6) return kNightShade;
  return kNightShade * -altitudeDegrees / 6.0;
}

void DrawGrayLine(RasterSurface& surface, const Projection& projection, const SunPosition& sun) {
  const int w = surface.PixelWidth(), h = surface.PixelHeight();
  if (w <= 0 || h <= 0) return;
  // The sine of the sun's altitude at a place is the cosine of its arc from the subsolar point.
  std::vector<double> columnX(static_cast<std::size_t>(w));
  for (int px = 0; px < w; ++px) columnX[px] = surface.FromPixelX(px + 0.5);
  const auto rows =
      projection.ArcCosinesTo({sun.subsolarLatitude, sun.subsolarLongitude}, std::move(columnX));
  const auto fill = [&](int py, std::vector<double>& row) { rows->Fill(surface.FromPixelY(py + 0.5), row); };
  std::vector<double> above, current, below;
  fill(0, current);
  for (int py = 0; py < h; ++py) {
    if (py + 1 < h) fill(py + 1, below);
    for (int px = 0; px < w; ++px) {
      const double s = current[px];
      if (s == kNoPlace) continue;
      // The terminator: a day pixel with a night pixel beside it, so the line is one pixel wide and lies on
      // the day side.
      bool edge = false;
      if (s >= 0) {
        const auto night = [](double v) { return v != kNoPlace && v < 0; };
        edge = (px > 0 && night(current[px - 1])) || (px + 1 < w && night(current[px + 1])) ||
               (py > 0 && night(above[px])) || (py + 1 < h && night(below[px]));
      }
      if (edge) {
        surface.WritePixel(px, py, kTerminatorColour);
        continue;
      }
      // Only the twilight band needs the altitude itself; day and deep night follow from its sine.
      if (s >= 0) continue;
      const double shade = s <= kSinDeepNight ? kNightShade : NightShadeAt(std::asin(s) / kDeg);
      surface.WritePixel(px, py, Blend(surface.ReadPixel(px, py), kNightColour, shade));
    }
    above.swap(current);
    current.swap(below);
  }
}

}  // namespace tolvane
