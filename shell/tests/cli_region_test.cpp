/*
 * Runs the plot and basemap commands in process through RunCli and checks how both handle the
 * switches that choose a part of the map. The fixture builds a fresh program folder with map data
 * and a one-QSO log, and a second folder takes the picture. One test feeds in bad switches and
 * expects a usage error with no picture written. The other draws a zoomed picture, works out the
 * same view with the map classes, and reads single pixels where water, land and the marker should
 * be.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
#include "map/ViewMath.h"
#include "shell/CliCommands.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SourceDir;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;
constexpr auto Tag = tolvane::testing::AdifField;

// A program folder with the coast data and a log of one QSO in Amsterdam, home in Brussels.
class CliRegionTest : public ::testing::Test {
 protected:
  CliRegionTest() {
    WriteDefaultFieldList(program.Path());
    for (const char* name : {"Mapper.pnt", "paintma.txt", "Countries.txt", "Entities.txt"})
      fs::copy_file(SourceDir() / "data" / name, program.Path() / name);
    // The QSO has no latitude or longitude, so its place comes from the square. JO22ND starts at
    // 52.125 N 5.0833 E and is 2.5 by 5 minutes in size, so its centre is 52.146 N 5.125 E, the
    // point the marker check below uses.
    WriteFileBytes(Log(), "<EOH>\r\n" + Tag("CALL", "PA3AAA") + Tag("BAND", "20M") + Tag("MODE", "CW") +
                              Tag("QSO_DATE", "20240622") + Tag("TIME_ON", "1200") +
                              Tag("GRIDSQUARE", "JO22ND") + "<EOR>\r\n");
  }
  // Both streams are emptied first, so a check after a run sees the text of that run alone.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err, program.Path(), 0, nullptr);
  }
  std::string Log() const { return (program.Path() / "log.adi").string(); }
  std::string Picture() const { return (out_.Path() / "map.png").string(); }
  TempDir program, out_;
  std::ostringstream out, err;
};

TEST_F(CliRegionTest, BadViewSwitchesAreUsageErrorsThatSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> view;
    const char* says;
  };
  // Each text need only occur somewhere in the error output. The values 0.5 and 200 fall on either
  // side of the allowed zoom range, and 95 is beyond the pole.
  const Case cases[] = {
      {{"--region", "50,2,53"}, "--region takes LAT1,LON1,LAT2,LON2"},
      {{"--region", "50,2,95,7"}, "--region takes LAT1,LON1,LAT2,LON2"},
      {{"--region", "50,2,50,2"}, "two different corners"},
      {{"--region", "50,2,53,7", "--zoom", "4"}, "--region cannot be given with --zoom or --centre"},
      {{"--centre", "52,5"}, "--centre needs --zoom"},
      {{"--zoom", "0.5"}, "--zoom takes a number from 1 to 128"},
      {{"--zoom", "200"}, "--zoom takes a number from 1 to 128"},
      {{"--zoom", "x"}, "--zoom takes a number from 1 to 128"},
      {{"--zoom", "4", "--centre", "52;5"}, "--centre takes LAT,LON"},
      {{"--zoom", "4", "--zoom", "8"}, "--zoom"},
      {{"--zoom"}, "--zoom"},
  };
  for (const char* command : {"plot", "basemap"})
    for (const Case& c : cases) {
      std::vector<std::string> args{command};
      if (std::string(command) == "plot") args.push_back(Log());
      // One side is made a std::string so that the text is compared; two plain char pointers would
      // be compared by address.
      args.insert(args.end(), {command == std::string("plot") ? "--image" : "--out", Picture()});
      args.insert(args.end(), c.view.begin(), c.view.end());
      // The last case has a single word, so view[1] may be read only after the size check.
      SCOPED_TRACE(std::string(command) + " " + c.view[0] + " " + (c.view.size() > 1 ? c.view[1] : ""));
      EXPECT_EQ(Run(args), 2);
      EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
      EXPECT_FALSE(fs::exists(Picture()));
    }
  for (const char* command : {"plot", "basemap"}) {
    ASSERT_EQ(Run({command, "--help"}), 0);
    for (const char* option : {"--region LAT1,LON1,LAT2,LON2", "--zoom F", "--centre LAT,LON"})
      EXPECT_NE(out.str().find(option), std::string::npos) << command << " " << option;
  }
}

TEST_F(CliRegionTest, AZoomedPictureShowsTheRegionsLandWaterAndMarkerAtItsOwnScale) {
  // This must be the same place as the --home switch below, or the view worked out here would
  // differ from the drawn one.
  MapGeometryState home;
  SetHomeReference(home, 50.8f, 4.35f);
  struct Case {
    const ProjectionFacts* map;
    std::vector<std::string> view;
  };
  // The points probed below all lie within 50.5 to 53.5 N and 2.5 to 6.5 E; a new case must show
  // them too.
  const Case cases[] = {
      {&AzimuthalMap(), {"--zoom", "64", "--centre", "52,4.5"}},
      {&MillerMap(), {"--zoom", "64", "--centre", "52,4.5"}},
      {&AzimuthalMap(), {"--region", "50.5,2.5,53.5,6.5"}},
  };
  for (const Case& c : cases)
    for (const char* command : {"plot", "basemap"}) {
      SCOPED_TRACE(std::string(c.map->name) + " " + command + " " + c.view[0]);
      std::vector<std::string> args{command};
      const bool plot = std::string(command) == "plot";
      if (plot) args.push_back(Log());
      args.insert(args.end(), {plot ? "--image" : "--out", Picture(), "--width", "700", "--home", "50.8,4.35",
                               "--projection", c.map->name});
      args.insert(args.end(), c.view.begin(), c.view.end());
      ASSERT_EQ(Run(args), 0) << err.str();
      const QImage image(QString::fromStdString(Picture()));
      ASSERT_EQ(image.width(), 700);
      // The view the switches ask for, worked out here from the map's own numbers.
      const MapFrame whole(*c.map, home, {}, 700, PictureHeightFor(*c.map, 700), 1);
      // The numbers repeat those in the cases, so change both together. Only the first switch is
      // looked at to choose between zoom and box.
      const auto region =
          c.view[0] == "--zoom" ? ZoomOnPlace(whole, 64, 52, 4.5) : FitBox(whole, 50.5, 2.5, 53.5, 6.5);
      ASSERT_TRUE(region);
      const MapFrame view = whole.WithRegion(*region);
      const auto colourAt = [&](double lat, double lon) {
        const auto p = view.Forward(lat, lon);
        EXPECT_TRUE(p);
        const QRgb rgb = image.pixel(static_cast<int>(p->x), static_cast<int>(p->y));
        // Colour keeps red in the lowest byte, unlike QRgb: red 1, green 2, blue 3 becomes
        // 0x030201.
        return (static_cast<Colour>(qBlue(rgb)) << 16) | (qGreen(rgb) << 8) | qRed(rgb);
      };
      EXPECT_EQ(colourAt(53.3, 3.5), kDefaultWaterColour) << "the North Sea";
      EXPECT_EQ(colourAt(52.8, 5.3), kDefaultWaterColour) << "the IJsselmeer";
      EXPECT_EQ(colourAt(51.3, 5.5), kDefaultLandColour) << "Brabant";
      if (plot) {
        // The QSO's marker (JO22ND) is its screen size, not 64 times it: a few pixels from its centre the
        // land shows again.
        const auto at = view.Forward(52.146, 5.125);
        ASSERT_TRUE(at);
        const auto pixel = [&](int dx, int dy) {
          return image.pixel(static_cast<int>(at->x) + dx, static_cast<int>(at->y) + dy);
        };
        // The colour compared with is the land's, so this asks only that something covers it.
        EXPECT_NE(pixel(0, 0), qRgb(192, 255, 192)) << "the marker";
        EXPECT_EQ(pixel(20, 0), qRgb(192, 255, 192));
        EXPECT_EQ(pixel(0, 20), qRgb(192, 255, 192));
      }
      // Every run writes to the same path, so removing the picture keeps a later run from being
      // judged by an old one.
      fs::remove(Picture());
    }
}

}  // namespace
}  // namespace tolvane
