#include "platform/RasterSurface.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/PngWriter.h"
#include "platform/QtFont.h"
#include "platform/Twips.h"

namespace tolvane {

RasterSurface::RasterSurface() : RasterSurface(0, 0) {}

RasterSurface::RasterSurface(int widthTwips, int heightTwips) {
  SetSizeTwips(widthTwips, heightTwips);
  SetScale(0, 0, widthTwips > 0 ? widthTwips : 1, heightTwips > 0 ? heightTwips : 1);
}

void RasterSurface::SetSizeTwips(int widthTwips, int heightTwips) {
  widthTwips_ = std::max(0, widthTwips);
  heightTwips_ = std::max(0, heightTwips);
  const int w = TwipsToPixels(widthTwips_);
  const int h = TwipsToPixels(heightTwips_);
  if (w == image_.width() && h == image_.height() && !image_.isNull()) return;
  QImage resized(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  resized.fill(ToArgb(backColour_));
  if (!image_.isNull() && w > 0 && h > 0) {
    QPainter painter(&resized);
    painter.drawImage(0, 0, image_);
  }
  image_ = std::move(resized);
}

void RasterSurface::SetSizePixels(int width, int height) {
  SetSizeTwips(PixelsToTwips(width), PixelsToTwips(height));
}

void RasterSurface::Clear() {
  image_.fill(ToArgb(backColour_));
  currentX_ = 0;
  currentY_ = 0;
}

namespace {
// Pixel index of a fractional pixel coordinate; saturates far outside so that absurd input cannot overflow.
int PixelIndex(double p) {
  if (!(p > -1e6)) return -1000000;
  if (p > 1e6) return 1000000;
  return static_cast<int>(std::nearbyint(p));
}
}  // namespace

namespace {
// The rows of a round dot `width` pixels across: for each row offset dy in [-reach, reach], the first and
// last column offsets it covers (first > last when it covers none). Even widths are centred between pixels,
// as a pen of that width would be. Kept for the last width asked for, since a pass draws thousands of dots of
// the same few widths.
struct DotShape {
  int width = -1;
  int reach = 0;
  std::vector<std::pair<int, int>> rows;
};

const DotShape& DotShapeOf(int width) {
  thread_local DotShape shapes[2];
  for (const DotShape& s : shapes)
    if (s.width == width) return s;
  // Two slots: a marker is an outline dot with an inner dot of another width.
  thread_local int next = 0;
  DotShape& shape = shapes[next];
  next ^= 1;
  const double centre = (width % 2 == 0) ? -0.5 : 0.0;
  const double r2 = (width / 2.0) * (width / 2.0);
  shape.width = width;
  shape.reach = width / 2 + 1;
  shape.rows.clear();
  for (int dy = -shape.reach; dy <= shape.reach; ++dy) {
    int first = 1, last = 0;
    bool any = false;
    for (int dx = -shape.reach; dx <= shape.reach; ++dx) {
      const double fx = dx - centre, fy = dy - centre;
      if (fx * fx + fy * fy > r2) continue;
      if (!any) first = dx;
      last = dx;
      any = true;
    }
    shape.rows.emplace_back(first, last);
  }
  return shape;
}
}  // namespace

void RasterSurface::Dot(int px, int py, int width, std::uint32_t argb) {
  if (width <= 1) {
    if (Contains(px, py) && Writable()) Row(py)[px] = argb;
    return;
  }
  const int w = image_.width(), h = image_.height();
  const DotShape& shape = DotShapeOf(width);
  // Clipped against the picture before the image is touched: a dot wholly outside costs no detach.
  if (py + shape.reach < 0 || py - shape.reach >= h || px + shape.reach < 0 || px - shape.reach >= w) return;
  if (!Writable()) return;
  std::uint8_t* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  for (int dy = -shape.reach; dy <= shape.reach; ++dy) {
    const int y = py + dy;
    if (y < 0 || y >= h) continue;
    const auto [first, last] = shape.rows[static_cast<std::size_t>(dy + shape.reach)];
    const int x0 = std::max(px + first, 0), x1 = std::min(px + last, w - 1);
    if (x0 > x1) continue;
    std::uint32_t* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
    std::fill(row + x0, row + x1 + 1, argb);
  }
}

void RasterSurface::PixelLine(int x0, int y0, int x1, int y1, std::uint32_t argb) {
  // Bresenham; both ends are set so consecutive segments of a polyline always touch.
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // Lines that lie wholly outside on one side draw nothing; this also bounds the loop for absurd coordinates.
  if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= PixelWidth() && x1 >= PixelWidth()) ||
      (y0 >= PixelHeight() && y1 >= PixelHeight()))
    return;
  if (!Writable()) return;
  const int w = image_.width(), h = image_.height();
  std::uint8_t* bits = image_.bits();  // detached once, not per pixel
  const qsizetype stride = image_.bytesPerLine();
  int err = dx + dy;
  for (;;) {
    if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h)
      reinterpret_cast<std::uint32_t*>(bits + y0 * stride)[x0] = argb;
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void RasterSurface::WideLine(double x0, double y0, double x1, double y1, int width, Colour c) {
  // The dot of the pen's width stamped along the one-pixel line: as wide as the pen at every slope, with
  // round ends, in exact colours.
  int ax = PixelIndex(x0), ay = PixelIndex(y0);
  const int bx = PixelIndex(x1), by = PixelIndex(y1);
  const int reach = width / 2 + 1;
  if ((ax + reach < 0 && bx + reach < 0) || (ay + reach < 0 && by + reach < 0) ||
      (ax - reach >= PixelWidth() && bx - reach >= PixelWidth()) ||
      (ay - reach >= PixelHeight() && by - reach >= PixelHeight()))
    return;
  const std::uint32_t argb = ToArgb(c);
  const int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
  const int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Dot(ax, ay, width, argb);
    if (ax == bx && ay == by) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

std::optional<std::size_t> RasterSurface::PixelOfPoint(double x, double y) const {
  const int px = PixelIndex(ToPixelX(x)), py = PixelIndex(ToPixelY(y));
  if (!Contains(px, py)) return std::nullopt;
  return static_cast<std::size_t>(py) * static_cast<std::size_t>(PixelWidth()) + static_cast<std::size_t>(px);
}

void RasterSurface::Point(double x, double y, Colour c) {
  Dot(PixelIndex(ToPixelX(x)), PixelIndex(ToPixelY(y)), DevicePenWidth(), ToArgb(c));
  currentX_ = x;
  currentY_ = y;
}

void RasterSurface::Line(double x1, double y1, double x2, double y2, Colour c) {
  const double px0 = ToPixelX(x1), py0 = ToPixelY(y1), px1 = ToPixelX(x2), py1 = ToPixelY(y2);
  const int width = DevicePenWidth();
  if (width <= 1) {
    PixelLine(PixelIndex(px0), PixelIndex(py0), PixelIndex(px1), PixelIndex(py1), ToArgb(c));
  } else {
    WideLine(std::nearbyint(px0), std::nearbyint(py0), std::nearbyint(px1), std::nearbyint(py1), width, c);
  }
}

void RasterSurface::Circle(double cx, double cy, double radius) {
  // Midpoint circle on the pixel grid: a closed one-pixel ring, so the fills inside and outside stay apart.
  const int xc = PixelIndex(ToPixelX(cx));
  const int yc = PixelIndex(ToPixelY(cy));
  const int r =
      PixelIndex(std::abs(radius * (static_cast<double>(widthTwips_) / kTwipsPerPixel) / scaleWidth_));
  const std::uint32_t argb = ToArgb(foreColour_);
  if (!Writable()) return;
  // One screen pixel wide whatever the pen, as on a dense screen: rings of the neighbouring radii, each
  // closed.
  const int width = DevicePixels(1);
  for (int ring = r - (width - 1) / 2; ring <= r + width / 2; ++ring) {
    if (ring < 0) continue;
    int x = ring, y = 0, err = 1 - ring;
    while (x >= y) {
      const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
      for (const auto& p : pts)
        if (Contains(xc + p[0], yc + p[1])) Row(yc + p[1])[xc + p[0]] = argb;
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
  }
}

void RasterSurface::PrintText(const std::string& text, const FontSpec& font) {
  if (image_.isNull()) return;
  QPainter painter(&image_);
  const QFont qfont = MakeQFont(font);
  painter.setFont(qfont);
  painter.setPen(QColor(RedOf(foreColour_), GreenOf(foreColour_), BlueOf(foreColour_)));
  painter.translate(ToPixelX(currentX_), ToPixelY(currentY_));
  painter.rotate(-font.escapement / 10.0);
  const QFontMetricsF metrics(qfont);
  painter.drawText(QPointF(0, metrics.ascent()),
                   QString::fromLatin1(text.c_str(), static_cast<int>(text.size())));
}

RasterSurface::PixelWriter RasterSurface::Pixels() {
  PixelWriter w;
  if (!Writable()) return w;
  w.bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
  w.stride_ = image_.bytesPerLine() / 4;
  w.width_ = image_.width();
  w.height_ = image_.height();
  return w;
}

RasterSurface::PixelReader RasterSurface::Pixels() const {
  PixelReader r;
  // Reading only: the reader gives no way to write through the pointer.
  r.bits_ = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(image_.constBits()));
  r.stride_ = image_.bytesPerLine() / 4;
  r.width_ = image_.width();
  r.height_ = image_.height();
  return r;
}

void RasterSurface::FloodFill(int px, int py, Colour c) {
  if (!Contains(px, py) || !Writable()) return;
  const std::uint32_t target = Row(py)[px];
  const std::uint32_t fill = ToArgb(c);
  if (target == fill) return;  // filling a region with its own colour changes nothing
  const int w = PixelWidth(), h = PixelHeight();
  // Scanline fill: each stack entry is a seed pixel; its whole run on that row is filled, then the rows above
  // and below are scanned for runs of the target colour that touch it.
  std::vector<std::pair<int, int>> stack;
  stack.emplace_back(px, py);
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    std::uint32_t* row = Row(y);
    if (row[x] != target) continue;
    int left = x, right = x;
    while (left > 0 && row[left - 1] == target) --left;
    while (right < w - 1 && row[right + 1] == target) ++right;
    std::fill(row + left, row + right + 1, fill);
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::uint32_t* nrow = Row(ny);
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        if (nrow[i] == target) {
          if (!inRun) stack.emplace_back(i, ny);
          inRun = true;
        } else {
          inRun = false;
        }
      }
    }
  }
}

