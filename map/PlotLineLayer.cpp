#include "map/PlotLineLayer.h"

#include <cmath>
#include <vector>

#include "map/MapLayers.h"
#include "map/MapSession.h"
#include "map/PlotLine.h"
#include "map/Style.h"

namespace tolvane {

namespace {

// A dashed run as the window's dashed pen drew it: dashes of 4 pen widths with gaps of 2, measured along
// the run in the picture's pixels and carried on from one segment to the next.
void DrawDashed(DrawingSurface& target, const MapRun& run, double penPixels, Colour colour) {
  const double dash = 4 * penPixels, gap = 2 * penPixels, period = dash + gap;
  double along = 0;  // of the pattern, at the start of the segment
  for (std::size_t k = 1; k < run.size(); ++k) {
    const double ax = target.ToPixelX(run[k - 1].x), ay = target.ToPixelY(run[k - 1].y);
    const double bx = target.ToPixelX(run[k].x), by = target.ToPixelY(run[k].y);
    const double length = std::hypot(bx - ax, by - ay);
    if (!(length > 0)) continue;
    const auto at = [&](double t, double& x, double& y) {
      x = target.FromPixelX(ax + (bx - ax) * t / length);
      y = target.FromPixelY(ay + (by - ay) * t / length);
    };
    double t = 0;
    while (t < length) {
      const double phase = std::fmod(along + t, period);
      if (phase < dash) {
        const double end = std::min(length, t + dash - phase);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        at(t, x1, y1);
        at(end, x2, y2);
        target.Line(x1, y1, x2, y2, colour);
        t = end;
      } else {
        t += period - phase;
      }
    }
    along = std::fmod(along + length, period);
  }
}

void DrawRuns(DrawingSurface& target, const std::vector<MapRun>& runs, Colour colour) {
  for (const MapRun& run : runs)
    for (std::size_t k = 1; k < run.size(); ++k)
      target.Line(run[k - 1].x, run[k - 1].y, run[k].x, run[k].y, colour);
}

void DrawPlotLine(const PlotLine& line, DrawingSurface& target) {
  const auto drawShort = [&](Colour colour) {
    if (line.shortPath.empty())
      target.Line(line.x1, line.y1, line.x2, line.y2, colour);
    else
      DrawRuns(target, line.shortPath, colour);
  };
  const auto drawLong = [&](Colour colour) {
    for (const MapRun& run : line.longPath) DrawDashed(target, run, target.DevicePenWidth(), colour);
  };
  // A white casing under the line keeps it apart from markers of its own colour (the default line and
  // Worked markers are both red).
  const int pen = target.PenWidth();
  target.SetPenWidth(line.width + 2);
  drawShort(colours::kWhite);
  drawLong(colours::kWhite);
  target.SetPenWidth(line.width);
  drawShort(line.colour);
  drawLong(line.colour);
  target.SetPenWidth(pen);
}

class PlotLineLayer final : public MapLayer {
 public:
  explicit PlotLineLayer(MapSession& session)
      : MapLayer(layer_ids::kPlotLine, kPlotLineLevel), session_(session) {}

  void Draw(const MapFrame& frame, DrawingSurface& target, const Style&) override {
    if (target.Raster() == &session_.visibleMap) composed_ = true;
    // Beneath the line on the visible map of a window: kept for the next pick. A picture of tolvane-cli
    // (no window repaints it) and a poster-sized one are not copied: a pick there composes them whole.
    constexpr long long kMostKeptPixels = 4096LL * 4096;
    const RasterSurface& visible = session_.visibleMap;
    if (!redrawing_ && target.Raster() == &visible && session_.running == LongWork::None &&
        session_.hooks.repaintMap &&
        static_cast<long long>(visible.PixelWidth()) * visible.PixelHeight() <= kMostKeptPixels) {
      under_.picture = visible;
      under_.frame = frame;
      under_.plotRevision = session_.plot.PlotPoints().Revision();
      under_.held = true;
    }
    if (session_.plotLine.visible) DrawPlotLine(session_.plotLine, target);
  }

  // The line changed: the visible map shows it again.
  void Follow() {
    if (session_.running != LongWork::None || !composed_) return;
    RasterSurface& visible = session_.visibleMap;
    const bool valid = under_.held && under_.frame == session_.frame &&
                       under_.plotRevision == session_.plot.PlotPoints().Revision() &&
                       under_.picture.PixelWidth() == visible.PixelWidth() &&
                       under_.picture.PixelHeight() == visible.PixelHeight();
    if (!valid) {
      ComposeMap(session_, session_.layers.stack, session_.frame, visible);
    } else {
      visible.CopyFrom(under_.picture);
      // This layer and those above it, over the layers below as they were.
      redrawing_ = true;
      const Style style = ShownStyle(session_, visible.DeviceScale());
      for (const std::string& id : session_.layers.stack.Ids()) {
        MapLayer* layer = session_.layers.stack.Find(id);
        if (layer != nullptr && layer->Visible() && layer->Level() >= kPlotLineLevel)
          layer->Draw(session_.frame, visible, style);
      }
      redrawing_ = false;
    }
    if (session_.hooks.repaintMap) session_.hooks.repaintMap();
  }

 private:
  MapSession& session_;
  UnderPlotLine under_;
  bool composed_ = false;  // the visible map was composed: before that there is no map to keep up
  bool redrawing_ = false;
};

}  // namespace

void RegisterPlotLineLayer(MapSession& session) {
  auto layer = std::make_shared<PlotLineLayer>(session);
  session.layers.stack.Add(layer);
  PlotLineLayer* raw = layer.get();
  session.plotLine.AddObserver([raw, &session] {
    // The session's stack may have been given another layer of this id (a test's): only this one follows.
    if (session.layers.stack.Find(layer_ids::kPlotLine) != raw) return;
    raw->Follow();
  });
}

}  // namespace tolvane
