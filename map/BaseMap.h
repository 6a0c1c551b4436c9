#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "map/MapSession.h"
#include "map/ProjectionTable.h"

// The base maps: land, black coastlines from Mapper.pnt, water flooded from the seeds of paintma.txt, the ice
// of Antarctica, the relief overlay when it is ticked and, on the azimuthal map, the disc and the grey around
// it. Everything is drawn on the base canvas in the canvas units of MapGeometry.h, at the pixel size the base
// canvas has (667 pixels by default; the seeds scale with it).
namespace tolvane {

constexpr Colour kDefaultLandColour = 12648384;   // red 192, green 255, blue 192
constexpr Colour kDefaultWaterColour = 16698789;  // red 165, green 205, blue 254
constexpr Colour kOutsideDiscColour = 14737632;   // grey 224
constexpr Colour kIceColour = colours::kWhite;

// The pixel size of the canvas of 10000 twips, which the saved base maps have; a base map built at another
// size (a picture drawn at its own resolution) scales its seeds from it.
inline constexpr int kClassicCanvasPixels = 667;

inline constexpr const char* kCoastlineFileName = "Mapper.pnt";
inline constexpr const char* kWaterSeedFileName = "paintma.txt";

// The projection's saved base map (GCBaseMap.map or MillerBaseMap.map) in the program folder.
std::filesystem::path BaseMapFilePath(const std::filesystem::path& programDir,
                                      const ProjectionFacts& projection);

// The LandColor / WaterColor of the projection shown; the default when it is missing or unreadable.
Colour ShownLandColour(const IniFile& settings, const MapFrame& frame);
Colour ShownWaterColour(const IniFile& settings, const MapFrame& frame);

// A file of the program folder whose name matches without regard to letter case (the exact name is tried
// first).
std::optional<std::filesystem::path> FindProgramFile(const std::filesystem::path& programDir,
                                                     const std::string& name);

struct BaseMapBuildOptions {
  // Write GCBaseMap.map / MillerBaseMap.map into the program folder (tolvane-cli builds in memory only).
  bool saveToProgramFolder = true;
  // Ask before the relief overlay (tolvane-cli runs it without asking).
  bool confirmOverlay = true;
};

// Draws the base map of the projection shown on the base canvas and saves it. A build that is asked for while
// another one runs (a command arriving while the coastlines or the relief yield to the window system) is
// refused: it returns false and changes nothing.
bool BuildBaseMap(MapSession& session, const BaseMapBuildOptions& options = {});

// The base map of the projection shown drawn as a build draws it, at another pixel size and with lines
// `deviceScale` pixels wide, on `target` (which takes that size and the canvas's scale), for a visible map
// that is not stretched from the canvas: the relief, when it is ticked, sampled at every pixel; nothing
// asked, nothing saved, the base canvas as it was. False, with `target` as it was, while a build runs or when
// a data file is missing.
bool BuildBaseMapAtSize(MapSession& session, RasterSurface& target, int width, int height,
                        double deviceScale);

// Every polyline of Mapper.pnt on the base canvas: on the azimuthal map broken around the antipode of home,
// on the Miller map cut at the date line. A missing file gives the not-found message; the map is then left as
// it is.
void DrawCoastlines(MapSession& session);
// The same polylines on another surface in the canvas units (a vector picture), with its own date-line
// memory; `yield` lets the window system run between polylines.
void DrawCoastlines(MapSession& session, DrawingSurface& target, long long& dateLineMemory, bool yield);
// Floods the water regions named by the seeds of paintma.txt with the water colour of the projection shown,
// on the base canvas or on another canvas of the map shown.
void PaintWater(MapSession& session);
void PaintWater(MapSession& session, RasterSurface& canvas);
// The canvas's pixels per pixel of the classic canvas of 667 x 667, across and down: the seeds' fixed pixel
// conversions (map/projections/) are for that canvas.
struct CanvasFactors {
  double x, y;
};
CanvasFactors ClassicCanvasFactors(const RasterSurface& canvas);

// Fills the 4-connected region of the seed pixel's colour; fractional pixel coordinates are rounded half to
// even, a seed off the picture (or not a number) fills nothing.
void FloodFillAt(double pixelX, double pixelY, Colour colour, RasterSurface& surface);

// The seed parsers of PaintWater, exposed for tests and fuzzing. A strict decimal number ("." as separator,
// optional sign and exponent, blanks around): nothing when the text is not one or overflows a 32-bit float.
std::optional<float> ParseSeedNumber(const std::string& text);
// The leading decimal number of the text ("." as separator); 0 when it does not start with one; nothing when
// the number overflows.
std::optional<double> LeadingSeedNumber(const std::string& text);

}  // namespace tolvane
