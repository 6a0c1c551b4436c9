#include "map/LegendLayer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "loginput/FilterOptions.h"
#include "map/MapLayers.h"
#include "map/MapSession.h"
#include "map/PlotModel.h"
#include "map/QsoPlotting.h"
#include "platform/DrawingSurface.h"
#include "platform/Twips.h"

namespace tolvane {

namespace {

// In screen pixels at 100 %.
constexpr int kMargin = 6;       // from the picture's edges
constexpr int kPadding = 5;      // inside the panel
constexpr int kRowHeight = 15;   // one entry
constexpr int kFontHeight = 11;  // as the grid's and the rings' labels
constexpr int kTextLeft = 16;    // from the marker's middle to the text
constexpr Colour kPanelColour = MakeColour(255, 255, 255);
constexpr Colour kFrameColour = MakeColour(96, 96, 96);

// What the legend of a model stands for: entries are made again only when the model or the scheme changes.
struct LegendKey {
  const void* table = nullptr;
  std::uint64_t revision = 0;
  ColourScheme scheme = ColourScheme::ByClass;
  MarkerPalette palette;
  bool operator==(const LegendKey&) const = default;
};

class LegendLayer final : public MapLayer {
 public:
  explicit LegendLayer(MapSession& session) : MapLayer(kLegendLayerId, kLegendLevel), session_(session) {}
  void Draw(const MapFrame&, DrawingSurface& target, const Style& style) override {
    if (style.scheme == ColourScheme::ByClass || !QsoMarkersShown(session_)) return;
    const PlotPointsView points = session_.plot.PlotPoints();
    const LegendKey key{points.Table(), points.Revision(), style.scheme, style.palette};
    if (!(key == key_)) {
      entries_ = LegendEntries(session_.plot.Qsos(), style);
      key_ = key;
    }
    DrawLegend(target, style, entries_);
  }

 private:
  MapSession& session_;
  LegendKey key_;
  std::vector<LegendEntry> entries_;
};

}  // namespace

std::vector<LegendEntry> LegendEntries(const CollectedQsos& qsos, const Style& style) {
  std::vector<LegendEntry> entries;
  if (style.scheme == ColourScheme::ByClass) return entries;
  const bool byBand = style.scheme == ColourScheme::ByBand;
  std::array<bool, MarkerPalette::kBands> present{};
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    if (!qsos.Placed(i)) continue;
    const MarkerKind kind = qsos.Kind(i);
    const std::size_t index = byBand ? kind.Band : kind.Mode;
    present[index < present.size() ? index : 0] = true;
  }
  if (byBand) {
    for (const int band : BandDisplayOrder())
      if (band > 0 && present[static_cast<std::size_t>(band)])
        entries.push_back({BandCaptions()[static_cast<std::size_t>(band)],
                           style.palette.bands[static_cast<std::size_t>(band)]});
    if (present[0]) entries.push_back({"Other", style.palette.bands[0]});
  } else {
    for (std::size_t mode = 1; mode < MarkerPalette::kModes; ++mode)
      if (present[mode]) entries.push_back({ModeCaptions()[mode], style.palette.modes[mode]});
  }
  return entries;
}

void DrawLegend(DrawingSurface& target, const Style& style, const std::vector<LegendEntry>& entries) {
  if (entries.empty() || target.PixelWidth() <= 0 || target.PixelHeight() <= 0) return;
  // Drawn in picture pixels, whatever part of the map the picture shows.
  const double left = target.ScaleLeft(), top = target.ScaleTop(), width = target.ScaleWidth(),
               height = target.ScaleHeight();
  const int oldPen = target.PenWidth();
  const Colour oldFore = target.ForeColour();
  target.SetScale(0, 0, target.PixelWidth(), target.PixelHeight());
  const auto px = [&](int screenPixels) { return static_cast<double>(target.DevicePixels(screenPixels)); };

  FontSpec font;
  font.heightPixels = target.DevicePixels(kFontHeight);
  double widest = 0;
  for (const LegendEntry& e : entries)
    widest = std::max(widest, DrawingSurface::TextWidthTwips(e.label, font) / kTwipsPerPixel);
  // As many rows a column as the picture's height holds; more columns beside it when they do not fit.
  const double row = px(kRowHeight);
  const int fitting = std::max(
      1, static_cast<int>((target.PixelHeight() - 2 * px(kMargin) - 2 * px(kPadding)) / std::max(1.0, row)));
  const int rows = std::min(static_cast<int>(entries.size()), fitting);
  const int columns = (static_cast<int>(entries.size()) + rows - 1) / rows;
  const double columnWidth = px(kTextLeft) + px(kPadding) + widest + px(kPadding);
  const double x0 = px(kMargin), y0 = px(kMargin);
  const double x1 = x0 + columns * columnWidth + px(kPadding), y1 = y0 + rows * row + 2 * px(kPadding);

  // The panel: lines two pixels wide side by side, so that a picture of paths holds it as well as a raster.
  target.SetPenWidth(2);
  const double step = px(2);
  for (double y = y0 + step / 2; y < y1; y += step) target.Line(x0, y, x1, y, kPanelColour);
  target.SetPenWidth(1);
  target.Line(x0, y0, x1, y0, kFrameColour);
  target.Line(x1, y0, x1, y1, kFrameColour);
  target.Line(x1, y1, x0, y1, kFrameColour);
  target.Line(x0, y1, x0, y0, kFrameColour);

  MarkerStyle marker = style.Marker();
  if (marker.markerOption < 0) marker.markerOption = 1;  // no marker on the map: a medium one for the legend
  target.SetForeColour(colours::kBlack);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int column = static_cast<int>(i) / rows, line = static_cast<int>(i) % rows;
    const double cx = x0 + px(kPadding) + column * columnWidth + px(kTextLeft) / 2;
    const double cy = y0 + px(kPadding) + line * row + row / 2;
    DrawMarker(marker, target, cx, cy, entries[i].colour);
    target.SetCurrentPosition(cx + px(kTextLeft) / 2 + px(2), cy - font.heightPixels / 2.0 - 1);
    target.PrintText(entries[i].label, font);
  }
  target.SetForeColour(oldFore);
  target.SetPenWidth(oldPen);
  target.SetScale(left, top, width, height);
}

void RegisterLegendLayer(MapSession& session) {
  session.layers.stack.Add(std::make_shared<LegendLayer>(session));
}

void DrawLegendOnVisibleMap(MapSession& session) {
  if (MapLayer* legend = session.layers.stack.Find(kLegendLayerId); legend && legend->Visible())
    legend->Draw(session.frame, session.visibleMap, ShownStyle(session, session.visibleMap.DeviceScale()));
}

}  // namespace tolvane
