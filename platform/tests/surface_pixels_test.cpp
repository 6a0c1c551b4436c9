// Round dots and one-pixel lines on the raster surface, compared pixel by pixel with a plain reference of the
// same shapes, at the picture's edges and corners and beyond them, where clipping a row span can go wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/RasterSurface.h"
#include "platform/Twips.h"

namespace tolvane {
namespace {

constexpr int kW = 23, kH = 17;
constexpr Colour kBack = 0xFFFFFF, kInk = 0x3366CC;

RasterSurface MakeSurface() {
  RasterSurface s(PixelsToTwips(kW), PixelsToTwips(kH));
  s.SetBackColour(kBack);
  s.Clear();
  s.SetScale(0, 0, kW, kH);  // drawn coordinates are pixels
  return s;
}

// The disc of a pen `width` pixels across: even widths are centred between pixels.
bool InDisc(int dx, int dy, int width) {
  if (width <= 1) return dx == 0 && dy == 0;
  const double c = width % 2 == 0 ? -0.5 : 0.0, r = width / 2.0;
  return (dx - c) * (dx - c) + (dy - c) * (dy - c) <= r * r;
}

std::string Differences(const RasterSurface& s, const std::vector<bool>& expected) {
  std::string out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if ((s.ReadPixel(x, y) == kInk) != expected[static_cast<std::size_t>(y * kW + x)])
        out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return out;
}

TEST(SurfacePixels, DotsMatchTheDiscEverywhereTheyAreClipped) {
  const int centres[][2] = {{11, 8}, {0, 0},      {kW - 1, kH - 1}, {-2, 8},  {kW + 1, 3},
                            {5, -3}, {7, kH + 2}, {-4, -4},         {-50, 3}, {1, kH}};
  for (int width = 1; width <= 12; ++width) {
    for (const auto& c : centres) {
      RasterSurface s = MakeSurface();
      s.SetPenWidth(width);
      s.Point(c[0], c[1], kInk);
      std::vector<bool> expected(kW * kH);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          expected[static_cast<std::size_t>(y * kW + x)] = InDisc(x - c[0], y - c[1], width);
      EXPECT_EQ(Differences(s, expected), "") << "width " << width << " at " << c[0] << "," << c[1];
    }
  }
}

TEST(SurfacePixels, DotsOfTwoWidthsInTurnKeepTheirOwnShapes) {
  // A marker alternates an outline width with an inner one; a third width must not disturb either.
  for (const int widths : {97, 75, 53, 93}) {
    const int outer = widths / 10, inner = widths % 10;
    RasterSurface s = MakeSurface();
    for (int round = 0; round < 3; ++round) {
      s.SetPenWidth(round == 1 ? 4 : outer);
      s.Point(11, 8, kBack);
      s.SetPenWidth(outer);
      s.Point(11, 8, kInk);
      s.SetPenWidth(inner);
      s.Point(11, 8, kBack);
    }
    std::vector<bool> expected(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        expected[static_cast<std::size_t>(y * kW + x)] =
            InDisc(x - 11, y - 8, outer) && !InDisc(x - 11, y - 8, inner);
    EXPECT_EQ(Differences(s, expected), "") << outer << "/" << inner;
  }
}

TEST(SurfacePixels, LinesKeepTheirPathInsideThePictureWhenTheyCrossItsEdges) {
  const int lines[][4] = {{-5, -3, 30, 20}, {3, 20, 3, -4}, {-8, 8, 40, 8}, {22, 0, 0, 16}, {5, 5, 5, 5}};
  for (const auto& l : lines) {
    RasterSurface s = MakeSurface();
    s.Line(l[0], l[1], l[2], l[3], kInk);
    std::vector<bool> expected(kW * kH);
    int x0 = l[0], y0 = l[1];
    const int x1 = l[2], y1 = l[3];
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      if (x0 >= 0 && y0 >= 0 && x0 < kW && y0 < kH) expected[static_cast<std::size_t>(y0 * kW + x0)] = true;
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
    EXPECT_EQ(Differences(s, expected), "") << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
  }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Pens are given in screen pixels at 100 %; a picture of a denser screen draws them that many times as wide.
TEST(SurfacePixels, TheDeviceScaleWidensDotsLinesAndCirclesAlike) {
  const struct {
    double scale;
    int pen, dot;  // the pen asked for, the dot drawn
  } cases[] = {{1, 9, 9}, {1.5, 9, 14}, {2, 9, 18}, {2, 1, 2}, {1.25, 1, 1}, {0.5, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    SCOPED_TRACE(c.pen);
    RasterSurface s = MakeSurface();
    s.SetDeviceScale(c.scale);
    s.SetPenWidth(c.pen);
    EXPECT_EQ(s.PenWidth(), c.pen);
    EXPECT_EQ(s.DevicePenWidth(), c.dot);
    s.Point(11, 8, kInk);
    std::vector<bool> expected(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        expected[static_cast<std::size_t>(y * kW + x)] = InDisc(x - 11, y - 8, c.dot);
    EXPECT_EQ(Differences(s, expected), "");
  }
  // A line and a circle of the thinnest pen on a picture of twice the density: two pixels across.
  RasterSurface s = MakeSurface();
  s.SetDeviceScale(2);
  s.SetForeColour(kInk);
  s.Line(11, 1, 11, 15, kInk);
  s.Circle(11, 8, 6);
  for (const int y : {4, 5, 11, 12}) {
    int inked = 0;
    for (int x = 8; x <= 14; ++x) inked += s.ReadPixel(x, y) == kInk;
    EXPECT_EQ(inked, 2) << "line at row " << y;
  }
  int ring = 0;
  for (int x = 0; x <= 8; ++x) ring += s.ReadPixel(x, 8) == kInk;
  EXPECT_EQ(ring, 2) << "circle on its left";
}

}  // namespace
}  // namespace tolvane
