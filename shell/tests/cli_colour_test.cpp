#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/ProjectionTable.h"
#include "map/Style.h"
#include "platform/RasterSurface.h"
#include "shell/CliPlot.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;
constexpr auto Tag = tolvane::testing::AdifField;

constexpr Colour kSavedMapColour = MakeColour(90, 160, 230);
constexpr Colour kWorked = 255, kConfirmed = 4259584, kHeard = 16711680;

std::size_t BandNamed(const std::string& caption) {
  const auto& captions = BandCaptions();
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (captions[i] == caption) return i;
  return 0;
}

// Four QSOs far apart on the world map, of three classes, on 20 m, 40 m, 2 m and a band that is no ADIF
// band, in CW, SSB and two digital modes; saved base maps of one colour, the home marker off.
class CliColourTest : public ::testing::Test {
 protected:
  struct Placed {
    const char* call;
    float latitude, longitude;
    const char* band;
    const char* mode;
    const char* qsl;
  };
  static constexpr Placed kQsos[] = {{"K1ZZAB", 20, -30, "20m", "CW", ""},
                                     {"G4ZZAB", 51.5f, 0.13f, "40M", "ssb", "Y"},
                                     {"VK2ZZAB=", -33.87f, 151.21f, "21M", "FT8", ""},
                                     {"JA1ZZAB", 35.7f, 139.7f, "2M", "RTTY", "Y"}};

  CliColourTest() {
    WriteDefaultFieldList(program.Path());
    for (const bool azimuthal : {true, false}) {
      RasterSurface saved;
      saved.SetSizePixels(667, 667);
      saved.SetBackColour(kSavedMapColour);
      saved.Clear();
      EXPECT_TRUE(saved.SaveImage(
          (program.Path() / (azimuthal ? AzimuthalMap() : MillerMap()).baseMapFile).string()));
    }
    WriteSettings("");
    std::string text = "<EOH>\r\n";
    for (const Placed& q : kQsos)
      text += Tag("CALL", q.call) + Tag("BAND", q.band) + Tag("MODE", q.mode) + Tag("QSL_RCVD", q.qsl) +
              Tag("APP_LOGGER32_LAT", std::to_string(q.latitude)) +
              Tag("APP_LOGGER32_LNG", std::to_string(-q.longitude)) + "<EOR>\r\n";
    WriteFileBytes(log, text);
  }
  void WriteSettings(const std::string& more) {
    WriteFileBytes(
        program.File("Tolvane.ini"),
        "[Globals]\r\nLatitude=0\r\nLongitude=0\r\nDisplay=Miller\r\n[GCMapOptions]\r\nShowMe=False\r\n"
        "Marker=Large\r\n[MCMapOptions]\r\nShowMe=False\r\nMarker=Large\r\n" +
            more);
  }
  int Plot(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunPlotCommand(args, out, err, program.Path());
  }
  // The picture of the log plotted with `more` options; empty when the plot failed.
  QImage Picture(std::vector<std::string> more) {
    std::vector<std::string> args{log, "--image", png};
    args.insert(args.end(), more.begin(), more.end());
    if (Plot(args) != 0) return {};
    return QImage(QString::fromStdString(png));
  }
  // The colour at a place of the 667 x 333 world map (122 map units a degree of longitude, 240 of latitude).
  static Colour At(const QImage& image, float latitude, float longitude) {
    const QRgb c = image.pixel(static_cast<int>(std::lround((longitude * 122 + 22000) * 667 / 44000.0)),
                               static_cast<int>(std::lround((22000 - latitude * 240) * 333 / 44000.0)));
    return MakeColour(qRed(c), qGreen(c), qBlue(c));
  }
  static Colour Pixel(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return MakeColour(qRed(c), qGreen(c), qBlue(c));
  }

  TempDir program, work;
  std::string log = work.File("log.adi"), png = work.File("map.png");
  std::ostringstream out, err;
};

