#pragma once

#include <QPainter>
#include <QPolygonF>
#include <memory>

#include "platform/DrawingSurface.h"

class QPaintDevice;

namespace tolvane {

// The painter backend: the surface's calls drawn with a QPainter on any paint device (a QSvgGenerator, a
// QPdfWriter, a QImage), anti-aliased, lines and dots as shapes rather than pixels. It has no pixels to read
// and no flood fill; what needs them is drawn on the raster backend and placed on this one as a picture.
// The device's size in pixels is the surface's; the painter ends when the surface goes.
class PainterSurface final : public DrawingSurface {
 public:
  explicit PainterSurface(QPaintDevice& device);
  // A surface of the given pixel size on a device of another (a map placed on a PDF page through the
  // painter's transform).
  PainterSurface(QPaintDevice& device, int width, int height);
  ~PainterSurface() override;
  PainterSurface(const PainterSurface&) = delete;
  PainterSurface& operator=(const PainterSurface&) = delete;

  // False when the device could not be painted on (a file that cannot be written).
  bool IsActive() const { return painter_.isActive(); }
  // The painter, with every line drawn so far on it.
  QPainter& Painter();

  int PixelWidth() const override { return width_; }
  int PixelHeight() const override { return height_; }
  void Clear() override;
  using DrawingSurface::Point;
  void Point(double x, double y, Colour c) override;
  void Line(double x1, double y1, double x2, double y2, Colour c) override;
  void Circle(double cx, double cy, double radius) override;
  void PrintText(const std::string& text, const FontSpec& font) override;
  // The picture as one image of the surface's size (with an alpha channel, so that a PDF keeps it lossless
  // instead of turning it into a JPEG).
  void DrawPicture(const RasterSurface& picture) override;

 private:
  void FlushLines();

  QPainter painter_;
  QPolygonF pending_;  // the polyline being drawn, in pixels
  Colour pendingColour_ = 0;
  int pendingWidth_ = 1;
  int width_, height_;
};

}  // namespace tolvane
