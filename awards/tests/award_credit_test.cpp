/*
 * Tests how a QSO turns into award credit and how credits add up. The first tests give CreditOf
 * hand-made fields and positions and compare the resulting keys, with the square arithmetic tested
 * by itself. The later ones add credits to a tally, first directly and then by having CountAwards
 * read a small log written to a temporary folder. Tests of the fixture share the shipped award
 * tables, which they only read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "awards/AwardCredit.h"
#include "awards/AwardPass.h"
#include "awards/AwardTally.h"
#include "awards/tests/ShippedAwardTables.h"
#include "loginput/FieldTable.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

class AwardCreditTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, but the tables behind the pointer are loaded once for
  // the whole program.
  const AwardTables* tables_ = &ShippedAwardTables();

  static std::optional<ResolvedPosition> At(float lat, float lon, PositionSource source) {
    // The third member marks a position as approximate. Here that is so for a country's position
    // alone, so a Grid position from this helper counts as exact.
    return ResolvedPosition{{lat, lon}, source, source == PositionSource::Country, ""};
  }
};

TEST_F(AwardCreditTest, TheLogsFieldsWinAndADisagreementIsCounted) {
  // W1AW in Newington (FN31, CQ 5, ITU 8), its log saying CQ 4 and square FN42.
  AwardFields f;
  // Square and state are given in lower case and expected back in upper case, so the test covers
  // the folding of case as well.
  f.Call = "W1AW";
  f.CqZone = "4";
  f.GridSquare = "fn42";
  f.State = "ct";
  const AwardCredit c = CreditOf(f, At(41.71f, -72.73f, PositionSource::Logger32), *tables_);
  EXPECT_EQ(c.KeyOf(Award::Dxcc), 291);
  EXPECT_EQ(c.KeyOf(Award::CqZones), 4);
  EXPECT_EQ(c.KeyOf(Award::ItuZones), 8);  // from the position: the log says nothing
  EXPECT_EQ(KeyText(Award::GridSquares, c.KeyOf(Award::GridSquares)), "FN42");
  EXPECT_EQ(KeyText(Award::GridFields, c.KeyOf(Award::GridFields)), "FN");
  EXPECT_EQ(KeyText(Award::UsStates, c.KeyOf(Award::UsStates)), "CT");
  EXPECT_EQ(KeyText(Award::Continents, c.KeyOf(Award::Continents)), "NA");
  // The mask has one bit per award, at the award's number. The log's CQ 4 against the position's 5
  // sets one, and FN42 against FN31 another. ITU stays clear because the log gives no zone to
  // compare.
  EXPECT_TRUE(c.disagreements & (1u << static_cast<int>(Award::CqZones)));
  EXPECT_TRUE(c.disagreements & (1u << static_cast<int>(Award::GridSquares)));
  EXPECT_FALSE(c.disagreements & (1u << static_cast<int>(Award::ItuZones)));
}

TEST_F(AwardCreditTest, WhatEachKindOfQsoCountsFor) {
  // A cq or itu of 0 leaves that zone unchecked, while an empty text or a -1 demands that there be
  // no key.
  struct Row {
    const char* what;
    AwardFields fields;
    std::optional<ResolvedPosition> position;
    int dxcc, cq, itu;
    const char* continent;  // "" for none
    const char* square;     // "" for none
    int stateKey;           // of the state award of the entity, -1 for none
  };
  auto call = [](const char* c) {
    AwardFields f;
    f.Call = c;
    return f;
  };
  AwardFields withState = call("VE3ABC");
  withState.State = "ON";
  AwardFields stateOfAnother = call("DL1ABC");
  stateOfAnother.State = "ON";
  AwardFields antarctic = call("KC4AAA");
  antarctic.Continent = "AN";
  AwardFields vucc = call("K1ABC");
  vucc.VuccGrids = "FN42, FN43";
  AwardFields badZone = call("JA1ABC");
  badZone.CqZone = "41";
  // In the first row the position is too rough for a square, yet the log's own STATE still counts:
  // 8 is the key of ON. The last row has CQ 41, beyond the 40 zones, so the zone of the position,
  // 25, is expected in its place.
  const Row rows[] = {
      // Placed only by its country: the entity, its zones and continent, but no square and no state.
      {"by country", withState, At(44.35f, -78.75f, PositionSource::Country), 1, 5, 9, "NA", "", 8},
      {"no position at all", call("DL1ABC"), std::nullopt, 230, 14, 28, "EU", "", -1},
      {"STATE of an entity without a state award", stateOfAnother, At(52.5f, 13.4f, PositionSource::Grid),
       230, 14, 28, "EU", "JO62", -1},
      {"Antarctica counts for no WAC continent", antarctic, std::nullopt, 13, 0, 0, "", "", -1},
      {"a VUCC line", vucc, std::nullopt, 291, 5, 8, "NA", "FN42", -1},
      {"a CQ zone that is none: the position's", badZone, At(35.68f, 139.69f, PositionSource::LatLon), 339,
       25, 45, "AS", "PM95", -1},
  };
  for (const Row& row : rows) {
    const AwardCredit c = CreditOf(row.fields, row.position, *tables_);
    EXPECT_EQ(c.KeyOf(Award::Dxcc), row.dxcc) << row.what;
    if (row.cq) {
      EXPECT_EQ(c.KeyOf(Award::CqZones), row.cq) << row.what;
    }
    if (row.itu) {
      EXPECT_EQ(c.KeyOf(Award::ItuZones), row.itu) << row.what;
    }
    const int cont = c.KeyOf(Award::Continents);
    // A negative key means the award gets nothing and is not passed to KeyText.
    EXPECT_EQ(cont < 0 ? "" : KeyText(Award::Continents, cont), row.continent) << row.what;
    const int square = c.KeyOf(Award::GridSquares);
    EXPECT_EQ(square < 0 ? "" : KeyText(Award::GridSquares, square), row.square) << row.what;
    // The state key is compared for Canada, entity 1. The other rows must have no Canadian key,
    // which covers the German call whose log says ON.
    EXPECT_EQ(c.KeyOf(Award::CanadianRegions), row.dxcc == 1 ? row.stateKey : -1) << row.what;
    EXPECT_EQ(c.KeyOf(Award::UsStates), -1) << row.what;
  }
  // "FN42, FN43" credits two squares. The row above saw just the first, which is what KeyOf gives.
  EXPECT_EQ(CreditOf(vucc, std::nullopt, *tables_).squareCount, 2);
}

TEST(SquareKeyTest, ThePointsSquareIsTheLocatorsSquare) {
  struct Row {
    double lat, lon;
    const char* square;
  };
  const Row rows[] = {{42.36, -71.06, "FN42"}, {-33.87, 151.21, "QF56"}, {89.99, 179.99, "RR99"},
                      {-90, -180, "AA00"},     {0, 0, "JJ00"},           {51.5, -0.0001, "IO91"}};
  for (const Row& r : rows)
    EXPECT_EQ(SquareOfKey(SquareKeyAt(r.lat, r.lon)), r.square) << r.lat << " " << r.lon;
  // A longer locator is cut to its square. "FN4" is too short, and S lies beyond R, the last of
  // the 18 field letters.
  EXPECT_EQ(SquareKey("fn42ab"), SquareKeyAt(42.36, -71.06));
  EXPECT_EQ(SquareKey("FN4"), -1);
  EXPECT_EQ(SquareKey("SN42"), -1);
}

TEST_F(AwardCreditTest, AConfirmationCountsWhereTheAwardAcceptsIt) {
  AwardTally tally;
  AwardFields eqslOnly;
  eqslOnly.Call = "DL1ABC";
  eqslOnly.EqslReceived = "Y";
  // This QSO is logged on "20m" and the next on "20M". They have to end up as one band.
  tally.Add(CreditOf(eqslOnly, At(52.5f, 13.4f, PositionSource::Grid), *tables_), "20m");
  AwardFields card;
  card.Call = "G3ABC";
  card.QslReceived = "v";
  tally.Add(CreditOf(card, At(51.5f, -0.1f, PositionSource::Grid), *tables_), "20M");
  EXPECT_EQ(tally.Worked(Award::Dxcc), 2);
  // Germany has only an eQSL and England a card, so one of the two entities is confirmed.
  EXPECT_EQ(tally.Confirmed(Award::Dxcc), 1);         // eQSL does not count for DXCC
  EXPECT_EQ(tally.Confirmed(Award::GridSquares), 2);  // it does for squares
  EXPECT_EQ(tally.Worked(Award::CqZones), 1);         // both in CQ 14
  EXPECT_EQ(tally.Bands(), std::vector<std::string>{"20M"});
  EXPECT_EQ(tally.Worked(Award::Dxcc, "20m"), 2);

  AwardRules strict;
  // Only the entry for squares is replaced, so the card that counted above no longer confirms its
  // square.
  strict.accepted[static_cast<std::size_t>(Award::GridSquares)] = kLotwConfirmation;
  AwardTally lotwOnly(strict);
  lotwOnly.Add(CreditOf(card, At(51.5f, -0.1f, PositionSource::Grid), *tables_), "20M");
  EXPECT_EQ(lotwOnly.Confirmed(Award::GridSquares), 0);
  // Blanks and case do not matter, but one unknown word makes the whole list invalid. An empty
  // list is invalid too, not a mask of zero.
  EXPECT_EQ(ParseConfirmations(" Card, LOTW "), kCardConfirmation | kLotwConfirmation);
  EXPECT_EQ(ParseConfirmations("card,paper"), std::nullopt);
  EXPECT_EQ(ParseConfirmations(""), std::nullopt);
}

// A log of QSOs at known places, with and without the log's own zone and entity fields.
TEST_F(AwardCreditTest, ALogCountsTheSameFromItsFieldsAsFromItsPositions) {
  tolvane::testing::TempDir dir;
  // The jobs below are given this same folder.
  ASSERT_TRUE(WriteDefaultFieldList(dir.Path()));
  struct Q {
    const char* call;
    double lat, lon;
    int dxcc, cq, itu;
    const char* band;
  };
  // The six places have six different entities, CQ zones and ITU zones, so each count must come to
  // six. Two of them write the 40 metre band in different case.
  const Q qsos[] = {
      {"G3ABC", 51.51, -0.13, 223, 14, 27, "20M"},    {"KH6ABC", 21.31, -157.86, 110, 31, 61, "20M"},
      {"3D2ABC", -18.14, 178.44, 176, 32, 56, "15M"}, {"VK2ABC", -33.87, 151.21, 150, 30, 59, "40m"},
      {"JA1ABC", 35.68, 139.69, 339, 25, 45, "40M"},  {"LU1ABC", -34.60, -58.38, 100, 13, 14, "10M"}};
  auto write = [&](const std::string& name, bool withFields) {
    std::ofstream log(dir.Path() / name, std::ios::binary);
    log << "header<EOH>\r\n";
    for (const Q& q : qsos) {
      // Honolulu's -157.86 is written as "157.860000", and its length, 10, goes into the tag in
      // front of it.
      const std::string lat = std::to_string(q.lat), lng = std::to_string(-q.lon);  // Logger32: west positive
      log << "<CALL:" << std::strlen(q.call) << ">" << q.call << "<BAND:" << std::strlen(q.band) << ">"
          << q.band << "<APP_LOGGER32_LAT:" << lat.size() << ">" << lat << "<APP_LOGGER32_LNG:" << lng.size()
          << ">" << lng;
      // Both logs carry the positions. The fields are the sole difference between them.
      if (withFields) {
        const std::string dxcc = std::to_string(q.dxcc), cq = std::to_string(q.cq),
                          itu = std::to_string(q.itu);
        log << "<DXCC:" << dxcc.size() << ">" << dxcc << "<CQZ:" << cq.size() << ">" << cq
            << "<ITUZ:" << itu.size() << ">" << itu;
      }
      log << "<EOR>\r\n";
    }
    return (dir.Path() / name).string();
  };
  // The jobs hold just the address of the toolkit, so it is declared outside the lambda and
  // outlives them.
  HeadlessToolkit toolkit;
  auto count = [&](const std::string& log) {
    AwardTally tally;
    AwardPassJob job{log, dir.Path(), &toolkit, PositionResolver(), nullptr, "", {}};
    const AwardPassResult result = CountAwards(job, *tables_, tally);
    EXPECT_TRUE(result.read) << result.error;
    EXPECT_EQ(result.counted, 6);
    return tally;
  };
  const AwardTally fromFields = count(write("fields.adi", true));
  const AwardTally fromPositions = count(write("positions.adi", false));
  for (const Q& q : qsos) {
    EXPECT_EQ(fromFields.StatusOf(Award::CqZones, q.cq), AwardStatus::Worked) << q.call;
    EXPECT_EQ(fromPositions.StatusOf(Award::CqZones, q.cq), AwardStatus::Worked) << q.call;
    EXPECT_EQ(fromPositions.StatusOf(Award::ItuZones, q.itu), AwardStatus::Worked) << q.call;
    EXPECT_EQ(fromPositions.StatusOf(Award::Dxcc, q.dxcc), AwardStatus::Worked) << q.call;
  }
  for (Award a : {Award::Dxcc, Award::CqZones, Award::ItuZones, Award::Continents}) {
    EXPECT_EQ(fromFields.Worked(a), fromPositions.Worked(a));
    // The log's fields were chosen to match the places, so a disagreement would mean that a
    // position was resolved wrongly.
    EXPECT_EQ(fromFields.Disagreements(a), 0);
  }
  EXPECT_EQ(fromFields.Worked(Award::CqZones), 6);
  EXPECT_EQ(fromFields.Bands(), (std::vector<std::string>{"40M", "20M", "15M", "10M"}));
  // VK2ABC on "40m" and JA1ABC on "40M".
  EXPECT_EQ(fromFields.Worked(Award::Dxcc, "40M"), 2);

  // Only the band asked for.
  AwardTally twenty;
  AwardPassJob job{
      (dir.Path() / "fields.adi").string(), dir.Path(), &toolkit, PositionResolver(), nullptr, "20m", {}};
  // "20m" selects the two QSOs logged as "20M", G3ABC and KH6ABC.
  EXPECT_EQ(CountAwards(job, *tables_, twenty).counted, 2);
}

}  // namespace
}  // namespace tolvane
