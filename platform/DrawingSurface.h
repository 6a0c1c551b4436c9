#pragma once

#include <string>

#include "platform/Colour.h"

namespace tolvane {

class RasterSurface;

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

// What the map draws on: a picture with a user coordinate system, dots, lines, circles and text in colours
// given as 0x00BBGGRR. The raster backend (platform/RasterSurface.h) is the pixel-exact picture of the window
// and the saved files, with flood fills and pixel access; the painter backend (platform/PainterSurface.h)
// draws the same calls on any Qt paint device, an SVG or PDF file among them.
//
// User coordinates map to pixels as pixel = (u - scaleLeft) * pixelsPerTwip * sizeTwips / scaleWidth. A
// negative scale height puts y upwards.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  int WidthTwips() const { return widthTwips_; }
  int HeightTwips() const { return heightTwips_; }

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

  // Picture pixels per screen pixel at 100 % (the screen's device pixel ratio on a window's map; 1 for the
  // files). Pen widths, and the sizes that the drawing code takes through DevicePixels, are given at 100 %
  // and drawn this many times as wide, so that a marker is as big on a dense screen as on a plain one.
  void SetDeviceScale(double scale) { deviceScale_ = scale > 0 ? scale : 1; }
  double DeviceScale() const { return deviceScale_; }
  // A size in screen pixels at 100 % as picture pixels: rounded, at least 1.
  int DevicePixels(int pixels) const;
  // The pen width as drawn.
  int DevicePenWidth() const { return DevicePixels(penWidth_); }

  // Erases the whole picture to the back colour; the current position goes to (0, 0).
  virtual void Clear() = 0;

  // A dot pen-width pixels across, centred on (x, y); the current position moves there.
  void Point(double x, double y) { Point(x, y, foreColour_); }
  virtual void Point(double x, double y, Colour c) = 0;
  // A line from the current position to (x, y), both end pixels included; the current position moves there.
  void LineTo(double x, double y) { LineTo(x, y, foreColour_); }
  void LineTo(double x, double y, Colour c);
  // A line between two points that leaves the current position alone.
  virtual void Line(double x1, double y1, double x2, double y2, Colour c) = 0;
  // Circle outline in the fore colour, one screen pixel wide; the radius is in user units of the x axis.
  virtual void Circle(double cx, double cy, double radius) = 0;

  void SetCurrentPosition(double x, double y) {
    currentX_ = x;
    currentY_ = y;
  }
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }

  // Text drawn on a transparent background at the current position (its top left corner), turned about that
  // corner by the escapement, in the fore colour.
  virtual void PrintText(const std::string& text, const FontSpec& font) = 0;
  // Width of the text in twips in the given font.
  static double TextWidthTwips(const std::string& text, const FontSpec& font);

  // The pixels behind the calls where the surface keeps them (the raster backend): what works pixel by
  // pixel (a shade, a hollow marker's hole, a fill) draws there. Nothing on a picture of paths.
  virtual RasterSurface* Raster() { return nullptr; }
  virtual const RasterSurface* Raster() const { return nullptr; }
  // A raster picture over the whole surface, scaled to its pixel size: the pixel work beneath the paths.
  virtual void DrawPicture(const RasterSurface& picture) = 0;

 protected:
  int widthTwips_ = 0;
  int heightTwips_ = 0;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
  Colour backColour_ = colours::kWhite;
  Colour foreColour_ = colours::kBlack;
  int penWidth_ = 1;
  double deviceScale_ = 1;
  double currentX_ = 0, currentY_ = 0;
};

}  // namespace tolvane
