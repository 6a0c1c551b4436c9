#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/Session.h"

// Map pictures for the web and for print: PNG and BMP from the raster map, SVG and PDF with the coastlines,
// meridians, compass and markers as paths and text over the land and water fills.
namespace tolvane {

enum class PictureFormat { Bmp, Png, Svg, Pdf };

// The format a file name asks for by its extension, in any letter case; nothing for another extension.
std::optional<PictureFormat> PictureFormatOf(const std::string& fileName);
inline bool IsVectorFormat(PictureFormat f) {
  return f == PictureFormat::Svg || f == PictureFormat::Pdf;
}

// Widths a saved picture may have, in pixels.
constexpr int kMinPictureWidth = 200;
constexpr int kMaxPictureWidth = 8000;

struct PdfPage {
  bool a3 = false;        // A4 otherwise
  bool portrait = false;  // landscape otherwise
};
constexpr int kPdfDotsPerInch = 300;

// The page of the command line's --page a4|a3 and --orientation landscape|portrait (either may be absent);
// the problem when a value is neither.
std::optional<std::string> ParsePdfPage(const std::optional<std::string>& page,
                                        const std::optional<std::string>& orientation, PdfPage& out);

// The page's size in dots at 300 dpi, and the widest map of the projection that fits on it inside a margin.
struct PagePixels {
  int width = 0, height = 0;
};
PagePixels PdfPagePixels(const PdfPage& page);
int FittingMapWidth(const PdfPage& page, bool disc);

// Which layers the vector picture draws over the fills.
struct VectorLayers {
  bool compass = false;
  // The layers of the visible map above the base map: meridians, overlays, home marker and QSO markers.
  bool aboveBaseMap = false;
  // Drawn last, on the finished picture in its own units (Save Map's caption).
  std::function<void(DrawingSurface&)> overlay;
};

// The base map `baseMap` (a canvas as the build left it, coastlines and all) as a vector picture of `width`
// pixels (the height follows the projection) at `path`: the fills as an embedded picture at that size with
// the operating aids, the coastlines, the disc and the chosen layers as paths and text. A PDF page holds the
// map centred, scaled down when it would not fit. A PNG or BMP is the same drawing, anti-aliased at that
// size. Written whole or not at all; false when it cannot be, with the reason (the system's, for a file that
// could not be written).
bool WriteVectorMap(Session& session, const RasterSurface& baseMap, PictureFormat format,
                    const std::string& path, int width, const PdfPage& page, const VectorLayers& layers,
                    std::string& reason);

// The canvas with its coastline pixels (and anything else drawn in black) given the colour of a neighbour, so
// that the fills can be scaled without the coastlines of the canvas's own size showing through.
RasterSurface FillsOnly(const RasterSurface& canvas);

}  // namespace tolvane
