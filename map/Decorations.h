#pragma once

#include <string>

#include "map/MapGeometryState.h"
#include "map/MapSession.h"
#include "map/Projection.h"
#include "map/ViewMenus.h"
#include "platform/Colour.h"
#include "platform/DrawingSurface.h"

// The compass rose around the azimuthal map (on the base canvas) and the meridians and parallels (on the
// visible map). The home marker is in map/HomeMarker.h.
namespace tolvane {

// The base canvas's font, which the compass labels are drawn in, and the font of the measuring label that
// their width is taken in: Arial 8 pt, drawn 11 pixels high (Liberation Sans stands in for Arial where it is
// missing; the metrics are the same).
inline constexpr const char* kCanvasFontFace = "Arial";
constexpr int kCanvasFontHeightPixels = 11;
// The circumference of the circle the labels stand on (radius 21700), in map units.
constexpr int kLabelCircumference = 136345;
constexpr double kLabelRadius = 21700;

// A tick and a label at every multiple of 15 degrees (mnu15Degrees ticked) or 45 degrees, on the base canvas
// or another surface in the canvas units. `labelScale` sizes the labels for a surface larger than the canvas,
// so that they keep their place on the ring.
void DrawCompass(MapSession& session);
void DrawCompass(const ViewMenus& menus, const MapGeometryState& geometry, DrawingSurface& target,
                 double labelScale = 1);
// A line from radius 20000 to 20400 at the bearing, in the surface's fore colour.
void DrawCompassTick(const MapGeometryState& geometry, int angle, DrawingSurface& target);
// The bearing written with three digits, turned clockwise by the bearing, starting a little counter-clockwise
// of its tick so that it stands centred over it; bold when mnuBoldCompass is ticked.
void DrawCompassLabel(const ViewMenus& menus, const MapGeometryState& geometry, int angle,
                      DrawingSurface& target, double labelScale = 1);
// The label text of a bearing: at least three digits ("000", "015").
std::string CompassLabelText(int angle);
// The whole-degree bearing at which the label of `angle` starts, given the label's width in twips.
int CompassLabelStartBearing(int angle, double labelWidthTwips);

// Text at the surface's current position in a font made for it: height in pixels, weight, escapement in
// tenths of a degree (negative turns clockwise).
void DrawRotatedText(const std::string& text, const std::string& face, int heightPixels, int weight,
                     int escapement, bool italic, bool underline, bool strikeOut, DrawingSurface& surface);

// Meridians every 20 degrees from 85 S to 85 N and parallels every 15 degrees from 75 S to 75 N, on the
// visible map (or another surface in the map units) in the meridian colour; on the azimuthal map broken
// around the wider antipodal cap. The form on the visible map lets the window system run after every
// meridian.
void DrawGraticule(MapSession& session);
// The session's form runs as the graticule's long work, letting the window system run.
void DrawGraticule(MapSession& session, const Projection& projection, Colour meridianColour,
                   DrawingSurface& target);
void DrawGraticule(const Projection& projection, Colour meridianColour, DrawingSurface& target);

}  // namespace tolvane
