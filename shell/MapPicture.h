#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map/LayerStack.h"
#include "map/ProjectionTable.h"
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
  PaperSize paper = PaperSize::A4;
  bool portrait = false;  // landscape otherwise
};
constexpr int kPdfDotsPerInch = 300;
// The caption under the map of a PDF page: its lines and their height in dots (10 points, spaced by half).
constexpr int kPdfCaptionLines = 3;
constexpr int kPdfCaptionLineDots = 10 * kPdfDotsPerInch / 72 * 3 / 2;

// The page of the command line's --page a4|a3|letter|legal|tabloid and --orientation landscape|portrait
// (either may be absent); the problem when a value is none of them.
std::optional<std::string> ParsePdfPage(const std::optional<std::string>& page,
                                        const std::optional<std::string>& orientation, PdfPage& out);

// The page's size in dots at 300 dpi, and the widest map of the projection that fits on it inside a margin,
// above the caption's lines.
struct PagePixels {
  int width = 0, height = 0;
};
PagePixels PdfPagePixels(const PdfPage& page);
int FittingMapWidth(const PdfPage& page, PictureShape shape, int captionLines = kPdfCaptionLines);
// Where a map of FittingMapWidth stands on the page, in dots: centred across, and with its caption centred
// between the top and bottom margins.
struct PageRect {
  int left = 0, top = 0, width = 0, height = 0;
};
PageRect PdfMapPlace(const PdfPage& page, PictureShape shape, int captionLines = kPdfCaptionLines);

// The map composed of `layers` (the session's, or some of them, or with a caption) as a picture of `width`
// pixels (the height follows the projection) at `path`: the base map's fills at that size with the operating
// aids beneath, the coastlines, the disc and the other layers as paths and text. A PDF page holds the map as
// large as its printable part allows (PdfMapPlace), whatever `width` (the fills' resolution) is, with the
// lines of `pageCaption` (Latin-1) under it. A PNG or BMP is the same drawing, anti-aliased at that size.
// Written whole or not at all; false when it cannot be, with the reason (the system's, for a file that could
// not be written).
bool WriteVectorMap(Session& session, const LayerStack& layers, PictureFormat format, const std::string& path,
                    int width, const PdfPage& page, std::string& reason,
                    const std::vector<std::string>& pageCaption = {});

}  // namespace tolvane
