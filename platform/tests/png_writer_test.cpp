// The PNG writer of big pictures: what it writes reads back, pixel for pixel, through Qt's own decoder
// (libpng), for pictures of one band and of many, and the picture writer takes it for big pictures only.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <random>
#include <string>

#include "platform/PngWriter.h"
#include "platform/RasterSurface.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

// Runs of colours with noise in them, as a map has: long flat stretches and single odd pixels.
QImage MapLikePicture(int width, int height, unsigned seed) {
  QImage image(width, height, QImage::Format_RGB32);
  std::mt19937 rng(seed);
  QRgb colour = 0xFFC0FFC0u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (rng() % 61 == 0) colour = 0xFF000000u | (rng() & 0xFFFFFFu);
      image.setPixel(x, y, rng() % 997 == 0 ? 0xFF000000u | (rng() & 0xFFFFFFu) : colour);
    }
  return image;
}

TEST(FastPng, ReadsBackPixelForPixel) {
  testing::TempDir dir;
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{1, 77}, std::pair{97, 1},
                             std::pair{301, 257}, std::pair{2001, 2003}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const QImage image = MapLikePicture(w, h, static_cast<unsigned>(w * 31 + h));
    const std::string path = dir.File("picture.png");
    std::string reason;
    ASSERT_TRUE(WriteFastPng(image, path, reason)) << reason;
    const QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
  }
}

TEST(FastPng, ThePictureWriterTakesItForBigPicturesAndNamesTheReason) {
  testing::TempDir dir;
  // The same picture above and below the size: both read back alike, and only the big one is ours (a single
  // IHDR then IDAT chunks of our size, no other chunk).
  const QImage big = MapLikePicture(2001, 2000, 5), small = big.copy(0, 0, 1999, 2000);
  ASSERT_GT(2001LL * 2000, kFastPngPixels);
  ASSERT_LT(1999LL * 2000, kFastPngPixels);
  for (const QImage* image : {&big, &small}) {
    const std::string path = dir.File("map.png");
    std::string reason;
    ASSERT_TRUE(SaveImageFile(*image, path, "PNG", reason)) << reason;
    EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32), *image);
    const std::string bytes = testing::ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes.substr(33 + 4, 4) == "IDAT", image == &big);
  }
  std::string reason;
  EXPECT_FALSE(WriteFastPng(big, dir.File("no/such/folder/map.png"), reason));
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
  EXPECT_FALSE(WriteFastPng(QImage(), dir.File("empty.png"), reason));
}

}  // namespace
}  // namespace tolvane
