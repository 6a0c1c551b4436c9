#pragma once

#include <optional>

#include <QImage>
#include <cstdint>
#include <string>

#include "platform/Colour.h"
#include "platform/DrawingSurface.h"

namespace tolvane {

// The raster backend: a retained picture drawn without anti-aliasing so that lines are closed pixel paths and
// flood fills see exact colours. Pixels are 32-bit RGB. Drawn coordinates are rounded to the nearest pixel.
class RasterSurface : public DrawingSurface {
 public:
  RasterSurface();
  RasterSurface(int widthTwips, int heightTwips);

  // Size in twips; the pixel size is the twips divided by 15, rounded. Existing pixels are kept at the top
  // left.
  void SetSizeTwips(int widthTwips, int heightTwips);
  void SetSizePixels(int width, int height);
  int PixelWidth() const override { return image_.width(); }
  int PixelHeight() const override { return image_.height(); }

  void Clear() override;
  using DrawingSurface::Point;
  void Point(double x, double y, Colour c) override;
  void Line(double x1, double y1, double x2, double y2, Colour c) override;
  void Circle(double cx, double cy, double radius) override;
  void PrintText(const std::string& text, const FontSpec& font) override;
  RasterSurface* Raster() override { return this; }
  const RasterSurface* Raster() const override { return this; }
  // StretchFrom.
  void DrawPicture(const RasterSurface& picture) override;
  // The pixel a Point at (x, y) is centred on, as y * width + x; nothing when it lies off the picture.
  std::optional<std::size_t> PixelOfPoint(double x, double y) const;

  // Pixel access. Reading outside the picture gives kNoPixel; writing there does nothing.
  static constexpr Colour kNoPixel = 0xFFFFFFFFu;
  Colour ReadPixel(int px, int py) const { return Contains(px, py) ? FromArgb(Row(py)[px]) : kNoPixel; }
  void WritePixel(int px, int py, Colour c) {
    if (Contains(px, py) && Writable()) Row(py)[px] = ToArgb(c);
  }
  bool Contains(int px, int py) const {
    return px >= 0 && py >= 0 && px < PixelWidth() && py < PixelHeight();
  }

  // The pixels for loops over many of them, without a call per pixel; coordinates are not checked. Valid
  // until the picture is resized, loaded or replaced: take it again after anything that may have done so (a
  // yield to the window system).
  class PixelReader {
   public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour Read(int px, int py) const { return FromArgb(bits_[py * stride_ + px]); }

   protected:
    friend class RasterSurface;
    std::uint32_t* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0;
  };
  class PixelWriter : public PixelReader {
   public:
    void Write(int px, int py, Colour c) { bits_[py * stride_ + px] = ToArgb(c); }
  };
  PixelWriter Pixels();
  PixelReader Pixels() const;

  // Fills the 4-connected region of pixels that have exactly the seed pixel's colour. A seed outside the
  // picture, or one whose region already has the colour, changes nothing.
  void FloodFill(int px, int py, Colour c);

  // Replaces this picture's pixels with a smooth-scaled copy of the whole source, over the whole of this
  // picture.
  void StretchFrom(const RasterSurface& source);
  // Copies the source one to one (same pixel size expected; the overlap is copied otherwise).
  void CopyFrom(const RasterSurface& source);

  // Loads a JPEG, BMP or PNG picture; the picture takes the file's pixel size. False (picture unchanged) when
  // the file cannot be read or decoded, or is larger than maxPixels.
  bool LoadPicture(const std::string& path, long long maxPixels = 100'000'000);
  // The same, with the reason a picture cannot be used.
  bool LoadPicture(const std::string& path, std::string& reason, long long maxPixels = 100'000'000);
  // Empties the picture to the back colour ("no picture").
  void RemovePicture() { Clear(); }

  // Writes the picture as a Windows bitmap (24-bit) or, for a path ending in ".png", as PNG. The file is
  // written under a temporary name in the same folder and renamed over the target, so a failed save never
  // leaves a partial file. `reason` says why a save failed.
  bool SaveImage(const std::string& path, std::string& reason) const;
  bool SaveImage(const std::string& path) const;

  // The picture as it stands, for painting it on screen and comparing it.
  const QImage& Image() const { return image_; }

 private:
  // Whether the pixels are this surface's own to write: a picture shared with a copy is copied first, and a
  // copy that finds no memory leaves the surface empty (no pixels) instead of rows that are not there.
  bool Writable() {
    if (image_.isNull()) return false;
    if (!image_.isDetached()) image_.detach();
    return !image_.isNull();
  }
  // Raw rows for the pixel loops: 0xFFRRGGBB words.
  std::uint32_t* Row(int py) { return reinterpret_cast<std::uint32_t*>(image_.scanLine(py)); }
  const std::uint32_t* Row(int py) const {
    return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(py));
  }
  void Dot(int px, int py, int width, std::uint32_t argb);
  void PixelLine(int x0, int y0, int x1, int y1, std::uint32_t argb);
  void WideLine(double x0, double y0, double x1, double y1, int width, Colour c);

  QImage image_;
};

// What the user is told when a picture of that size finds no memory.
std::string NotEnoughMemoryToDrawText(int width, int height);

// Writes `image` to the file at `path` in `format` ("PNG", "BMP"); false with the file's or the encoder's
// reason.
bool SaveImageFile(const QImage& image, const std::string& path, const char* format, std::string& reason);

}  // namespace tolvane
