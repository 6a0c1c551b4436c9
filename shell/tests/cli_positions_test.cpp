#include <gtest/gtest.h>

#include <cctype>

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/ProjectionTable.h"
#include "shell/CliKmz.h"
#include "shell/CliPlot.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::ReadFileBytes;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

constexpr Colour kSavedMapColour = MakeColour(90, 160, 230);
constexpr Colour kWorked = 255;

// Without the variable the path is relative, so the tests must then be started from the top of the
// source tree. The null check comes first because a path cannot be built from a null pointer.
fs::path SourceDir() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return source ? source : ".";
}

std::string FixtureLog(const std::string& name) {
  return (SourceDir() / "shell/tests/logs" / name).string();
}

// A program folder as a first start leaves it (the field list with the position fields), the country table,
// saved base maps of one colour and a home at 0 N 0 E on the Miller map without the home marker.
class CliPositionsTest : public ::testing::Test {
 protected:
  CliPositionsTest() {
    WriteDefaultFieldList(program.Path());
    fs::copy_file(SourceDir() / "data/Countries.txt", program.Path() / "Countries.txt");
    for (const bool azimuthal : {true, false}) {
      RasterSurface saved;
      saved.SetSizePixels(667, 667);
      saved.SetBackColour(kSavedMapColour);
      saved.Clear();
      EXPECT_TRUE(saved.SaveImage(
          (program.Path() / (azimuthal ? AzimuthalMap() : MillerMap()).baseMapFile).string()));
    }
    WriteSettings("");
  }
  void WriteSettings(const std::string& more) {
    WriteFileBytes(
        program.File("Tolvane.ini"),
        "[Globals]\r\nLatitude=0\r\nLongitude=0\r\nDisplay=Miller\r\n[MCMapOptions]\r\nShowMe=False\r\n"
        "Marker=Large\r\n" +
            more);
  }
  int Plot(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunPlotCommand(args, out, err, program.Path());
  }
  TempDir program, work;
  std::ostringstream out, err;
};

