#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "platform/Colour.h"

namespace tolvane {

// Font of a text drawn on a surface. Height is in pixels, weight 400 normal / 800 bold, escapement in tenths
// of a degree counter-clockwise (negative turns the text clockwise).
struct FontSpec {
  std::string face = "Arial";
  int heightPixels = 13;
  int weight = 400;
  int escapement = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// A retained raster picture with a user coordinate system, drawn without anti-aliasing so that lines are
// closed pixel paths and flood fills see exact colours. Pixels are 32-bit RGB; colours cross this interface
// as 0x00BBGGRR.
//
// User coordinates map to pixels as pixel = (u - scaleLeft) * pixelsPerTwip * sizeTwips / scaleWidth, rounded
// to the nearest pixel. A negative scale height puts y upwards.
class Surface {
 public:
  Surface();
  Surface(int widthTwips, int heightTwips);

  // Size in twips; the pixel size is the twips divided by 15, rounded. Existing pixels are kept at the top
  // left.
  void SetSizeTwips(int widthTwips, int heightTwips);
  void SetSizePixels(int width, int height);
  int WidthTwips() const { return widthTwips_; }
  int HeightTwips() const { return heightTwips_; }
  int PixelWidth() const { return image_.width(); }
  int PixelHeight() const { return image_.height(); }

  void SetScale(double left, double top, double width, double height);
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const { return scaleWidth_; }
  double ScaleHeight() const { return scaleHeight_; }
  // User coordinates to fractional pixel coordinates, and back.
  double ToPixelX(double x) const;
  double ToPixelY(double y) const;
  double FromPixelX(double px) const;
  double FromPixelY(double py) const;

  void SetBackColour(Colour c) { backColour_ = c; }
  Colour BackColour() const { return backColour_; }
  void SetForeColour(Colour c) { foreColour_ = c; }
  Colour ForeColour() const { return foreColour_; }
  void SetPenWidth(int pixels) { penWidth_ = pixels < 1 ? 1 : pixels; }
  int PenWidth() const { return penWidth_; }

  // Erases the whole picture to the back colour; the current position goes to (0, 0).
  void Clear();

  // A dot pen-width pixels across, centred on (x, y); the current position moves there.
  void Point(double x, double y);
  void Point(double x, double y, Colour c);
  // A line from the current position to (x, y), both end pixels included; the current position moves there.
  void LineTo(double x, double y);
  void LineTo(double x, double y, Colour c);
  // A line between two points that leaves the current position alone.
  void Line(double x1, double y1, double x2, double y2, Colour c);
  // Circle outline in the fore colour; the radius is in user units of the x axis.
  void Circle(double cx, double cy, double radius);

  void SetCurrentPosition(double x, double y);
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }

  // Text drawn on a transparent background at the current position (its top left corner), turned about that
  // corner by the escapement, in the fore colour.
  void PrintText(const std::string& text, const FontSpec& font);
  // Width of the text in twips in the given font.
  static double TextWidthTwips(const std::string& text, const FontSpec& font);

  // Pixel access. Reading outside the picture gives kNoPixel; writing there does nothing.
  static constexpr Colour kNoPixel = 0xFFFFFFFFu;
  Colour ReadPixel(int px, int py) const;
  void WritePixel(int px, int py, Colour c);
  bool Contains(int px, int py) const {
    return px >= 0 && py >= 0 && px < PixelWidth() && py < PixelHeight();
  }

  // Fills the 4-connected region of pixels that have exactly the seed pixel's colour. A seed outside the
  // picture, or one whose region already has the colour, changes nothing.
  void FloodFill(int px, int py, Colour c);

  // Replaces this picture's pixels with a smooth-scaled copy of the whole source, over the whole of this
  // picture.
  void StretchFrom(const Surface& source);
  // Copies the source one to one (same pixel size expected; the overlap is copied otherwise).
  void CopyFrom(const Surface& source);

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

  const QImage& Image() const { return image_; }
  QImage& MutableImage() { return image_; }
  // Raw row access for pixel loops that must not allocate: 0xFFRRGGBB words.
  std::uint32_t* Row(int py) { return reinterpret_cast<std::uint32_t*>(image_.scanLine(py)); }
  const std::uint32_t* Row(int py) const {
    return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(py));
  }

 private:
  void Dot(int px, int py, int width, std::uint32_t argb);
  void PixelLine(int x0, int y0, int x1, int y1, std::uint32_t argb);
  void WideLine(double x0, double y0, double x1, double y1, int width, Colour c);

  QImage image_;
  int widthTwips_ = 0;
  int heightTwips_ = 0;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
  Colour backColour_ = colours::kWhite;
  Colour foreColour_ = colours::kBlack;
  int penWidth_ = 1;
  double currentX_ = 0, currentY_ = 0;
};

// Writes `image` to the file at `path` in `format` ("PNG", "BMP"); false with the file's or the encoder's
// reason.
bool SaveImageFile(const QImage& image, const std::string& path, const char* format, std::string& reason);

}  // namespace tolvane
