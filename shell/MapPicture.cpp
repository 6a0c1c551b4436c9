#include "shell/MapPicture.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/MapLayers.h"
#include "map/OperatingAids.h"
#include "map/ProjectionTable.h"
#include "platform/AtomicFile.h"
#include "platform/CheckedFileDevice.h"
#include "platform/PainterSurface.h"

namespace tolvane {

namespace {

std::string LowerExtension(const std::string& fileName) {
  const auto dot = fileName.find_last_of('.');
  const auto slash = fileName.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

QPageSize PageSizeOf(const PdfPage& page) {
  return QPageSize(page.a3 ? QPageSize::A3 : QPageSize::A4);
}

// The map at its own pixel size: fills, disc, coastlines and the chosen layers.
void DrawMapLayers(Session& session, const RasterSurface& fills, PainterSurface& surface,
                   const VectorLayers& layers) {
  const bool disc = session.frame.Facts().disc;
  // With an alpha channel the PDF keeps the fills lossless instead of turning them into a JPEG.
  surface.Painter().drawImage(QRectF(0, 0, surface.PixelWidth(), surface.PixelHeight()),
                              fills.Image().convertToFormat(QImage::Format_ARGB32));
  surface.SetScale(fills.ScaleLeft(), fills.ScaleTop(), fills.ScaleWidth(), fills.ScaleHeight());
  surface.SetForeColour(colours::kBlack);
  surface.SetPenWidth(1);
  if (disc) {
    const double radius = session.mapGeometry.MapRadius;
    surface.Circle(0, 0, radius * 1.02);
    surface.Circle(0, 0, radius);
  }
  long long dateLineMemory = session.CoastlinePreviousX;
  DrawCoastlines(session, surface, dateLineMemory, false);
  if (layers.compass && disc) DrawCompass(session.menus, session.mapGeometry, surface);
  if (layers.aboveBaseMap) DrawLayersAboveBaseMap(session, surface);
  if (layers.overlay) layers.overlay(surface);
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  if (ext == "bmp") return PictureFormat::Bmp;
  if (ext == "png") return PictureFormat::Png;
  if (ext == "svg") return PictureFormat::Svg;
  if (ext == "pdf") return PictureFormat::Pdf;
  return std::nullopt;
}

std::optional<std::string> ParsePdfPage(const std::optional<std::string>& page,
                                        const std::optional<std::string>& orientation, PdfPage& out) {
  if (page && *page != "a4" && *page != "a3") return "--page takes a4 or a3, not '" + *page + "'";
  if (orientation && *orientation != "landscape" && *orientation != "portrait")
    return "--orientation takes landscape or portrait, not '" + *orientation + "'";
  out.a3 = page && *page == "a3";
  out.portrait = orientation && *orientation == "portrait";
  return std::nullopt;
}

PagePixels PdfPagePixels(const PdfPage& page) {
  const QSize points = PageSizeOf(page).sizePoints();
  PagePixels p{points.width() * kPdfDotsPerInch / 72, points.height() * kPdfDotsPerInch / 72};
  if (page.portrait != (p.height > p.width)) std::swap(p.width, p.height);
  return p;
}

int FittingMapWidth(const PdfPage& page, bool disc) {
  // A margin of 5 % of the page's shorter side all round.
  const PagePixels p = PdfPagePixels(page);
  const int margin = std::min(p.width, p.height) / 20;
  const int w = p.width - 2 * margin, h = p.height - 2 * margin;
  return std::clamp(std::min(w, disc ? h : 2 * h), kMinPictureWidth, kMaxPictureWidth);
}

RasterSurface FillsOnly(const RasterSurface& canvas) {
  RasterSurface out = canvas;
  const int w = out.PixelWidth(), h = out.PixelHeight();
  // Each pass gives a black pixel the colour of a neighbour that was not black before the pass; coastlines
  // are a pixel or two wide, compass labels a few.
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<std::pair<int, int>> black;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (out.ReadPixel(x, y) == colours::kBlack) black.emplace_back(x, y);
    if (black.empty()) break;
    std::vector<Colour> chosen(black.size(), colours::kBlack);
    constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (std::size_t i = 0; i < black.size(); ++i)
      for (const auto& step : kSteps) {
        const Colour c = out.ReadPixel(black[i].first + step[0], black[i].second + step[1]);
        if (c != colours::kBlack && c != RasterSurface::kNoPixel) {
          chosen[i] = c;
          break;
        }
      }
    for (std::size_t i = 0; i < black.size(); ++i) out.WritePixel(black[i].first, black[i].second, chosen[i]);
  }
  return out;
}

bool WriteVectorMap(Session& session, const RasterSurface& baseMap, PictureFormat format,
                    const std::string& path, int width, const PdfPage& page, const VectorLayers& layers,
                    std::string& reason) {
  const bool disc = session.frame.Facts().disc;
  const int height = disc ? width : width / 2;
  // The fills at the picture's own resolution: the base map given when it has the picture's size, else one
  // built at that size (a stretched canvas would show its pixels on a poster). The given map is used, scaled,
  // only when no build can run now or the data files are missing.
  RasterSurface fills, built;
  if (baseMap.PixelWidth() == width && baseMap.PixelHeight() == height) {
    fills = FillsOnly(baseMap);
  } else if (BuildBaseMapAtSize(session, built, width, height, 1)) {
    fills = FillsOnly(built);
  } else {
    fills.SetSizePixels(width, height);
    fills.StretchFrom(FillsOnly(baseMap));
  }
  fills.SetScale(baseMap.ScaleLeft(), baseMap.ScaleTop(), baseMap.ScaleWidth(), baseMap.ScaleHeight());
  DrawOverlaysOnBaseMap(session, fills);
  // A copy or a build that found no memory leaves the fills without pixels: no picture without its land.
  if (fills.Image().isNull() || fills.PixelWidth() != width) {
    reason = NotEnoughMemoryToDrawText(width, height);
    return false;
  }

  constexpr const char* kNotDrawn = "the picture could not be drawn";
  // The painter's end writes the file's last part; the device then says whether every byte reached the file.
  const auto finish = [&](bool painted, CheckedFileDevice& device, std::string& why) {
    if (!device.Finish(why)) return false;
    if (!painted) why = kNotDrawn;
    return painted;
  };
  const auto write = [&](const std::string& temp, std::string& why) {
    if (format == PictureFormat::Png || format == PictureFormat::Bmp) {
      QImage image(width, height, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        PainterSurface surface(image, width, height);
        if (!surface.IsActive()) {
          why = kNotDrawn;
          return false;
        }
        DrawMapLayers(session, fills, surface, layers);
      }
      return SaveImageFile(image, temp, format == PictureFormat::Png ? "PNG" : "BMP", why);
    }
    // Qt's SVG and PDF writers do not report a failed write: the device keeps it.
    CheckedFileDevice device(temp);
    if (!device.open(QIODevice::WriteOnly)) return device.Finish(why);
    if (format == PictureFormat::Svg) {
      QSvgGenerator svg;
      svg.setOutputDevice(&device);
      svg.setSize(QSize(width, height));
      svg.setViewBox(QRect(0, 0, width, height));
      svg.setResolution(96);  // a pixel of the map is a CSS pixel
      svg.setTitle(QStringLiteral("Tolvane map"));
      PainterSurface surface(svg, width, height);
      if (!surface.IsActive()) return finish(false, device, why);
      DrawMapLayers(session, fills, surface, layers);
      return finish(surface.Painter().end(), device, why);
    }
    QPdfWriter pdf(&device);
    pdf.setResolution(kPdfDotsPerInch);
    pdf.setPageLayout(QPageLayout(PageSizeOf(page),
                                  page.portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                                  QMarginsF(0, 0, 0, 0)));
    pdf.setTitle(QStringLiteral("Tolvane map"));
    pdf.setCreator(QStringLiteral("Tolvane"));
    const PagePixels p = PdfPagePixels(page);
    PainterSurface surface(pdf, width, height);
    if (!surface.IsActive()) return finish(false, device, why);
    // Centred on the page; a map wider than the page's printable part is scaled down to fit.
    const int fitting = FittingMapWidth(page, disc);
    const double scale = width > fitting ? static_cast<double>(fitting) / width : 1.0;
    surface.Painter().translate((p.width - width * scale) / 2, (p.height - height * scale) / 2);
    surface.Painter().scale(scale, scale);
    DrawMapLayers(session, fills, surface, layers);
    return finish(surface.Painter().end(), device, why);
  };
  return WriteFileAtomically(path, write, reason);
}

}  // namespace tolvane
