/*
 * Runs the awards and plot commands in process, each in a temporary program folder, and checks
 * exit codes, printed tables and picture pixels. The awards tests write small ADIF logs and look
 * for exact table text, so a change of column widths breaks them too. One test counts the same
 * QSOs from fields and from positions; the plot test compares a picture with the award layer to
 * one without it. Throughout, 0 is success, 2 a usage error and 1 a file that cannot be used.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include <QImage>

#include "loginput/FieldTable.h"
#include "map/AwardLayer.h"
#include "map/MapGeometry.h"
#include "map/ProjectionTable.h"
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

// A program folder with the field list and the data files of the awards.
class CliAwardsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may delete or damage these copies
  // without affecting another test or the source folder.
  CliAwardsTest() {
    WriteDefaultFieldList(program.Path());
    for (const char* name : {"Countries.txt", "Entities.txt", "CqZones.txt", "ItuZones.txt",
                             "EntityRegions.txt", "StateRegions.txt"})
      fs::copy_file(SourceDir() / "data" / name, program.Path() / name);
  }
  // Both streams are emptied first, so a check after a run sees the text of that run alone. A test
  // that compares two runs has to copy the text before the second.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err, program.Path(), 0, nullptr);
  }
  TempDir program;
  std::ostringstream out, err;
};

TEST_F(CliAwardsTest, PrintsAnAwardALineAndEachBandWithIt) {
  // Two QSOs in CQ zone 14 on two bands, one confirmed by card; one US station with its state.
  const std::string log = (program.Path() / "log.adi").string();
  // The three QSOs differ in what they give: the first has a grid square but no CQZ, the second a
  // CQZ but no confirmation, the third a state and a LoTW confirmation. The band is written in
  // both letter cases, and both must land in the same column.
  WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "G3ABC") + Tag("BAND", "20m") + Tag("GRIDSQUARE", "IO91") +
                          Tag("QSL_RCVD", "Y") + "<EOR>\r\n" + Tag("CALL", "DL1ABC") + Tag("BAND", "40M") +
                          Tag("CQZ", "14") + "<EOR>\r\n" + Tag("CALL", "W1ABC") + Tag("BAND", "20M") +
                          Tag("STATE", "MA") + Tag("LOTW_QSL_RCVD", "Y") + "<EOR>\r\n");
  ASSERT_EQ(Run({"awards", log, "--positions", "standard", "--by-band"}), 0) << err.str();
  const std::string text = out.str();
  // The columns are worked, confirmed, the total to reach and the confirmations that count. Three
  // entities are worked; the card and the LoTW confirmation make two of them confirmed.
  EXPECT_NE(text.find("DXCC             3          2    340  card, LoTW\n"), std::string::npos) << text;
  // The first two QSOs share zone 14 and the third adds another, so three QSOs give two zones. The
  // card confirms the first zone and LoTW the second.
  EXPECT_NE(text.find("WAZ              2          2     40  card, LoTW\n"), std::string::npos) << text;
  EXPECT_NE(text.find("WAS              1          1     50  card, LoTW, eQSL\n"), std::string::npos) << text;
  // Only the first QSO carries a GRIDSQUARE, and its card confirms it.
  EXPECT_NE(text.find("Squares          1          1  32400"), std::string::npos) << text;
  EXPECT_NE(text.find("AWARD              40M         20M\n"), std::string::npos) << text;
  // Each cell is worked/confirmed: 40M has the one unconfirmed QSO, 20M the two confirmed ones.
  EXPECT_NE(text.find("DXCC               1/0         2/2\n"), std::string::npos) << text;

  ASSERT_EQ(Run({"awards", log, "--band", "40m"}), 0) << err.str();
  EXPECT_NE(out.str().find("DXCC             1          0"), std::string::npos) << out.str();
}

// A generated log of QSOs around inland places, counted once from its own DXCC and STATE fields and once
// with them removed, from the positions alone: the same entities and states, band by band.
TEST_F(CliAwardsTest, ALogCountsTheSameEntitiesAndStatesFromItsPositions) {
  // Latitude and longitude are in degrees, north and east positive. An empty state means that no
  // STATE field is written for the place. Several places lie close to a border, such as the first
  // two at longitudes -94.68 and -94.55, so a coarse lookup would mix up their states.
  struct Place {
    const char* call;
    double lat, lon;
    int dxcc;
    const char* state;
  };
  const Place places[] = {
      {"K1ABC", 39.11, -94.68, 291, "KS"},    {"K0ABC", 39.10, -94.55, 291, "MO"},
      {"K6ABC", 39.17, -120.14, 291, "CA"},   {"K7ABC", 39.25, -119.95, 291, "NV"},
      {"K5ABC", 31.80, -106.42, 291, "TX"},   {"W5ABC", 35.08, -106.65, 291, "NM"},
      {"KL7ABC", 61.22, -149.90, 6, "AK"},    {"KH6ABC", 21.31, -157.86, 110, "HI"},
      {"VE3ABC", 43.65, -79.38, 1, "ON"},     {"VE2ABC", 45.50, -73.57, 1, "QC"},
      {"VY1ABC", 60.72, -135.06, 1, "YT"},    {"VK2ABC", -33.87, 151.21, 150, "NSW"},
      {"VK1ABC", -35.28, 149.13, 150, "ACT"}, {"VK6ABC", -31.95, 115.86, 150, "WA"},
      {"XE2ABC", 31.66, -106.43, 50, ""},     {"G3ABC", 51.51, -0.13, 223, ""},
      {"GM3ABC", 55.95, -3.19, 279, ""},      {"GW3ABC", 51.48, -3.18, 294, ""},
      {"EA6ABC", 39.57, 2.65, 21, ""},        {"UA9ABC", 55.03, 82.92, 15, ""},
      {"3D2ABC", -18.14, 178.44, 176, ""},    {"JA1ABC", 35.68, 139.69, 339, ""},
  };
  const char* bands[] = {"20M", "40M", "15M"};
  // The seed is fixed, so a failure can be repeated with the same standard library.
  std::mt19937 random(31);
  // A hundredth of a degree is about a kilometre, little enough to keep each QSO in its own state
  // or entity; a larger value could carry the places near a border across it.
  std::uniform_real_distribution<double> jitter(-0.01, 0.01);
  std::string withFields = "<EOH>\r\n", withoutFields = "<EOH>\r\n";
  for (int i = 0; i < 300; ++i) {
    // With 22 places, 300 QSOs visit each place 13 or 14 times. The band changes after every seven
    // QSOs, so a place does not stay on one band.
    const Place& p = places[i % std::size(places)];
    char lat[16], lon[16];
    std::snprintf(lat, sizeof lat, "%.4f", p.lat + jitter(random));
    std::snprintf(lon, sizeof lon, "%.4f", -(p.lon + jitter(random)));  // Logger32: west positive
    // Every fourth QSO is confirmed. As 22 is even, these fall only on places with an even index,
    // so the places at odd indexes stay worked but unconfirmed, and the comparison covers both
    // cases.
    const std::string common = Tag("CALL", p.call) + Tag("BAND", bands[(i / 7) % 3]) +
                               Tag("APP_LOGGER32_LAT", lat) + Tag("APP_LOGGER32_LNG", lon) +
                               (i % 4 == 0 ? Tag("QSL_RCVD", "Y") : "");
    withoutFields += common + "<EOR>\r\n";
    // The shared part is the same string in both logs, jitter included, so the two counts can
    // differ only through the DXCC and STATE fields.
    withFields +=
        common + Tag("DXCC", std::to_string(p.dxcc)) + (*p.state ? Tag("STATE", p.state) : "") + "<EOR>\r\n";
  }
  // Writes the log under its own name, counts it and returns a copy of the output, which the next
  // run would otherwise clear.
  auto count = [&](const std::string& name, const std::string& log) {
    const std::string path = (program.Path() / name).string();
    WriteFileBytes(path, log);
    EXPECT_EQ(Run({"awards", path, "--by-band"}), 0) << err.str();
    return out.str();
  };
  const std::string fromFields = count("fields.adi", withFields);
  const std::string fromPositions = count("positions.adi", withoutFields);
  // Every line of the entity and state awards, the band table's included, alike.
  auto linesOf = [](const std::string& text) {
    // Only lines that begin with an award's name are kept. Other awards and the table headings are
    // left out, and the blank after each name prevents a match with a longer word.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      for (const char* award : {"DXCC ", "WAS ", "Canada ", "Australia "})
        if (line.rfind(award, 0) == 0) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(linesOf(fromFields), linesOf(fromPositions)) << fromFields << "\n" << fromPositions;
  // Four awards, each with a line in the summary and one in the band table. Without this check,
  // two empty lists would compare as equal.
  EXPECT_EQ(linesOf(fromFields).size(), 8u) << fromFields;
  // The 22 places hold 13 different entity numbers, since the six places with 291, the three with
  // 1 and the three with 150 count once each.
  EXPECT_NE(fromFields.find("DXCC            13"), std::string::npos) << fromFields;
  // Six states with entity 291, plus AK and HI, which are entities of their own yet count as
  // states. The Australian "WA" must not add a ninth.
  EXPECT_NE(fromFields.find("WAS              8"), std::string::npos) << fromFields;
  EXPECT_NE(fromPositions.find("Canada           3"), std::string::npos) << fromPositions;
  EXPECT_NE(fromPositions.find("Australia        3"), std::string::npos) << fromPositions;
}

TEST_F(CliAwardsTest, UsageErrorsAndFilesThatCannotBeRead) {
  // The first calls fail on their arguments, so it does not matter that x.adi does not exist.
  EXPECT_EQ(Run({"awards"}), 2);
  EXPECT_NE(err.str().find("the LOG to count is missing"), std::string::npos);
  EXPECT_EQ(Run({"awards", "x.adi", "--positions", "gps"}), 2);
  EXPECT_EQ(Run({"awards", "x.adi", "--band", ""}), 2);
  EXPECT_EQ(Run({"awards", (program.Path() / "missing.adi").string()}), 1);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
  // The log is missing here as well, yet the message names the table: the tables are loaded before
  // the log is read.
  fs::remove(program.Path() / "CqZones.txt");
  EXPECT_EQ(Run({"awards", (program.Path() / "missing.adi").string()}), 1);
  EXPECT_NE(err.str().find("CqZones.txt"), std::string::npos) << err.str();
  // A broken land file stops the count with the file and line.
  fs::copy_file(SourceDir() / "data" / "CqZones.txt", program.Path() / "CqZones.txt");
  WriteFileBytes((program.Path() / "StateRegions.txt").string(), "Z 1 0 0 US:TX\r\nR 3\r\n1 2\r\n");
  EXPECT_EQ(Run({"awards", (program.Path() / "missing.adi").string()}), 1);
  EXPECT_NE(err.str().find("StateRegions.txt: line 3: a ring ends early"), std::string::npos) << err.str();
  // Without the land files a QSO's place says no entity or state: the fields and the call still count.
  fs::remove(program.Path() / "StateRegions.txt");
  fs::remove(program.Path() / "EntityRegions.txt");
  const std::string log = (program.Path() / "kansas.adi").string();
  // The position is 39 + 6.6/60 = 39.11 north and 94 + 40.8/60 = 94.68 west, the Kansas place of
  // the test above, given in degrees and minutes with a hemisphere letter.
  WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "K1ABC") + Tag("BAND", "20M") + Tag("LAT", "N039 06.600") +
                          Tag("LON", "W094 40.800") + "<EOR>\r\n");
  ASSERT_EQ(Run({"awards", log, "--positions", "standard"}), 0) << err.str();
  // The call alone still gives the entity, while the state has no other source than the position,
  // so it stays at 0.
  EXPECT_NE(out.str().find("DXCC             1"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("WAS              0"), std::string::npos) << out.str();
  // Only the state file comes back. The state is found although the entity file is still absent,
  // so the two work independently.
  fs::copy_file(SourceDir() / "data" / "StateRegions.txt", program.Path() / "StateRegions.txt");
  ASSERT_EQ(Run({"awards", log, "--positions", "standard"}), 0) << err.str();
  EXPECT_NE(out.str().find("WAS              1"), std::string::npos) << out.str();
}

// plot --award: the field of a confirmed QSO is laid over with the confirmed colour, a needed field keeps
// the map's own pixels, on both maps; the picture without it is the picture of plot alone.
TEST_F(CliAwardsTest, PlotDrawsTheAwardLayerUnderTheMarkers) {
  const std::string log = (program.Path() / "log.adi").string();
  WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "DL1ABC") + Tag("BAND", "20M") + Tag("GRIDSQUARE", "JO62") +
                          Tag("QSL_RCVD", "Y") + "<EOR>\r\n");
  TempDir pictures;
  for (const ProjectionFacts* map : {&AzimuthalMap(), &MillerMap()}) {
    SCOPED_TRACE(map->name);
    const std::string plain = (pictures.Path() / "plain.png").string();
    const std::string award = (pictures.Path() / "award.png").string();
    const std::vector<std::string> common = {"plot",   log,     "--projection", map->name,
                                             "--home", "52,13", "--width",      "1000"};
    // Takes a fresh copy of the common arguments each time, so the options of one run do not leak
    // into the next.
    auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> args = common;
      args.insert(args.end(), more.begin(), more.end());
      return args;
    };
    ASSERT_EQ(Run(with({"--image", plain})), 0) << err.str();
    const std::string summary = out.str();
    ASSERT_EQ(Run(with({"--image", award, "--award", "fields"})), 0) << err.str();
    // The award layer changes the picture only; the printed summary of the plot must stay the
    // same.
    EXPECT_EQ(out.str(), summary);
    const QImage a(QString::fromStdString(award)), p(QString::fromStdString(plain));
    ASSERT_EQ(a.size(), p.size());
    // Rebuilds the projection the command used, to find the pixel of a place. The home here must
    // match --home and the frame must have the size of the picture, or the samples would be taken
    // from other places.
    MapGeometryState geo;
    SetHomeReference(geo, 52, 13);
    const MapFrame frame(*map, geo, {}, a.width(), a.height(), 1);
    const auto at = [&](const QImage& image, double lat, double lon) {
      const auto px = frame.Forward(lat, lon);
      const QRgb c = image.pixel(static_cast<int>(px->x), static_cast<int>(px->y));
      return MakeColour(qRed(c), qGreen(c), qBlue(c));
    };
    // JO, away from the marker at JO62 and from the field's name.
    const Colour under = at(p, 58.5, 18), confirmed = 4259584;
    // The blend is done in whole 256ths, and adding 128 before the shift rounds to nearest. With a
    // share of 0.25 the weight is 64, and 100 mixed with 255 gives (19200 + 16320 + 128) >> 8 =
    // 139, for an exact 138.75. The drawing has to round the same way for the pixels to be equal.
    const int w = static_cast<int>(kAwardFillShare * 256 + 0.5);
    const auto mix = [w](int x, int y) { return (x * (256 - w) + y * w + 128) >> 8; };
    EXPECT_EQ(at(a, 58.5, 18),
              MakeColour(mix(RedOf(under), RedOf(confirmed)), mix(GreenOf(under), GreenOf(confirmed)),
                         mix(BlueOf(under), BlueOf(confirmed))));
    EXPECT_EQ(at(a, 45, 4), at(p, 45, 4));  // JN, needed
  }
}

TEST_F(CliAwardsTest, PlotAwardUsageAndMissingTables) {
  const std::string log = (program.Path() / "log.adi").string();
  WriteFileBytes(log, "<EOH>\r\n" + Tag("CALL", "DL1ABC") + Tag("BAND", "20M") + "<EOR>\r\n");
  EXPECT_EQ(Run({"plot", log, "--award", "zones"}), 2);
  EXPECT_NE(err.str().find("--award takes squares, fields, cq, itu, dxcc, states or continents, not 'zones'"),
            std::string::npos)
      << err.str();
  // The comma leaves an empty second name, which is refused like an unknown one. Several layers go
  // in one list, so repeating the option is an error too.
  EXPECT_EQ(Run({"plot", log, "--award", "cq,"}), 2);
  EXPECT_EQ(Run({"plot", log, "--award", "cq", "--award", "itu"}), 2);
  // Six layers are accepted together, and no --image is needed for the command to succeed.
  EXPECT_EQ(Run({"plot", log, "--home", "52,13", "--award", "cq,itu,dxcc,states,continents,squares"}), 0)
      << err.str();
  EXPECT_EQ(Run({"plot", "--help"}), 0);
  EXPECT_NE(out.str().find("--award LAYER[,LAYER...]"), std::string::npos);
  fs::remove(program.Path() / "ItuZones.txt");
  // Only the CQ layer is asked for, yet the missing ITU table stops the plot with 1: the tables
  // are needed as a set, not layer by layer.
  EXPECT_EQ(Run({"plot", log, "--home", "52,13", "--award", "cq"}), 1);
  EXPECT_NE(err.str().find("ItuZones.txt"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace tolvane
