/*
 * Builds award folders from small hand-made tables and tallies, and compares the resulting KML
 * text piece by piece. A test fills the tables, makes the regions from them, adds credits for a
 * band and then asks for the folder. The comparisons include indentation, CRLF line ends and five
 * decimals, so a change in any of these fails here. The last test covers the option that selects
 * the award layer.
 */
#include "export/AwardFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A zone that runs past the date line is cut there into two polygons within +-180; a needed zone is
// outlined only.
TEST(AwardFolder, ZonesAcrossTheDateLineAndNeededOnes) {
  AwardTables tables;
  RegionOutline pacific;
  pacific.Number = 1;
  // Ring points are latitude first, while KML writes longitude first. The longitude runs on to 190
  // instead of wrapping to -170.
  pacific.Rings.push_back({{-10, 170}, {10, 170}, {10, 190}, {-10, 190}});
  RegionOutline europe;
  europe.Number = 2;
  europe.Rings.push_back({{40, 0}, {50, 0}, {50, 10}, {40, 10}});
  tables.cqOutlines = {pacific, europe};
  tables.cqZones = RegionIndex(tables.cqOutlines);
  const AwardRegions regions(tables);
  AwardTally tally;
  AwardCredit c;
  c.key[static_cast<std::size_t>(Award::CqZones)] = 1;
  c.confirmations = kCardConfirmation;
  tally.Add(c, "20M");
  AwardColours colours;
  colours.confirmed = MakeColour(0, 255, 64);
  colours.worked = MakeColour(255, 0, 0);

  const std::string kml = AwardKmlFolder(AwardLayerKind::CqZones, regions, tally, colours);
  EXPECT_EQ(kml.substr(0, 43), "  <Folder>\r\n   <name>CQ Zones</name>\r\n   <d");
  EXPECT_EQ(kml.substr(kml.size() - 13), "  </Folder>\r\n");
  EXPECT_NE(kml.find("<name>1</name>\r\n    <description>Confirmed</description>"), std::string::npos);
  EXPECT_NE(kml.find("<name>2</name>\r\n    <description>Needed</description>"), std::string::npos);
  // Two halves of zone 1 plus the single polygon of zone 2.
  EXPECT_EQ(Occurrences(kml, "<Polygon>"), 3);
  EXPECT_NE(kml.find("<coordinates>170.00000,-10.00000,0 170.00000,10.00000,0 180.00000,10.00000,0 "
                     "180.00000,-10.00000,0 170.00000,-10.00000,0</coordinates>"),
            std::string::npos)
      << kml;
  // The eastern half is shifted by 360, so 190 becomes -170, and its first point is repeated to
  // close the ring.
  EXPECT_NE(kml.find("<coordinates>-180.00000,10.00000,0 -170.00000,10.00000,0 -170.00000,-10.00000,0 "
                     "-180.00000,-10.00000,0 -180.00000,10.00000,0</coordinates>"),
            std::string::npos)
      << kml;
  EXPECT_EQ(kml.find("190.0"), std::string::npos);
  // Blue 64 is hex 40, green 255 is ff and red 0 is 00, behind an alpha of 73.
  EXPECT_NE(kml.find("<PolyStyle><color>7340ff00</color>"), std::string::npos);  // confirmed, aabbggrr
  EXPECT_NE(kml.find("<PolyStyle><color>000000ff</color>"), std::string::npos);  // needed: clear
}

// Of the thousands of squares only those worked or confirmed are exported.
TEST(AwardFolder, SquaresWorkedOrConfirmedOnly) {
  AwardTables tables;
  const AwardRegions regions(tables);
  AwardTally tally;
  AwardCredit c;
  c.squares[0] = SquareKey("JO62");
  c.squareCount = 1;
  tally.Add(c, "20M");
  const std::string kml = AwardKmlFolder(AwardLayerKind::Squares, regions, tally, {});
  EXPECT_EQ(Occurrences(kml, "<Placemark>"), 1);
  EXPECT_NE(kml.find("<name>JO62</name>\r\n    <description>Worked</description>"), std::string::npos);
  // JO62 gives longitude 9*20-180+6*2 = 12 and latitude 14*10-90+2 = 52; a square is 2 degrees
  // wide and 1 high.
  EXPECT_NE(kml.find("<coordinates>12.00000,52.00000,0 12.00000,53.00000,0 14.00000,53.00000,0 "
                     "14.00000,52.00000,0 12.00000,52.00000,0</coordinates>"),
            std::string::npos)
      << kml;
}

TEST(AwardFolder, TheGoogleOptionNamesALayerOrNone) {
  GoogleOptionsDialog options;
  EXPECT_FALSE(GoogleAward(options));
  for (const AwardLayerKind kind : kAllAwardLayers) {
    SelectGoogleAward(options, AwardLayerName(kind));
    EXPECT_EQ(GoogleAward(options), kind);
  }
  // The loop left a layer selected, so an unknown name has to clear it.
  SelectGoogleAward(options, "zones");
  EXPECT_FALSE(GoogleAward(options));
  SelectGoogleAward(options, "cq");
  SelectGoogleAward(options, "none");
  EXPECT_FALSE(GoogleAward(options));
}

}  // namespace
}  // namespace tolvane
