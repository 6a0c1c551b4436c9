#pragma once

#include <string>
#include <utility>
#include <vector>

#include "map/MapFrame.h"
#include "map/MapSession.h"
#include "platform/DrawingSurface.h"

// Maidenhead grid lines and distance rings over a map picture, in the map units of the surface's scale.
namespace tolvane {

constexpr Colour kGridColour = MakeColour(150, 60, 150);
constexpr Colour kRingColour = MakeColour(40, 110, 40);

// The two-letter field that holds a place ("FN" for Boston).
std::string MaidenheadField(double latitude, double longitude);

// Whether the 2 x 1 degree squares are drawn: when one is at least 12 pixels wide on the map as drawn (on the
// azimuthal map, at home, where the scale is true).
bool GridSquaresVisible(const DrawingSurface& surface, const MapFrame& frame);

// The halo drawn round the labels of the grid and the rings, so that they read on the gray line's shade and
// on the relief alike.
constexpr Colour kLabelHaloColour = MakeColour(255, 255, 255);

// The text at (x, y) (its top-left corner, map units) with a one-pixel halo round it: the halo colour in the
// eight neighbouring places, then the text in the current colour.
void PrintWithHalo(DrawingSurface& s, double x, double y, const std::string& text, const FontSpec& font);

// A label's place in map units: its left, right, top and bottom (top > bottom).
struct LabelBox {
  double left = 0, right = 0, top = 0, bottom = 0;
  bool Overlaps(const LabelBox& other) const {
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
  }
};

// Field lines every 20 degrees of longitude and 10 of latitude with their labels, and square lines when
// GridSquaresVisible, on the frame's map (on the azimuthal map as curves around its home).
void DrawGridSquares(DrawingSurface& surface, const MapFrame& frame);
// Where DrawGridSquares puts its field labels, with their texts.
std::vector<std::pair<std::string, LabelBox>> GridLabels(const DrawingSurface& surface,
                                                         const MapFrame& frame);

// The spacing of the distance rings in kilometres: 2,500 km, or 1,000 miles.
double RingSpacingKm(bool miles);
// Circles around home on the azimuthal map out to its rim, each labelled with its distance ("5000 km",
// "2000 mi"; the number in the user's locale): just right of north inside the ring, or, where a label of
// `avoid` (the grid's, when it is shown) stands there, at the bearing nearest north where none does (where
// every place of the ring meets one, where the fewest do).
void DrawDistanceRings(DrawingSurface& surface, const MapGeometryState& geo, bool miles,
                       const std::vector<LabelBox>& avoid = {});
// Where DrawDistanceRings puts its labels.
std::vector<LabelBox> RingLabelBoxes(const DrawingSurface& surface, const MapGeometryState& geo, bool miles,
                                     const std::vector<LabelBox>& avoid = {});

}  // namespace tolvane
