/*
 * Draws a stack of map layers at a chosen size and saves it as BMP, PNG, SVG or PDF.
 * WriteVectorMap makes a frame of the wanted pixels, and each format paints it through a
 * PainterSurface with the same compose step; the paint device and the way of finishing differ. For
 * a PDF, PdfPagePixels gives the page in dots, FittingMapWidth the map's width on it and
 * PdfMapPlace its position. The drawing goes to a temporary path handed out by
 * WriteFileAtomically.
 */
#include "shell/MapPicture.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "map/MapFrame.h"
#include "map/MapLayers.h"
#include "map/ProjectionTable.h"
#include "platform/AtomicFile.h"
#include "platform/CheckedFileDevice.h"
#include "platform/PainterSurface.h"
#include "platform/RasterSurface.h"

namespace tolvane {

namespace {

std::string LowerExtension(const std::string& fileName) {
  const auto dot = fileName.find_last_of('.');
  const auto slash = fileName.find_last_of('/');
  // A dot before the last slash belongs to a folder: "maps.d/world" has no extension, while
  // "world.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot + 1);
  // tolower needs a value in the range of unsigned char, and a plain char from a non-ASCII name
  // may be negative.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

QPageSize PageSizeOf(const PdfPage& page) {
  switch (page.paper) {
    case PaperSize::A3:
      return QPageSize(QPageSize::A3);
    case PaperSize::Letter:
      return QPageSize(QPageSize::Letter);
    case PaperSize::Legal:
      return QPageSize(QPageSize::Legal);
    case PaperSize::Tabloid:
      return QPageSize(QPageSize::Tabloid);
    // A4 leaves the switch for the final return, which also serves a value outside the
    // enumerators.
    case PaperSize::A4:
      break;
  }
  return QPageSize(QPageSize::A4);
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

// Values match in lower case only, so "A4" is refused. Absent ones mean A4 and landscape, whatever
// `out` held before.
std::optional<std::string> ParsePdfPage(const std::optional<std::string>& page,
                                        const std::optional<std::string>& orientation, PdfPage& out) {
  static const std::pair<const char*, PaperSize> kPapers[] = {{"a4", PaperSize::A4},
                                                              {"a3", PaperSize::A3},
                                                              {"letter", PaperSize::Letter},
                                                              {"legal", PaperSize::Legal},
                                                              {"tabloid", PaperSize::Tabloid}};
  PaperSize paper = PaperSize::A4;
  if (page) {
    const auto it =
        std::find_if(std::begin(kPapers), std::end(kPapers), [&](const auto& p) { return *page == p.first; });
    if (it == std::end(kPapers)) return "--page takes a4, a3, letter, legal or tabloid, not '" + *page + "'";
    paper = it->second;
  }
  if (orientation && *orientation != "landscape" && *orientation != "portrait")
    return "--orientation takes landscape or portrait, not '" + *orientation + "'";
  // Written only after both values have passed, so a refused one leaves `out` as it was.
  out.paper = paper;
  out.portrait = orientation && *orientation == "portrait";
  return std::nullopt;
}

PagePixels PdfPagePixels(const PdfPage& page) {
  const QSize points = PageSizeOf(page).sizePoints();
  // Multiplying before dividing keeps the fraction of an inch: Letter is 612 by 792 points, and
  // 612 * 300 / 72 gives 2550, so the page is 2550 by 3300 dots.
  PagePixels p{points.width() * kPdfDotsPerInch / 72, points.height() * kPdfDotsPerInch / 72};
  // Swaps the sides when the paper's own orientation is not the wanted one: landscape Letter
  // becomes 3300 by 2550.
  if (page.portrait != (p.height > p.width)) std::swap(p.width, p.height);
  return p;
}

int FittingMapWidth(const PdfPage& page, PictureShape shape, int captionLines) {
  // A margin of 5 % of the page's shorter side all round, and the caption's lines under the map.
  const PagePixels p = PdfPagePixels(page);
  // On landscape Letter with three caption lines the margin is 2550 / 20 = 127 and w is 3046. The
  // caption takes 4 * 61 = 244 dots, which leaves h at 2052. A square map is then 2052 wide; one
  // twice as wide as high gets 3046, because 2 * 2052 would not fit across.
  const int margin = std::min(p.width, p.height) / 20;
  const int w = p.width - 2 * margin;
  const int h = p.height - 2 * margin - (captionLines > 0 ? (captionLines + 1) * kPdfCaptionLineDots : 0);
  // A long caption can make h tiny or negative; the clamp still yields a width of at least
  // kMinPictureWidth.
  return std::clamp(std::min(w, shape == PictureShape::Square ? h : 2 * h), kMinPictureWidth,
                    kMaxPictureWidth);
}

PageRect PdfMapPlace(const PdfPage& page, PictureShape shape, int captionLines) {
  const PagePixels p = PdfPagePixels(page);
  // The margin and the caption height must be worked out as in FittingMapWidth, or the map and its
  // caption would no longer fill the room that width was chosen for.
  const int margin = std::min(p.width, p.height) / 20;
  const int width = FittingMapWidth(page, shape, captionLines);
  const int height = shape == PictureShape::Square ? width : width / 2;
  const int below = captionLines > 0 ? (captionLines + 1) * kPdfCaptionLineDots : 0;
  // For the 3046 by 1523 map on landscape Letter, (2296 - 1523 - 244) / 2 = 264 dots go above it,
  // so top is 391. With no room to spare, top is the margin itself.
  const int top = margin + std::max(0, (p.height - 2 * margin - height - below) / 2);
  return PageRect{(p.width - width) / 2, top, width, height};
}

bool WriteVectorMap(Session& session, const LayerStack& layers, PictureFormat format, const std::string& path,
                    int width, const PdfPage& page, std::string& reason,
                    const std::vector<std::string>& pageCaption) {
  const PictureShape shape = session.frame.Facts().shape;
  const int height = PictureHeightFor(session.frame.Facts(), width);
  const MapFrame frame = session.frame.WithPixels(width, height, 1);
  const auto compose = [&](PainterSurface& surface) { ComposeMap(session, layers, frame, surface); };

  constexpr const char* kNotDrawn = "the picture could not be drawn";
  // The painter's end writes the file's last part; the device then says whether every byte reached the file.
  const auto finish = [&](bool painted, CheckedFileDevice& device, std::string& why) {
    // The device is finished even after a failed drawing, and its own error takes precedence as
    // the reason.
    if (!device.Finish(why)) return false;
    if (!painted) why = kNotDrawn;
    return painted;
  };
  const auto write = [&](const std::string& temp, std::string& why) {
    if (format == PictureFormat::Png || format == PictureFormat::Bmp) {
      QImage image(width, height, QImage::Format_RGB32);
      if (image.isNull()) {
        why = NotEnoughMemoryToDrawText(width, height);
        return false;
      }
      // A new QImage holds uninitialised pixels, so it is filled before anything is drawn.
      image.fill(Qt::white);
      {
        // The inner block destroys the surface before the image is saved.
        PainterSurface surface(image, width, height);
        if (!surface.IsActive()) {
          why = kNotDrawn;
          return false;
        }
        compose(surface);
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
      compose(surface);
      // As an argument, end() runs before the body of finish, so the last part of the drawing is
      // in the device before the device is closed off.
      return finish(surface.Painter().end(), device, why);
    }
    QPdfWriter pdf(&device);
    // One painter unit becomes one of the dots PdfMapPlace counts in. The page is set up before
    // the surface starts painting on it.
    pdf.setResolution(kPdfDotsPerInch);
    pdf.setPageLayout(QPageLayout(PageSizeOf(page),
                                  page.portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                                  QMarginsF(0, 0, 0, 0)));
    pdf.setTitle(QStringLiteral("Tolvane map"));
    pdf.setCreator(QStringLiteral("Tolvane"));
    PainterSurface surface(pdf, width, height);
    if (!surface.IsActive()) return finish(false, device, why);
    // As large as the page's printable part allows, the caption under it.
    const int lines = static_cast<int>(pageCaption.size());
    const PageRect place = PdfMapPlace(page, shape, lines);
    // The map is composed in its own pixels and stretched to its place: 1000 pixels on 2052 dots
    // give a scale of 2.052.
    const double scale = static_cast<double>(place.width) / width;
    QPainter& painter = surface.Painter();
    painter.save();
    painter.translate(place.left, place.top);
    painter.scale(scale, scale);
    compose(surface);
    // Ends the shift and scale, so the caption below is placed in page dots.
    painter.restore();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kPdfCaptionLineDots * 2 / 3);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines; ++i) {
      // The first line starts 61 - 30 = 31 dots under the map, and about half a line stays free
      // under the last. Together they are the extra line in captionLines + 1.
      const QRect line(0, place.top + place.height + (i + 1) * kPdfCaptionLineDots - kPdfCaptionLineDots / 2,
                       PdfPagePixels(page).width, kPdfCaptionLineDots);
      painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                       QString::fromLatin1(pageCaption[static_cast<size_t>(i)].c_str()));
    }
    return finish(painter.end(), device, why);
  };
  const auto writeOrNoMemory = [&](const std::string& temp, std::string& why) {
    // Running out of memory while drawing becomes an ordinary failure with a reason, as for an
    // image that could not be allocated.
    try {
      return write(temp, why);
    } catch (const std::bad_alloc&) {
      why = NotEnoughMemoryToDrawText(width, height);
      return false;
    }
  };
  return WriteFileAtomically(path, writeOrNoMemory, reason);
}

}  // namespace tolvane
