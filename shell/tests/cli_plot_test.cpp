/*
 * Tests the plot and locate commands of tolvane-cli: exit status, printed text, list files and the
 * pixels of the written pictures. Most tests call the command functions in process through
 * CliPlotTest, which keeps a program folder with settings and saved base maps apart from a work
 * folder for logs and output. The last tests run the built program through the shell and read back
 * its redirected output. Pictures are judged by colour: a saved base map has a colour of its own,
 * so a single pixel tells whether it was used or a new map was built.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/GridOverlay.h"
#include "shell/CliPlot.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::ReadFileBytes;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// Marks the saved base maps. It is not among the colours a newly built map may show, so finding it
// proves that the saved file was used.
constexpr Colour kSavedMapColour = MakeColour(90, 160, 230);
// Compared for equality with pixels read back from the pictures, so a blended or scaled marker
// would not match.
constexpr Colour kWorked = 255, kConfirmed = 4259584, kHeard = 16711680;

std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// An empty latitude or longitude leaves that field out entirely, which makes a QSO with half a
// position. Longitudes in this field count positive to the west: "-30" is drawn 30 degrees east.
// Elsewhere, as in --home, west is negative.
std::string Record(const std::string& call, const std::string& lat, const std::string& lng,
                   const std::string& extra = "") {
  std::string r = tag("CALL", call) + tag("BAND", "20M") + tag("MODE", "CW") + extra;
  if (!lat.empty()) r += tag("APP_LOGGER32_LAT", lat);
  if (!lng.empty()) r += tag("APP_LOGGER32_LNG", lng);
  return r + "<EOR>\r\n";
}

// Names relative to the folder, subfolders included. A set makes the comparison independent of the
// order in which the directory is read.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(e.path(), folder).string());
  return names;
}

// A program folder: the field list, saved base maps of one colour for both projections and a settings file
// with the home at 0 N 0 E, the compass and the home marker switched off.
class CliPlotTest : public ::testing::Test {
 protected:
  // The checks here are EXPECT because gtest's ASSERT macros cannot be used in a constructor.
  CliPlotTest() {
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
    log = work.File("log.adi");
    // One QSO for each outcome: K1ZZAB worked, G4ZZAB confirmed by its QSL_RCVD, VK2ZZAB= heard by
    // the "=", and ZS6ZZAB not plotted because it has a longitude but no latitude.
    WriteFileBytes(log, "export\r\n<EOH>\r\n" + Record("K1ZZAB", "20", "-30") +
                            Record("G4ZZAB", "51.5", "0.13", tag("QSL_RCVD", "Y")) +
                            Record("VK2ZZAB=", "-33.87", "-151.21") + Record("ZS6ZZAB", "", "-28.05"));
  }
  // The added text follows the [MCMapOptions] section, so it must open a section of its own unless
  // its keys belong there.
  void WriteSettings(const std::string& more) {
    WriteFileBytes(
        program.File("Tolvane.ini"),
        "[Globals]\r\nLatitude=0\r\nLongitude=0\r\nDisplay=Azimuthal\r\n[GCMapOptions]\r\nShowComp=False\r\n"
        "ShowMe=False\r\nMarker=Large\r\n[MCMapOptions]\r\nShowMe=False\r\nMarker=Large\r\n" +
            more);
  }
  // Clears both streams, so the checks see one run only. Without --settings the command reads
  // Tolvane.ini from the program folder.
  int Plot(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunPlotCommand(args, out, err, program.Path());
  }
  // Standard error without the notices of the data files this program folder lacks (a base map built for
  // another home than the saved one's).
  std::string ErrBesidesDataFiles() const {
    // Removes each occurrence, not just the first. The notices must match the program's text
    // letter for letter. Each pass shortens the text, so the loop ends.
    std::string text = err.str();
    for (const char* notice :
         {"The databse file 'Mapper.pnt' not found.\n", "The databse file 'paintma.txt' not found.\n"})
      for (std::size_t at; (at = text.find(notice)) != std::string::npos;)
        text.erase(at, std::strlen(notice));
    return text;
  }
  int Locate(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunLocateCommand(args, out, err, program.Path());
  }

  TempDir program, work;
  std::string log;
  std::ostringstream out, err;
};

// Expected when the home is 0, 0 and --home is missing. It is compared whole, as the only text on
// standard error or as its end.
const char* const kNoHome =
    "tolvane-cli: no home station in the settings: the map is centred at 0.0, 0.0; give --home LAT,LON or a "
    "locator\n";

// The full output for the fixture's four QSOs when no filter applies.
const char* const kSummary =
    " 4 QSOs Read\n --------------------\n 3 QSOs Plotted\n   1 Worked\n   1 Confirmed\n   1 Heard\n"
    " --------------------\n 1 Not Plotted\n";

TEST_F(CliPlotTest, PrintsTheSummaryAndWritesNothingIntoTheProgramFolder) {
  // Taken after the fixture has written its files, so a new name in the second listing can only
  // come from the command. Names are compared, not contents.
  const auto before = Listing(program.Path());
  EXPECT_EQ(Plot({log}), 0) << err.str();
  EXPECT_EQ(out.str(), kSummary);
  EXPECT_EQ(err.str(), kNoHome) << "the settings' home is a first start's 0, 0";
  EXPECT_EQ(Listing(program.Path()), before);
}

TEST_F(CliPlotTest, ListsAreTheListEntriesOneALine) {
  const std::string dir = work.File("lists/new");
  ASSERT_EQ(Plot({log, "--lists", dir}), 0) << err.str();
  const std::string blanks(60, ' ');
  EXPECT_EQ(ReadFileBytes(dir + "/notplotted.txt"), "ZS6ZZAB\n");
  const std::string worked = ReadFileBytes(dir + "/worked.txt");
  // The call is 6 characters, followed by 60 blanks and the first separator, 67 in all. A call
  // that could not be placed stands alone on its line instead.
  EXPECT_EQ(worked.substr(0, 6 + 60 + 1), "K1ZZAB" + blanks + "|");
  EXPECT_EQ(worked.back(), '\n');
  EXPECT_EQ(std::count(worked.begin(), worked.end(), '\n'), 1);
  EXPECT_EQ(ReadFileBytes(dir + "/confirmed.txt").substr(0, 6), "G4ZZAB");
  EXPECT_EQ(ReadFileBytes(dir + "/heard.txt").substr(0, 8), "VK2ZZAB=");
}

// At 667 pixels the saved base map is the map; at another width the map is built at that width (this program
// folder has no coastlines or seeds: land inside the disc, grey outside, every pixel of the picture in one of
// the map's own colours, none blended by scaling).
TEST_F(CliPlotTest, ImageShowsTheMarkersOnTheVisibleMap) {
  // The Miller picture is half as high as it is wide, rounded down: 667 gives 333.
  for (const auto& [projection, width, height] :
       {std::tuple{"azimuthal", 667, 667}, std::tuple{"azimuthal", 400, 400}, std::tuple{"miller", 667, 333},
        std::tuple{"miller", 600, 300}}) {
    SCOPED_TRACE(std::string(projection) + " " + std::to_string(width));
    const std::string png = work.File(std::string(projection) + ".png");
    ASSERT_EQ(Plot({log, "--projection", projection, "--image", png, "--width", std::to_string(width)}), 0)
        << err.str();
    // The notice about the missing Mapper.pnt appears exactly when a map has to be built, so it
    // must be absent at 667 and present at the other widths.
    const bool saved = width == 667;
    EXPECT_EQ(err.str().find("Mapper.pnt' not found") != std::string::npos, !saved) << err.str();
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    // Turns map coordinates, -22000 to 22000 on both axes with y upwards, into a pixel counted
    // from the top left. For x 3660 and y 4800 on the 667 by 333 map that is 389 and 130.
    const auto colourAt = [&](double x, double y) {
      const int px = static_cast<int>(std::lround((x + 22000) * width / 44000.0));
      const int py = static_cast<int>(std::lround((22000 - y) * height / 44000.0));
      const QRgb c = image.pixel(px, py);
      return MakeColour(qRed(c), qGreen(c), qBlue(c));
    };
    const bool miller = std::string(projection) == "miller";
    // Built, the Miller map is all land but for the ice the seed at its foot floods: here the whole map.
    EXPECT_EQ(colourAt(-21000, -21000), saved ? kSavedMapColour : miller ? kIceColour : kOutsideDiscColour);
    // Drawing at one size and scaling to another would leave mixed colours at the edges. Every
    // pixel is looked at, and a colour that belongs to no layer fails.
    if (!saved) {
      std::set<Colour> colours;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb c = image.pixel(x, y);
          colours.insert(MakeColour(qRed(c), qGreen(c), qBlue(c)));
        }
      const std::set<Colour> own = {
          kIceColour, kOutsideDiscColour, kDefaultLandColour, colours::kBlack, kWorked, kConfirmed, kHeard};
      for (const Colour c : colours) EXPECT_TRUE(own.count(c)) << "a colour of no layer: " << c;
    }
    if (miller) {
      // The Miller map has 122 units to a degree of longitude and 240 to a degree of latitude. The
      // longitudes have the opposite sign to the log's, because the field counts west as positive.
      EXPECT_EQ(colourAt(30 * 122, 20 * 240), kWorked);
      EXPECT_EQ(colourAt(-0.13 * 122, 51.5 * 240), kConfirmed);
      EXPECT_EQ(colourAt(151.21 * 122, -33.87 * 240), kHeard);
    } else {
      EXPECT_NE(colourAt(0, 0), kWorked);  // nothing at home: the home marker is switched off
    }
  }
}

// The saved base map belongs to the program folder's settings and their home: another settings file or
// --home gets a map built for its own home, even at the saved map's size.
TEST_F(CliPlotTest, TheSavedBaseMapIsOnlyUsedWithTheProgramFoldersOwnSettingsAndHome) {
  const std::string other = work.File("other.ini");
  WriteFileBytes(other, "[Globals]\r\nLatitude=42.5\r\nLongitude=-71\r\n");
  // No case gives --width, so all three pictures have the saved map's 667 pixels and the size
  // cannot be what decides.
  for (const auto& [name, args, saved] :
       {std::tuple{"own", std::vector<std::string>{}, true},
        std::tuple{"home", std::vector<std::string>{"--home", "42.5,-71"}, false},
        std::tuple{"settings", std::vector<std::string>{"--settings", other}, false}}) {
    SCOPED_TRACE(name);
    const std::string png = work.File(std::string(name) + ".png");
    std::vector<std::string> all = {log, "--image", png};
    all.insert(all.end(), args.begin(), args.end());
    ASSERT_EQ(Plot(all), 0) << err.str();
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 667);
    // Pixel 10, 10 lies about 457 pixels from the centre while the disc's radius is about 333, so
    // no marker or land can cover it.
    const QRgb corner = image.pixel(10, 10);
    EXPECT_EQ(MakeColour(qRed(corner), qGreen(corner), qBlue(corner)),
              saved ? kSavedMapColour : kOutsideDiscColour);
  }
}

TEST_F(CliPlotTest, BitmapImageAndTheDefaultWidth) {
  const std::string bmp = work.File("map.BMP");
  ASSERT_EQ(Plot({log, "--image", bmp}), 0) << err.str();
  // The first bytes tell the real format whatever the name says: BM for a bitmap, and the byte
  // 0x89 followed by PNG for a PNG.
  EXPECT_EQ(ReadFileBytes(bmp).substr(0, 2), "BM");
  EXPECT_EQ(QImage(QString::fromStdString(bmp)).width(), 667);
  // The option takes the extension in any case; the file must then be of that kind.
  for (const auto& [name, magic] : {std::pair{"map.Png", "\x89PNG"}, std::pair{"map.pNG", "\x89PNG"}}) {
    SCOPED_TRACE(name);
    const std::string file = work.File(name);
    ASSERT_EQ(Plot({log, "--image", file}), 0) << err.str();
    EXPECT_EQ(ReadFileBytes(file).substr(0, 4), magic);
  }
}

TEST_F(CliPlotTest, TheProjectionDefaultsToTheDisplaySettingAndUsesItsFilter) {
  // Only Band1 is on for the Miller map, and the log's 20M is not that band. The azimuthal section
  // is missing, so its filter lets everything through.
  WriteFileBytes(
      program.File("Tolvane.ini"),
      "[Globals]\r\nDisplay=Miller\r\n[MCMapOptions]\r\nBand0=0\r\nBand1=1\r\nBand2=0\r\nBand3=0\r\nBand4="
      "0\r\n"
      "Band5=0\r\nBand6=0\r\nBand7=0\r\nBand8=0\r\nBand9=0\r\nBand10=0\r\nBand11=0\r\nBand12=0\r\n");
  ASSERT_EQ(Plot({log, "--home", "FN42"}), 0);  // a home given: no notice
  // A filter that leaves nothing is a message and not a failure: the status is still 0 and the
  // summary is printed.
  EXPECT_EQ(ErrBesidesDataFiles(), "Tolvane found nothing to display.\n Please check you filter settings.\n");
  EXPECT_EQ(out.str().substr(0, 13), " 4 QSOs Read\n");
  // The same settings with the other projection give the full summary, which shows that the filter
  // follows the projection drawn and not the Display setting.
  ASSERT_EQ(Plot({log, "--projection", "azimuthal"}), 0);
  EXPECT_EQ(out.str(), kSummary);
}

// --home: degrees or a locator of 4 to 10 characters at its centre; it centres the map for this run only.
TEST_F(CliPlotTest, HomeTakesDegreesOrALocatorAtItsCentre) {
  const std::string degrees = work.File("degrees"), locator = work.File("locator");
  // FN42 covers longitude -72 to -70 and latitude 42 to 43. Its centre is 42.5, -71, so both ways
  // of giving the home must produce the same lists, and lowercase letters are accepted.
  ASSERT_EQ(Plot({log, "--home", "42.5,-71", "--lists", degrees}), 0) << err.str();
  EXPECT_EQ(ErrBesidesDataFiles(), "");
  ASSERT_EQ(Plot({log, "--home", "fn42", "--lists", locator}), 0) << err.str();
  for (const char* list : {"confirmed.txt", "worked.txt", "heard.txt"})
    EXPECT_EQ(ReadFileBytes(locator + "/" + list), ReadFileBytes(degrees + "/" + list)) << list;
  // Without this run the equality above could also come from lists that ignore the home.
  ASSERT_EQ(Plot({log, "--lists", work.File("settings")}), 0);
  EXPECT_NE(ReadFileBytes(work.File("settings/worked.txt")), ReadFileBytes(degrees + "/worked.txt"))
      << "the settings' home is another";
  EXPECT_EQ(Plot({log, "--home", "JO62qm45xx"}), 0) << "ten characters";
  // In order: three, two and five characters, field letters beyond R, twelve characters, a
  // latitude over 90, and a latitude without a longitude.
  for (const char* refused : {"FN4", "FN", "FN42a", "ZZ99", "FN42aa00aa00", "91,0", "42.5"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(Plot({log, "--home", refused}), 2);
    EXPECT_NE(err.str().find("--home takes LAT,LON in degrees (-90..90, -180..180) or a locator of 4 to 10 "
                             "characters, not '" +
                             std::string(refused) + "'"),
              std::string::npos)
        << err.str();
  }
  // With the home in the program folder's own settings the saved base map is used too, so standard
  // error stays empty: neither the home notice nor one about data files.
  WriteFileBytes(program.File("Tolvane.ini"), "[Globals]\r\nLatitude=42.5\r\nLongitude=-71\r\n");
  ASSERT_EQ(Plot({log}), 0);
  EXPECT_EQ(err.str(), "") << "a home in the settings";
}

TEST_F(CliPlotTest, AnotherSettingsFileCanBeNamed) {
  const std::string other = work.File("club.ini");
  // Replaces the program folder's settings for this run. Only Mode1 is switched on.
  WriteFileBytes(
      other,
      "[Globals]\r\nDisplay=Azimuthal\r\n[GCMapOptions]\r\nMode0=0\r\nMode1=1\r\nMode2=0\r\nMode3=0\r\n");
  ASSERT_EQ(Plot({log, "--settings", other}), 0);  // phone only: the CW log is filtered out
  EXPECT_NE(out.str().find(" 0 QSOs Plotted"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(other).find("Band0"), std::string::npos);  // read, never written
}

TEST_F(CliPlotTest, NothingToPlotStillRuns) {
  // A latitude alone is no position. The program folder has no Countries.txt yet, so the call
  // cannot give a country either and the message offers no way out.
  WriteFileBytes(log, "<EOH>\r\n" + Record("K1ZZAB", "20", ""));
  EXPECT_EQ(Plot({log}), 0);
  const std::string noPosition =
      "Tolvane found nothing to display.\n"
      "No QSO of this log has a position in the fields that \"Positions from\" reads:\n";
  EXPECT_EQ(err.str(), noPosition +
                           "APP_LOGGER32_LAT/APP_LOGGER32_LNG, LAT/LON, GRIDSQUARE and VUCC_GRIDS.\n"
                           "Their calls give no country either. Create the log with a logging program that "
                           "writes\ngrid squares (GRIDSQUARE) or positions (LAT/LON) into it.\n\n" +
                           kNoHome);

  // A square that the Logger32 fields alone leave out: the message names the setting that places it.
  WriteFileBytes(log, "<EOH>\r\n" + Record("K1ZZAB", "", "", tag("GRIDSQUARE", "FN42")));
  // Giving --home keeps the notice about the missing home out of the text, so only the message
  // about positions is left to compare.
  EXPECT_EQ(Plot({log, "--positions", "logger32", "--home", "FN42"}), 0);
  EXPECT_EQ(ErrBesidesDataFiles(),
            noPosition +
                "APP_LOGGER32_LAT and APP_LOGGER32_LNG.\n"
                "1 of its QSOs have a grid square or LAT/LON: choose \"Standard fields\" under\n"
                "Positions from in Plot Options to plot them.\n\n");

  // Calls that give their countries: the offer, as the option that takes it.
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  // From here on the calls can be resolved to countries, which changes the message. Without
  // TOLVANE_SOURCE_DIR the data folder is looked for under the current directory, and copy_file
  // throws if it is not there.
  fs::copy_file(fs::path(source ? source : ".") / "data/Countries.txt", program.Path() / "Countries.txt");
  WriteFileBytes(log, "<EOH>\r\n" + Record("K1ZZAB", "", "") + Record("G4ZZAB", "", ""));
  // Placing by country is only offered here. It is approximate, so it takes the explicit
  // --positions country of the run below.
  EXPECT_EQ(Plot({log, "--home", "FN42"}), 0);
  EXPECT_EQ(ErrBesidesDataFiles(),
            noPosition +
                "APP_LOGGER32_LAT/APP_LOGGER32_LNG, LAT/LON, GRIDSQUARE and VUCC_GRIDS.\n"
                "The calls of 2 of its QSOs give their countries: they can be placed at the centre "
                "of their\ncountry, approximately.\n"
                "give --positions country to place them by their country\n");
  EXPECT_EQ(Plot({log, "--home", "FN42", "--positions", "country"}), 0);
  EXPECT_NE(out.str().find(" 2 QSOs Plotted"), std::string::npos) << out.str();
}

TEST_F(CliPlotTest, UnreadableInputsAndOutputsGiveStatusOne) {
  const std::string missing = work.File("missing.adi");
  EXPECT_EQ(Plot({missing}), 1);
  EXPECT_NE(err.str().find(missing), std::string::npos);
  // A single newline means a single line: the message names the file and no usage text follows,
  // unlike the errors with status 2.
  const std::string message = err.str();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(out.str(), "");

  EXPECT_EQ(Plot({work.Path().string()}), 1);  // a folder
  EXPECT_NE(err.str().find(work.Path().string()), std::string::npos);

  // A folder in place of the settings is an error, while a settings file that does not exist is
  // read as defaults and not created.
  EXPECT_EQ(Plot({log, "--settings", work.Path().string()}), 1);  // settings that are a folder
  EXPECT_NE(err.str().find(work.Path().string()), std::string::npos);
  EXPECT_EQ(Plot({log, "--settings", work.File("none.ini")}), 0) << "a missing file reads as a first start's";
  EXPECT_FALSE(fs::exists(work.File("none.ini")));

  // The missing folders above the picture are not created for it. The command fails and names the
  // path.
  const std::string badImage = work.File("no/such/folder/map.png");
  EXPECT_EQ(Plot({log, "--image", badImage}), 1);
  EXPECT_NE(err.str().find(badImage), std::string::npos);
  EXPECT_FALSE(fs::exists(badImage));

  WriteFileBytes(work.File("file"), "x");
  EXPECT_EQ(Plot({log, "--lists", work.File("file")}), 1);  // a file where the folder should be
}

TEST_F(CliPlotTest, AFieldListThatCannotBeReadEndsWithStatusThree) {
  // A directory takes the place of the field list, so the name exists but cannot be read as a
  // file. This has a status of its own, apart from 1 for inputs and outputs and 2 for usage.
  fs::remove(program.File(kFieldListFileName));
  fs::create_directory(program.File(kFieldListFileName));
  EXPECT_EQ(Plot({log}), 3);
  EXPECT_NE(err.str().find("TLADIF.txt file not found."), std::string::npos);
}

TEST_F(CliPlotTest, UsageErrorsGiveStatusTwoAndTheUsage) {
  // In order: no log, an unknown projection, a width that is no number, one too small and one too
  // large, a picture format that is not offered, an unknown option, two logs, an option without
  // its value, and an option given twice.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {log, "--projection", "mercator"},
      {log, "--width", "wide"},
      {log, "--width", "8"},
      {log, "--width", "16001"},
      {log, "--image", work.File("map.jpg")},
      {log, "--bogus"},
      {log, log},
      {log, "--lists"},
      {log, "--image", "a.png", "--image", "b.png"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Plot(args), 2);
    EXPECT_NE(err.str().find("usage: tolvane-cli plot LOG"), std::string::npos);
    // Usage errors go to standard error only, so a script reading standard output gets nothing.
    // Asked for with --help, the same kind of text goes to standard output with status 0.
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_EQ(Plot({"--help"}), 0);
  for (const char* option : {"--settings", "--projection", "--image", "--lists", "--width"})
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
}

TEST_F(CliPlotTest, LocatePrintsPositionDistanceAndBearing) {
  // The last two points lie about half a degree from the point opposite the home and are not
  // placed. Each still gets a line, so output lines match the arguments one to one. "-0.5,179.9"
  // also shows that a leading minus does not make an argument an option.
  ASSERT_EQ(Locate({"--home", "0,0", "0,90", "0,-45", "10,0", "0,-179.5", "-0.5,179.9"}), 0) << err.str();
  // X and Y are the map's single-precision numbers with the decimals they hold; the distance and bearing the
  // great circle's in double precision.
  EXPECT_EQ(out.str(),
            "10007.999 0.0000 10007.9989 90.0000\n"
            "-5004.000 0.0000 5003.9995 270.0000\n"
            "0.0000 1112.001 1111.9999 0.0000\n"
            "not placed\n"
            "not placed\n");
}

TEST_F(CliPlotTest, LocateFromBostonAndFromTheSouthPole) {
  // Boston to London, with tolerances because the values come from a longer calculation than the
  // exact cases above.
  ASSERT_EQ(Locate({"--home", "42.3601,-71.0589", "51.5074,-0.1278"}), 0);
  double x, y, d, b;
  std::istringstream(out.str()) >> x >> y >> d >> b;
  EXPECT_NEAR(x, 4211.0406, 0.05);
  EXPECT_NEAR(y, 3159.2935, 0.05);
  EXPECT_NEAR(d, 5264.4087, 0.05);
  EXPECT_NEAR(b, 53.1213, 0.001);

  // From the South Pole a point at longitude lon lies at bearing lon - lon0.
  ASSERT_EQ(Locate({"--home", "-90,0", "-60,45", "-60,-90"}), 0);
  // Home is at longitude 0, so the point at 45 has bearing 45 and the one at -90 has 270, given in
  // the range from 0 up. Latitude -60 is 30 degrees from the pole, about 3336 on a sphere of
  // radius 6371.29.
  std::istringstream lines(out.str());
  lines >> x >> y >> d >> b;
  EXPECT_NEAR(b, 45, 1e-4);
  lines >> x >> y >> d >> b;
  EXPECT_NEAR(b, 270, 1e-4);
  EXPECT_NEAR(d, 30 * std::numbers::pi / 180 * 6371.29, 0.05);
}

TEST_F(CliPlotTest, LocateOnTheMillerMap) {
  // This map is a plain scaling, so the home does not shift it: 180 * 122 is 21960, -90 * 240 is
  // -21600, and -71.0589 * 122 is -8669.186. A line has two numbers, without distance and bearing.
  ASSERT_EQ(Locate({"--projection", "miller", "--home", "42,-71", "0,180", "-90,-180", "42.3601,-71.0589"}),
            0);
  EXPECT_EQ(out.str(), "21960.00 0.0000\n-21960.00 -21600.00\n-8669.186 10166.424\n");
}

TEST_F(CliPlotTest, LocateUsageErrors) {
  // In order: a point without a home, a home without a point, a latitude over 90, a wrong
  // separator, a longitude over 180, an unknown projection, an unknown option, and text instead of
  // numbers.
  const std::vector<std::vector<std::string>> cases = {
      {"0,90"},
      {"--home", "0,0"},
      {"--home", "91,0", "0,90"},
      {"--home", "0,0", "0;90"},
      {"--home", "0,0", "0,181"},
      {"--home", "0,0", "--projection", "polar", "0,90"},
      {"--home", "0,0", "--frobnicate", "0,90"},
      {"--home", "0,0", "abc,def"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Locate(args), 2);
    EXPECT_NE(err.str().find("usage: tolvane-cli locate"), std::string::npos);
  }
}

// The aids are drawn exactly when their switches are given: the settings' own switches would bring the
// clock's time into a scripted picture.
TEST_F(CliPlotTest, GrayLineRingsAndGridComeWithTheirSwitchesOnly) {
  // All the aids are switched on in the settings, so the first picture proves that those are
  // ignored without the switches.
  WriteSettings(
      "[Globals]\r\nLongPath=True\r\n[GCMapOptions]\r\nGrayLine=True\r\nGrid=True\r\nRings=True\r\n");
  // Counts the pixels of exactly this colour.
  const auto count = [](const std::string& png, Colour c) {
    const QImage image(QString::fromStdString(png));
    long long n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += MakeColour(qRed(p), qGreen(p), qBlue(p)) == c;
      }
    return n;
  };
  const std::string plain = work.File("plain.png"), aids = work.File("aids.png");
  ASSERT_EQ(Plot({log, "--image", plain}), 0) << err.str();
  EXPECT_EQ(count(plain, kGridColour) + count(plain, kRingColour), 0);
  // The time is given, so the shading is the same on every run.
  ASSERT_EQ(Plot({log, "--image", aids, "--grayline", "2024-06-20T20:51:03Z", "--rings", "--grid"}), 0)
      << err.str();
  EXPECT_GT(count(aids, kGridColour), 1000);
  EXPECT_GT(count(aids, kRingColour), 1000);
  // Home (0 N 0 E) is 52 degrees into the night: a good part of the disc is shaded.
  EXPECT_LT(count(aids, kSavedMapColour), count(plain, kSavedMapColour) - 60000);

  // The time must be in UTC and say so: one without a zone and one with an offset are both refused
  // instead of converted, and the message names the reason.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{log, "--grayline", "2024-06-20T20:51:03"}, "no zone"},
      {{log, "--grayline", "2024-06-20T22:51:03+02:00"}, "+02:00"},
      {{log, "--grayline"}, "needs a value"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(Plot(r.args), 2) << r.says;
    EXPECT_NE(err.str().find(r.says), std::string::npos) << err.str();
  }
}

// The shipped program, run as a user would run it. TOLVANE_BIN_DIR names its folder.
struct CliRun {
  // Stays -1 for a run that did not end by exiting, such as one stopped by a signal.
  int status = -1;
  std::string out, err;
};

class CliBinaryTest : public ::testing::Test {
 protected:
  // Skipping is done here and not in a constructor, because GTEST_SKIP returns from the function
  // it stands in. A skip in SetUp also keeps the test body from running with empty paths.
  void SetUp() override {
    const char* bin = std::getenv("TOLVANE_BIN_DIR");
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    if (!bin || !source || !fs::exists(fs::path(bin) / "tolvane-cli"))
      GTEST_SKIP() << "tolvane-cli not built";
    cli = (fs::path(bin) / "tolvane-cli").string();
    sample = (fs::path(source) / "data/samples/sample.adi").string();
  }
  // Runs the program through the shell with its output redirected to two files, which the next
  // call overwrites. The arguments go in as they are, so the caller puts paths in single quotes.
  CliRun Cli(const std::string& args) {
    CliRun r;
    const std::string o = work.File("stdout"), e = work.File("stderr");
    const int raw = std::system(("'" + cli + "' " + args + " >'" + o + "' 2>'" + e + "'").c_str());
    // The value from system is a wait status and not the exit code, which has to be taken out of
    // it.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFileBytes(o);
    r.err = ReadFileBytes(e);
    return r;
  }
  std::string cli, sample;
  TempDir work;
};

TEST_F(CliBinaryTest, PlotsTheSampleLogOnBothMaps) {
  const std::string settings = work.File("boston.ini");
  // The home is set here, so the result does not depend on the settings of the folder the program
  // runs from.
  WriteFileBytes(settings, "[Globals]\r\nLatitude=42.3601\r\nLongitude=-71.0589\r\nDisplay=Azimuthal\r\n");
  for (const char* projection : {"azimuthal", "miller"}) {
    SCOPED_TRACE(projection);
    const std::string png = work.File(std::string(projection) + ".png");
    const CliRun r = Cli("plot '" + sample + "' --settings '" + settings + "' --projection " + projection +
                         " --image '" + png + "' --lists '" + work.File(projection) + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The numbers belong to the sample log, 313 plotted and 7 not, and must change with it. Both
    // projections give the same counts.
    EXPECT_EQ(r.out.substr(0, 15), " 320 QSOs Read\n");
    EXPECT_NE(r.out.find(" 313 QSOs Plotted\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 7 Not Plotted\n"), std::string::npos) << r.out;
    const std::string confirmed = ReadFileBytes(work.File(projection) + "/confirmed.txt");
    EXPECT_NE(confirmed.find("W1ZZ"), std::string::npos);
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    if (std::string(projection) == "miller") {
      // Boston's stations on the Miller map, where Boston is.
      const int px = static_cast<int>(std::lround((-71.0589 * 122 + 22000) * image.width() / 44000.0));
      const int py = static_cast<int>(std::lround((22000 - 42.3601 * 240) * image.height() / 44000.0));
      const QRgb c = image.pixel(px, py);
      const Colour colour = MakeColour(qRed(c), qGreen(c), qBlue(c));
      EXPECT_TRUE(colour == kConfirmed || colour == kWorked || colour == MakeColour(255, 255, 0)) << colour;
    }
  }
}

TEST_F(CliBinaryTest, LocateAndItsUsage) {
  // The same line as in the test that calls the command in process. The statuses 2 and 1 below
  // show that the command's result reaches the shell as the exit code.
  CliRun r = Cli("locate --home 0,0 0,90");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "10007.999 0.0000 10007.9989 90.0000\n");
  r = Cli("locate 0,90");
  EXPECT_EQ(r.status, 2);
  r = Cli("plot '" + work.File("missing.adi") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.adi"), std::string::npos);
}

}  // namespace
}  // namespace tolvane
