#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "map/MapSession.h"
#include "map/PlotModel.h"

namespace tolvane {

// Pen widths of a marker: the outline dot and the coloured dot inside it.
struct MarkerWidths {
  int outline = 0, inner = 0;
};
// Small 5/3, Medium 7/5, Large 9/7 pixels for the marker options 0, 1, 2; nothing for any other (no option
// selected).
bool MarkerWidthsFor(int markerOption, MarkerWidths& widths);

// Draws one QSO marker on the visible map at a map position: the outline dot in the outline colour, the
// coloured dot inside it, the pen width back to 1. The size is the marker option of the map shown; with no
// option selected nothing is drawn.
void DrawMarker(MapSession& session, double x, double y, Colour colour);
// What a marker is drawn with (map/Style.h): the marker option of the map shown and the outline colour.
MarkerStyle ShownMarkerStyle(const MapSession& session);
void DrawMarker(const MarkerStyle& style, DrawingSurface& target, double x, double y, Colour colour);
// The marker of an approximate position: on a raster picture the same marker with its middle left out, so
// the map (or what was drawn there before) shows through a ring of the class colour; on a vector picture two
// rings.
void DrawHollowMarker(const MarkerStyle& style, DrawingSurface& target, double x, double y, Colour colour);

// A map coordinate as the class lists show it: rounded to 4 decimals (halves to even) and written as plain
// decimal text with "." whatever the locale: no grouping, no trailing zeros, no "-0".
std::string FormatMapCoordinate(double value);
void AppendMapCoordinate(std::string& out, double value);
// The value that text stands for (the coordinate rounded to 4 decimals).
double RoundToFourDecimals(double value);

// A class-list entry: the call, 60 blanks, "|", map y, "|", map x.
std::string FormatListEntry(std::string_view call, double mapY, double mapX);
void AppendListEntry(std::string& out, std::string_view call, double mapY, double mapX);

class Projection;

// The map shown as the plot model's canvas: positions by the projection shown around the home reference as
// they stand when it is made, markers by DrawMarker in the colour the style gives them (of their class, band
// or mode), on the visible map or on another surface (a layer of QSO markers composed from the model).
class ShownMapCanvas final : public PlotCanvas {
 public:
  // The style of the map shown as it stands now.
  explicit ShownMapCanvas(MapSession& session);
  ShownMapCanvas(MapSession& session, DrawingSurface& target, const Style& style);
  ~ShownMapCanvas() override;
  std::optional<MapPoint> Place(float latitude, float longitude) override;
  void DrawQsoMarker(const MapPoint& at, const MarkerKind& kind) override;
  // The projection's Forward and the rounding are pure.
  bool PlacesConcurrently() const override { return true; }
  // On a raster surface a solid marker is two round dots of its class's colours at the pixel of its
  // position, all of one size.
  std::size_t MarkerSlots() const override;
  std::optional<std::size_t> MarkerSlot(const MapPoint& at) const override;
  // On a view of part of the map, the markers within a marker's reach of the view.
  bool Shows(const MapPoint& at) const override;

 private:
  DrawingSurface& target_;
  const Style style_;
  const MapFrame frame_;                   // the map shown when the canvas was made
  const RasterSurface* raster_ = nullptr;  // target_ where it keeps pixels
  bool wholeMap_ = true;
  double left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;  // the view's map units and a marker's reach
};

}  // namespace tolvane