// Each marker in the colour of its class, band or mode class; the legend (its panel at the top left, the
// first entry's marker in the first row) only when the colours are not the classes'.
TEST_F(CliColourTest, MarkersTakeTheColourOfTheirClassBandOrModeWithALegendOfThem) {
  const MarkerPalette& p = MarkerPalette::Default();
  const std::size_t other = 0, b20 = BandNamed("20M"), b40 = BandNamed("40M"), b2 = BandNamed("2M");
  struct Case {
    std::vector<std::string> options;
    Colour expected[4];
    bool legend;
    Colour firstEntry;
  };
  const Case cases[] = {
      {{}, {kWorked, kConfirmed, kHeard, kConfirmed}, false, 0},
      {{"--colour-by", "class"}, {kWorked, kConfirmed, kHeard, kConfirmed}, false, 0},
      // The legend in the dialogs' band order, 2 m first.
      {{"--colour-by", "band"}, {p.bands[b20], p.bands[b40], p.bands[other], p.bands[b2]}, true, p.bands[b2]},
      {{"--colour-by", "mode"}, {p.modes[2], p.modes[1], p.modes[3], p.modes[3]}, true, p.modes[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "default" : c.options[1]);
    const QImage image = Picture(c.options);
    ASSERT_FALSE(image.isNull()) << err.str();
    ASSERT_EQ(image.width(), 667);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(At(image, kQsos[i].latitude, kQsos[i].longitude), c.expected[i]) << kQsos[i].call;
    EXPECT_EQ(Pixel(image, 9, 9), c.legend ? colours::kWhite : kSavedMapColour) << "the legend's panel";
    EXPECT_EQ(Pixel(image, 19, 18), c.legend ? c.firstEntry : kSavedMapColour) << "its first entry";
  }
  // Four bands, one a row: the fifth row is the map again.
  const QImage bands = Picture({"--colour-by", "band"});
  EXPECT_EQ(Pixel(bands, 19, 18 + 15 * 3), p.bands[other]) << "the band that is none last";
  EXPECT_EQ(Pixel(bands, 19, 18 + 15 * 5), kSavedMapColour);
}

// The scheme of the map's section and the palette's keys are the settings'; --colour-by wins over them.
TEST_F(CliColourTest, TheSettingsGiveTheSchemeAndTheColoursAndTheOptionWins) {
  const Colour mine = MakeColour(10, 20, 30);
  WriteSettings("ColourBy=band\r\n[MarkerColours]\r\nBand20M=" + std::to_string(mine) +
                "\r\nBand40M=junk\r\n");
  const QImage byBand = Picture({});
  ASSERT_FALSE(byBand.isNull()) << err.str();
  EXPECT_EQ(At(byBand, kQsos[0].latitude, kQsos[0].longitude), mine);
  EXPECT_EQ(At(byBand, kQsos[1].latitude, kQsos[1].longitude),
            MarkerPalette::Default().bands[BandNamed("40M")])
      << "a key that does not read leaves the default";
  const QImage byClass = Picture({"--colour-by", "class"});
  EXPECT_EQ(At(byClass, kQsos[0].latitude, kQsos[0].longitude), kWorked);
  EXPECT_EQ(Pixel(byClass, 9, 9), kSavedMapColour);
}

TEST_F(CliColourTest, AnUnknownOrMissingSchemeIsAUsageError) {
  for (const std::vector<std::string>& bad : {std::vector<std::string>{log, "--colour-by", "colour"},
                                              {log, "--colour-by", "Band"},
                                              {log, "--colour-by"},
                                              {log, "--colour-by", "band", "--colour-by", "mode"}}) {
    EXPECT_EQ(Plot(bad), 2) << bad.back();
    EXPECT_NE(err.str().find("--colour-by"), std::string::npos) << err.str();
  }
  EXPECT_NE(err.str().find("usage: tolvane-cli plot"), std::string::npos);
  ASSERT_EQ(Plot({"--help"}), 0);
  EXPECT_NE(out.str().find("--colour-by class|band|mode"), std::string::npos);
}

}  // namespace
}  // namespace tolvane
