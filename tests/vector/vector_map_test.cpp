#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "map/BaseMap.h"
#include "shell/MapPicture.h"
#include "tests/badinput/BadInput.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using badinput::RunCli;
using testing::ReadFileBytes;
using testing::TempDir;

fs::path Samples() {
  const char* dir = std::getenv("TOLVANE_SOURCE_DIR");
  return fs::path(dir ? dir : ".") / "data" / "samples";
}

enum class PixelClass { Land, Water, Dark, Other };

// Land and water by the nearer of the two default colours, dark for coastlines, markers' outlines and text.
PixelClass Classify(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  if (r + g + b < 3 * 90) return PixelClass::Dark;
  auto distance = [&](Colour c) {
    const int dr = r - RedOf(c), dg = g - GreenOf(c), db = b - BlueOf(c);
    return dr * dr + dg * dg + db * db;
  };
  const int land = distance(kDefaultLandColour), water = distance(kDefaultWaterColour);
  if (std::min(land, water) > 30 * 30) return PixelClass::Other;
  return land < water ? PixelClass::Land : PixelClass::Water;
}

struct Comparison {
  double agreement = 0;  // pixels whose class the other picture has within `slack` pixels
  double darkKept = 0;   // of the reference's dark pixels, those dark there too
};

// The reference against `other` at offset (dx, dy). Lines of a scaled raster map are wider and softer than
// the vector ones, so a class found within `slack` pixels counts as the same.
Comparison Compare(const QImage& reference, const QImage& other, int slack, int dx = 0, int dy = 0) {
  long same = 0, all = 0, dark = 0, darkSame = 0;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x) {
      const PixelClass want = Classify(reference.pixel(x, y));
      bool found = false;
      for (int sy = -slack; sy <= slack && !found; ++sy)
        for (int sx = -slack; sx <= slack && !found; ++sx) {
          const int ox = x + dx + sx, oy = y + dy + sy;
          found = other.valid(ox, oy) && Classify(other.pixel(ox, oy)) == want;
        }
      ++all;
      same += found;
      if (want == PixelClass::Dark) {
        ++dark;
        darkSame += found;
      }
    }
  return {static_cast<double>(same) / static_cast<double>(all),
          dark ? static_cast<double>(darkSame) / static_cast<double>(dark) : 0};
}

int Slack(int width) {
  return std::max(1, width / 667);
}

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

struct Case {
  const char* projection;
  int width;
};

class VectorMapTest : public ::testing::TestWithParam<Case> {};