void RasterSurface::DrawPicture(const RasterSurface& picture) {
  StretchFrom(picture);
}

void RasterSurface::StretchFrom(const RasterSurface& source) {
  if (image_.isNull() || source.image_.isNull()) return;
  if (source.image_.size() == image_.size()) {
    // Into the picture's own rows when it has them to itself: a poster's new 256 MB would cost a page fault
    // every 4 KB.
    if (image_.isDetached() && source.image_.format() == image_.format() &&
        source.image_.bytesPerLine() == image_.bytesPerLine()) {
      std::memcpy(image_.bits(), source.image_.constBits(), static_cast<size_t>(image_.sizeInBytes()));
      return;
    }
    image_ = source.image_.copy();
    return;
  }
  image_ = source.image_.scaled(image_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .convertToFormat(QImage::Format_RGB32);
}

void RasterSurface::CopyFrom(const RasterSurface& source) {
  if (image_.isNull() || source.image_.isNull()) return;
  QPainter painter(&image_);
  painter.drawImage(0, 0, source.image_);
}

bool RasterSurface::LoadPicture(const std::string& path, long long maxPixels) {
  std::string reason;
  return LoadPicture(path, reason, maxPixels);
}

bool RasterSurface::LoadPicture(const std::string& path, std::string& reason, long long maxPixels) {
  QImageReader reader(QString::fromLocal8Bit(path.c_str()));
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  const auto tooLarge = [&](QSize s) {
    if (static_cast<long long>(s.width()) * s.height() <= maxPixels) return false;
    reason = "it has more than " + std::to_string(maxPixels) + " pixels";
    return true;
  };
  if (size.isValid() && tooLarge(size)) return false;
  QImage loaded;
  if (!reader.read(&loaded) || loaded.isNull()) {
    reason = reader.errorString().toStdString();
    return false;
  }
  if (tooLarge(loaded.size())) return false;
  image_ = loaded.convertToFormat(QImage::Format_RGB32);
  widthTwips_ = PixelsToTwips(image_.width());
  heightTwips_ = PixelsToTwips(image_.height());
  return true;
}

bool RasterSurface::SaveImage(const std::string& path) const {
  std::string reason;
  return SaveImage(path, reason);
}

std::string NotEnoughMemoryToDrawText(int width, int height) {
  return "Not enough memory to draw the map of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels";
}

bool SaveImageFile(const QImage& image, const std::string& path, const char* format, std::string& reason) {
  // Qt's encoder takes seconds over a poster; the pictures of the classic sizes keep its bytes.
  if (std::strcmp(format, "PNG") == 0 &&
      static_cast<long long>(image.width()) * image.height() > kFastPngPixels)
    return WriteFastPng(image, path, reason);
  QFile file(QString::fromLocal8Bit(path.c_str()));
  // Unbuffered, so that a failing write reports the system's reason where it happens.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    reason = file.errorString().toStdString();
    return false;
  }
  QImageWriter writer(&file, format);
  errno = 0;
  const bool written = writer.write(image);
  const bool flushed = written && file.flush();
  if (!written || !flushed) {
    // A full disk shows as the system's error of the failed write; anything else is the encoder's.
    const int err = errno;
    reason = err != 0 ? std::strerror(err) : writer.errorString().toStdString();
    return false;
  }
  file.close();
  if (file.error() != QFileDevice::NoError) {
    reason = file.errorString().toStdString();
    return false;
  }
  return true;
}

bool RasterSurface::SaveImage(const std::string& path, std::string& reason) const {
  if (image_.isNull()) {
    reason = "there is no picture to save";
    return false;
  }
  // The extension in any case: tolvane-cli takes "map.Png" as a PNG name.
  bool png = path.size() >= 4;
  for (std::size_t i = 0; png && i < 4; ++i)
    png = (path[path.size() - 4 + i] | (i == 0 ? 0 : 0x20)) == ".png"[i];
  return WriteFileAtomically(
      path,
      [&](const std::string& temp, std::string& why) {
        return SaveImageFile(image_, temp, png ? "PNG" : "BMP", why);
      },
      reason);
}

}  // namespace tolvane