// The options widen step by step: standard adds LAT/LON and grid squares, and country adds the
// country table for QSOs still without a place. In lotw.adi one QSO has a square, so standard
// plots 1 and country 6.
TEST_F(CliPositionsTest, EachLogShapeIsPlacedFromItsFields) {
  struct Case {
    const char* log;
    const char* positions;
    const char* plotted;  // the summary's plotted line
    const char* sources;  // sources.txt
  };
  const Case cases[] = {
      {"wsjtx.adi", "logger32", " 0 QSOs Plotted\n", ""},
      {"wsjtx.adi", "standard", " 6 QSOs Plotted\n",
       "JA1XYZ\tgrid\nDL1ABC\tgrid\nK2XY\tgrid\nVK2AB\tgrid\nG4ABC\tgrid\nPY2XX\tgrid\n"},
      // ZS6AB has no square, UA9AA a malformed one: with the country both are placed by their calls.
      {"wsjtx.adi", "country", " 8 QSOs Plotted\n",
       "JA1XYZ\tgrid\nDL1ABC\tgrid\nK2XY\tgrid\nVK2AB\tgrid\nG4ABC\tgrid\nPY2XX\tgrid\nZS6AB\tcountry\n"
       "UA9AA\tcountry\n"},
      // JA3AA's LAT has 61 minutes, so its square is used; CX2AB's 0/0 is no place.
      {"location.adi", "standard", " 6 QSOs Plotted\n",
       "N2ABC\tlatlon\nVK2XY\tlatlon\nG3ABC\tlatlon\nZL1AB\tlatlon\nJA3AA\tgrid\n5Z4ABC=\tlatlon\n"},
      {"lotw.adi", "standard", " 1 QSOs Plotted\n", "DL1ABC\tgrid\n"},
      {"lotw.adi", "country", " 6 QSOs Plotted\n",
       "EA8ABC\tcountry\nVP2EXX\tcountry\nKH6/W1AW\tcountry\n4U1UN\tcountry\nDL1ABC\tgrid\nW1AW/"
       "4\tcountry\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.log) + " " + c.positions);
    // Each case gets a folder of its own, so a sources file from an earlier case cannot be read by
    // mistake.
    const std::string lists = work.File(std::string(c.log) + "-" + c.positions);
    ASSERT_EQ(Plot({FixtureLog(c.log), "--positions", c.positions, "--lists", lists}), 0) << err.str();
    EXPECT_NE(out.str().find(c.plotted), std::string::npos) << out.str();
    // Compares the whole file, so the order of the lines counts as well as the source given for
    // each call.
    EXPECT_EQ(ReadFileBytes(lists + "/sources.txt"), c.sources);
    // The Stats page adds its source lines only with a wider option.
    EXPECT_EQ(out.str().find("   from ") != std::string::npos, std::string(c.positions) != "logger32");
    // The default field list already has the position fields, so no advice to extend it may
    // appear.
    EXPECT_EQ(err.str().find("TLADIF.txt"), std::string::npos) << err.str();
  }
  ASSERT_EQ(Plot({FixtureLog("location.adi"), "--positions", "standard"}), 0);
  EXPECT_NE(
      out.str().find(" --------------------\n 1 Not Plotted\n   from LAT/LON: 5\n   from grid squares: 1\n"),
      std::string::npos)
      << out.str();
}

// Without --positions: Positions of [Globals], else what an older file held in the sections of the maps and
// the export, else the standard fields.
// Logs as the common logging programs write them, plotted with the settings of a first start (no Positions
// key): each is placed from the fields it has, the Logger32 fields first, and the Stats page counts each
// source.
TEST_F(CliPositionsTest, LogsOfEveryKindPlotAtAFirstStartWithTheCountOfEachSource) {
  const struct {
    const char* log;
    const char* tail;     // the summary from its plotted line
    const char* sources;  // sources.txt
  } cases[] = {
      {"wsjtx.adi",
       " 6 QSOs Plotted\n   6 Worked\n   0 Confirmed\n   0 Heard\n --------------------\n"
       " 2 Not Plotted\n   from grid squares: 6\n   Unable to Plot: 1 without any position, 1 with an "
       "unreadable grid square\n",
       "JA1XYZ\tgrid\nDL1ABC\tgrid\nK2XY\tgrid\nVK2AB\tgrid\nG4ABC\tgrid\nPY2XX\tgrid\n"},
      {"jtdx.adi",
       " 3 QSOs Plotted\n   3 Worked\n   0 Confirmed\n   0 Heard\n --------------------\n"
       " 1 Not Plotted\n   from grid squares: 3\n",
       "EA1QXB\tgrid\nJH1QXC\tgrid\nZL2QXD\tgrid\n"},
      {"qrz.adi",
       " 3 QSOs Plotted\n   3 Worked\n   0 Confirmed\n   0 Heard\n --------------------\n"
       " 0 Not Plotted\n   from LAT/LON: 2\n   from grid squares: 1\n",
       "VE3QXF\tlatlon\nPY1QXG\tlatlon\nSM5QXH\tgrid\n"},
      {"lotw.adi",
       " 1 QSOs Plotted\n   0 Worked\n   1 Confirmed\n   0 Heard\n --------------------\n"
       " 5 Not Plotted\n   from grid squares: 1\n",
       "DL1ABC\tgrid\n"},
      {"contest.adi",
       " 0 QSOs Plotted\n   0 Worked\n   0 Confirmed\n   0 Heard\n --------------------\n"
       " 4 Not Plotted\n",
       ""},
      {"logger32.adi",
       " 4 QSOs Plotted\n   2 Worked\n   1 Confirmed\n   1 Heard\n --------------------\n"
       " 0 Not Plotted\n   from Logger32 fields: 3\n   from grid squares: 1\n",
       "DL2QXN\tlogger32\nW6QXO\tlogger32\nZS1QXP=\tlogger32\nJA6QXR\tgrid\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    const std::string lists = work.File(std::string("first-") + c.log);
    ASSERT_EQ(Plot({FixtureLog(c.log), "--lists", lists}), 0) << err.str();
    const std::string summary = out.str();
    ASSERT_NE(summary.find(" QSOs Plotted"), std::string::npos) << summary;
    EXPECT_EQ(summary.substr(summary.rfind('\n', summary.find(" QSOs Plotted")) + 1), c.tail);
    EXPECT_EQ(ReadFileBytes(lists + "/sources.txt"), c.sources);
  }
}

// The same logs with their bands in the other letter case give the same counts under a band filter.
TEST_F(CliPositionsTest, BandsOfEitherCasePassTheBandFilterAlike) {
  WriteSettings("Band0=0\r\nBand7=1\r\nBand9=1\r\n");  // 20M and 40M
  const auto swapCase = [](std::string text) {
    // The values of BAND alone: the tag names and the rest stay as they are.
    for (const char* tag : {"<band:", "<BAND:"})
      for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
        for (std::size_t i = text.find('>', at) + 1; i < text.size() && text[i] != '<' && text[i] != ' '; ++i)
          text[i] =
              static_cast<char>(std::isupper(static_cast<unsigned char>(text[i])) ? std::tolower(text[i])
                                                                                  : std::toupper(text[i]));
    return text;
  };
  for (const char* name : {"wsjtx.adi", "jtdx.adi", "qrz.adi", "lotw.adi", "contest.adi", "logger32.adi"}) {
    SCOPED_TRACE(name);
    const std::string swapped = work.File(std::string("swapped-") + name);
    WriteFileBytes(swapped, swapCase(ReadFileBytes(FixtureLog(name))));
    ASSERT_NE(ReadFileBytes(swapped), ReadFileBytes(FixtureLog(name)));
    ASSERT_EQ(Plot({FixtureLog(name), "--positions", "country"}), 0);
    const std::string asWritten = out.str();
    ASSERT_EQ(Plot({swapped, "--positions", "country"}), 0);
    EXPECT_EQ(out.str(), asWritten);
    // 17m and 15m are left out; the rest has a square or a country.
    if (std::string(name) == "wsjtx.adi") {
      EXPECT_NE(asWritten.find(" 6 QSOs Plotted\n   6 Worked\n   0 Confirmed\n   0 Heard\n"
                               " --------------------\n 0 Not Plotted\n"),
                std::string::npos)
          << asWritten;
    }
  }
}

TEST_F(CliPositionsTest, TheOptionComesFromTheSettingsWhenNotGiven) {
  const std::string log = FixtureLog("wsjtx.adi");
  const struct {
    const char* stored;
    const char* plotted;
  } cases[] = {{"[Globals]\r\nPositions=logger32\r\n", " 0 QSOs Plotted\n"},
               {"[Globals]\r\nPositions=country\r\n", " 8 QSOs Plotted\n"},
               {"[Globals]\r\nPositions=COUNTRY\r\n", " 8 QSOs Plotted\n"},  // the words in any case
               {"[Globals]\r\nPositions=Logger32\r\n", " 0 QSOs Plotted\n"},
               {"[Globals]\r\nPositions=grid\r\n", " 6 QSOs Plotted\n"},           // not a value: the default
               {"[MCMapOptions]\r\nPositions=logger32\r\n", " 0 QSOs Plotted\n"},  // an older file's key
               {"[GoogleMapOptions]\r\nPositions=country\r\n", " 8 QSOs Plotted\n"},
               {"", " 6 QSOs Plotted\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteFileBytes(program.File("Tolvane.ini"), c.stored);
    ASSERT_EQ(Plot({log}), 0);
    EXPECT_NE(out.str().find(c.plotted), std::string::npos) << out.str();
  }
  WriteFileBytes(program.File("Tolvane.ini"), "[Globals]\r\nPositions=country\r\n");
  ASSERT_EQ(Plot({log, "--positions", "logger32"}), 0);
  EXPECT_NE(out.str().find(" 0 QSOs Plotted\n"), std::string::npos);
  EXPECT_EQ(Plot({log, "--positions", "grid"}), 2);
  EXPECT_NE(err.str().find("--positions takes logger32, standard or country, not 'grid'"), std::string::npos);
}

TEST_F(CliPositionsTest, AnOlderFieldListGetsTheLinesToAddNamed) {
  WriteFileBytes(program.File("TLADIF.txt"), "CALL\r\nBAND\r\nMODE\r\nGRIDSQUARE\r\n");
  ASSERT_EQ(Plot({FixtureLog("wsjtx.adi"), "--positions", "country"}), 0);
  // The listed square and the calls still place every QSO.
  EXPECT_NE(out.str().find(" 8 QSOs Plotted\n"), std::string::npos) << out.str();
  EXPECT_NE(
      err.str().find(
          "Add these lines to it to plot QSOs from them:\n\nLAT\nLON\nGRIDSQUARE_EXT\nVUCC_GRIDS\nDXCC\n"),
      std::string::npos)
      << err.str();
  EXPECT_EQ(ReadFileBytes(program.File("TLADIF.txt")), "CALL\r\nBAND\r\nMODE\r\nGRIDSQUARE\r\n");
  ASSERT_EQ(Plot({FixtureLog("wsjtx.adi"), "--positions", "logger32"}), 0);
  EXPECT_EQ(err.str().find("TLADIF.txt"), std::string::npos) << "the Logger32 fields need none of them";
}

TEST_F(CliPositionsTest, AMissingCountryTableIsSaidAndPlacesNoCountry) {
  fs::remove(program.Path() / "Countries.txt");
  // The run goes on without the table and plots what standard would: the single QSO with a square.
  ASSERT_EQ(Plot({FixtureLog("lotw.adi"), "--positions", "country"}), 0);
  EXPECT_NE(out.str().find(" 1 QSOs Plotted\n"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("The country table Countries.txt in the program folder cannot be read."),
            std::string::npos)
      << err.str();
  ASSERT_EQ(Plot({FixtureLog("lotw.adi"), "--positions", "standard"}), 0);
  EXPECT_EQ(err.str().find("Countries.txt"), std::string::npos) << "only the country option reads it";
}

TEST_F(CliPositionsTest, ApproximatePositionsGetHollowMarkers) {
  // One worked QSO each, at the centre of its square: a 4-character square is approximate, a 6-character
  // one is not.
  const struct {
    // JJ00 starts at 0 N 0 E and is 2 degrees wide and 1 high, so its centre is 0.5 N 1 E. The
    // letters mm step 12 parts further, 12 * 5 = 60 minutes east and 12 * 2.5 = 30 north, and half
    // a part more reaches the centre.
    const char* square;
    double latitude, longitude;
    Colour middle;
  } cases[] = {{"JJ00", 0.5, 1.0, kSavedMapColour}, {"JJ00mm", 0.5 + 1.25 / 60, 1.0 + 2.5 / 60, kWorked}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.square);
    const std::string log = work.File("one.adi");
    WriteFileBytes(log, std::string("<EOH>\r\n<CALL:5>K1ABC<GRIDSQUARE:") +
                            std::to_string(std::strlen(c.square)) + ">" + c.square + "<EOR>\r\n");
    const std::string png = work.File(std::string(c.square) + ".png");
    ASSERT_EQ(Plot({log, "--positions", "standard", "--image", png}), 0) << err.str();
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    const int px = static_cast<int>(std::lround((c.longitude * 122 + 22000) * image.width() / 44000.0));
    const int py = static_cast<int>(std::lround((22000 - c.latitude * 240) * image.height() / 44000.0));
    const auto colourAt = [&](int x, int y) {
      const QRgb rgb = image.pixel(x, y);
      return MakeColour(qRed(rgb), qGreen(rgb), qBlue(rgb));
    };
    // Both centres fall on the same pixel of a 667 by 333 picture, column 335 and row 166, so only
    // the kind of marker can change the colour. In a hollow one the base map shows through.
    EXPECT_EQ(colourAt(px, py), c.middle);
    // The ring is of the class colour either way.
    EXPECT_EQ(colourAt(px + 3, py), kWorked);
  }
}

TEST_F(CliPositionsTest, KmzTakesTheOptionToo) {
  const std::string log = work.File("lotw.adi");
  // Works on a copy in the temporary folder, so the command is not run on the log in the source
  // tree.
  fs::copy_file(FixtureLog("lotw.adi"), log);
  std::ostringstream kmzOut, kmzErr;
  ASSERT_EQ(RunKmzCommand({log, "--positions", "country"}, kmzOut, kmzErr, program.Path()), 0)
      << kmzErr.str();
  EXPECT_NE(kmzOut.str().find(" 6 QSOs Plotted\n"), std::string::npos) << kmzOut.str();
  // The value vucc is not one of the three, although VUCC_GRIDS is among the fields read. The
  // streams are not emptied between the runs, so only the status is checked here.
  EXPECT_EQ(RunKmzCommand({log, "--positions", "vucc"}, kmzOut, kmzErr, program.Path()), 2);
}

}  // namespace
}  // namespace tolvane