// The SVG, drawn by a renderer that is not Qt, shows the same land, water and lines as the PNG of its size;
// its coastlines are paths over a single embedded picture of the fills.
TEST_P(VectorMapTest, SvgMatchesThePngOfItsSize) {
  const Case c = GetParam();
  TempDir dir;
  const std::string png = (dir.Path() / "map.png").string(), svg = (dir.Path() / "map.SVG").string();
  const std::string rendered = (dir.Path() / "svg.png").string();
  const std::string log = (Samples() / "sample.adi").string(), ini = (Samples() / "sample.ini").string();
  const std::string width = std::to_string(c.width);
  for (const std::string& out : {png, svg}) {
    const auto r = RunCli(
        {"plot", log, "--settings", ini, "--projection", c.projection, "--image", out, "--width", width});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  ASSERT_EQ(
      Shell("rsvg-convert -w " + width + " -h " + std::to_string(c.width / (c.projection[0] == 'm' ? 2 : 1)) +
            " -o '" + rendered + "' '" + svg + "'"),
      0);
  const QImage reference(QString::fromStdString(png)), vector(QString::fromStdString(rendered));
  ASSERT_EQ(vector.size(), reference.size());
  const Comparison m = Compare(reference, vector, Slack(c.width));
  EXPECT_GE(m.agreement, 0.97);
  // The fills hold no dark pixels: the coastlines, compass and marker outlines are the vector layers.
  EXPECT_GE(m.darkKept, 0.9);

  const std::string text = ReadFileBytes(svg);
  std::size_t images = 0, lines = 0;
  for (std::size_t at = text.find("<image"); at != std::string::npos; at = text.find("<image", at + 1))
    ++images;
  for (std::size_t at = text.find("<polyline"); at != std::string::npos; at = text.find("<polyline", at + 1))
    ++lines;
  EXPECT_EQ(images, 1u);
  EXPECT_GT(lines, 100u);  // the coastlines, a polyline each
}

INSTANTIATE_TEST_SUITE_P(Maps, VectorMapTest,
                         ::testing::Values(Case{"azimuthal", 667}, Case{"azimuthal", 1500},
                                           Case{"miller", 900}));

// The PDF page at 300 dpi holds the map as large as its printable part allows, matching the PNG of the map's
// size, with the caption under it; it draws more than one picture (its lines are paths).
TEST(VectorMapPdf, PageHoldsTheMapAsLargeAsItFitsWithTheCaptionUnderIt) {
  TempDir dir;
  const std::string png = (dir.Path() / "map.png").string(), pdf = (dir.Path() / "map.Pdf").string();
  const std::string log = (Samples() / "sample.adi").string(), ini = (Samples() / "sample.ini").string();
  const PdfPage page{.paper = PaperSize::Letter, .portrait = true};
  const PageRect place = PdfMapPlace(page, PictureShape::Square);
  for (const std::string& out : {png, pdf}) {
    const auto r =
        RunCli({"plot", log, "--settings", ini, "--projection", "azimuthal", "--image", out, "--width",
                std::to_string(place.width), "--page", "letter", "--orientation", "portrait"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string prefix = (dir.Path() / "page").string();
  ASSERT_EQ(Shell("pdftoppm -png -r 300 -singlefile '" + pdf + "' '" + prefix + "'"), 0);
  const QImage reference(QString::fromStdString(png)), rendered(QString::fromStdString(prefix + ".png"));
  const PagePixels p = PdfPagePixels(page);
  ASSERT_NEAR(rendered.width(), p.width, 2);
  ASSERT_NEAR(rendered.height(), p.height, 2);
  const Comparison m = Compare(reference, rendered, Slack(place.width), place.left, place.top);
  EXPECT_GE(m.agreement, 0.97);
  EXPECT_GE(m.darkKept, 0.9);
  // The caption's lines under the map: dark text in the band below it, nothing below the band.
  int captionDark = 0, belowDark = 0;
  const int bandTop = place.top + place.height,
            bandBottom = bandTop + (kPdfCaptionLines + 1) * kPdfCaptionLineDots;
  for (int y = bandTop + 4; y < rendered.height(); ++y)
    for (int x = 0; x < rendered.width(); ++x)
      if (qGray(rendered.pixel(x, y)) < 100) ++(y < bandBottom ? captionDark : belowDark);
  EXPECT_GT(captionDark, 2000);
  EXPECT_EQ(belowDark, 0);
  // The labels are text in a font, not pixels.
  EXPECT_NE(ReadFileBytes(pdf).find("/FontFile"), std::string::npos);
}

// Every page, either way round: the page's size, and the map filling it inside the margin, touching the
// margins across or its caption touching the bottom margin.
TEST(VectorMapPdf, EveryPaperAndOrientationIsFilled) {
  const struct {
    PaperSize paper;
    int width, height;  // portrait, in dots at 300 dpi
  } papers[] = {{PaperSize::A4, 2480, 3508},
                {PaperSize::A3, 3508, 4961},
                {PaperSize::Letter, 2550, 3300},
                {PaperSize::Legal, 2550, 4200},
                {PaperSize::Tabloid, 3300, 5100}};
  for (const auto& paper : papers)
    for (const bool portrait : {true, false})
      for (const bool disc : {true, false}) {
        SCOPED_TRACE(std::to_string(paper.width) + (portrait ? " portrait" : " landscape") +
                     (disc ? " azimuthal" : " Miller"));
        const PdfPage page{.paper = paper.paper, .portrait = portrait};
        const PagePixels p = PdfPagePixels(page);
        EXPECT_NEAR(portrait ? p.width : p.height, paper.width, 2);
        EXPECT_NEAR(portrait ? p.height : p.width, paper.height, 2);
        const PageRect r = PdfMapPlace(page, disc ? PictureShape::Square : PictureShape::HalfAsHigh);
        const int margin = std::min(p.width, p.height) / 20;
        const int bottom = r.top + r.height + (kPdfCaptionLines + 1) * kPdfCaptionLineDots;
        EXPECT_EQ(r.height, disc ? r.width : r.width / 2);
        EXPECT_GE(r.left, margin);
        EXPECT_GE(r.top, margin);
        EXPECT_LE(bottom, p.height - margin);
        EXPECT_TRUE(r.width >= p.width - 2 * margin - 1 || bottom >= p.height - margin - 2)
            << r.width << " x " << r.height << " at " << r.left << "," << r.top;
      }
}

// Widths outside 200..8000 are refused for the vector files; the raster files keep their wider range.
TEST(VectorMapCli, WidthRangeByFormat) {
  TempDir dir;
  const std::string log = (Samples() / "sample.adi").string(), ini = (Samples() / "sample.ini").string();
  struct Row {
    const char* name;
    const char* width;
    int status;
  };
  for (const Row& row : {Row{"a.svg", "199", 2}, Row{"a.pdf", "8001", 2}, Row{"a.png", "100", 0},
                         Row{"a.bmp", "16", 0}, Row{"a.svg", "200", 0}}) {
    const std::string out = (dir.Path() / row.name).string();
    const auto r = RunCli({"plot", log, "--settings", ini, "--image", out, "--width", row.width});
    EXPECT_EQ(r.status, row.status) << row.name << " " << row.width << ": " << r.err;
    EXPECT_EQ(fs::exists(out), row.status == 0) << row.name;
  }
  const auto bad =
      RunCli({"plot", log, "--settings", ini, "--image", (dir.Path() / "a.pdf").string(), "--page", "a5"});
  EXPECT_EQ(bad.status, 2);
}

}  // namespace
}  // namespace tolvane
