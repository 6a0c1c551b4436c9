#pragma once

#include <functional>

#include "map/Projection.h"
#include "platform/RasterSurface.h"
#include "platform/VectorState.h"

// The relief overlay's loop shared by the projections' placements (map/projections/), with the placement's
// Position inlined: it runs for every pixel of the relief picture.
namespace tolvane {

template <typename Place>
void OverlayWith(const Place& place, int width, int height, const RasterSurface& relief,
                 RasterSurface& canvas, Colour target1, Colour target2,
                 const std::function<void(long long)>& progress) {
  // Taken again after every yield, since a window event may replace either picture.
  RasterSurface::PixelWriter to = canvas.Pixels();
  RasterSurface::PixelReader from = relief.Pixels();
  long long counter = 0;
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < height; ++j) {
      counter += 3;
      if (counter % 5000 == 0) {
        progress(counter);
        to = canvas.Pixels();
        from = relief.Pixels();
      }
      double px, py;
      ClearUpperVectorState();  // the window events of a yield may run library code that leaves it set
      if (!place.Position(i, j, px, py)) continue;
      const double rx = std::nearbyint(px), ry = std::nearbyint(py);
      if (!(rx >= 0 && rx < to.Width() && ry >= 0 && ry < to.Height())) continue;
      if (i >= from.Width() || j >= from.Height()) continue;
      const int x = static_cast<int>(rx), y = static_cast<int>(ry);
      const Colour target = to.Read(x, y);
      if (target == target1 || target == target2) to.Write(x, y, from.Read(i, j));
    }
  }
}

}  // namespace tolvane
