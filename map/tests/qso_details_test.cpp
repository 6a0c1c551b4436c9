/*
 * Plots a small ADIF log written to a temporary directory and checks what can be told about a
 * single QSO afterwards: the summary the map worked out, the fields of its record in the log, and
 * the status line for the markers near the pointer. The fixture prepares session, home and log,
 * but each test runs the plot pass itself, since QSOs can be looked up only after it. Details read
 * the log again, so the tests also rewrite the file after the plot and expect a note instead of
 * another QSO's fields. The last two tests check placement texts and tag parsing without a
 * session.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/MapSession.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "map/PointerPosition.h"
#include "map/PointerReadout.h"
#include "map/ProjectionTable.h"
#include "map/QsoPick.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// Writes an ADIF field, whose length is the byte count of the value. Computing it here keeps the
// lengths right when a value is edited, and it counts the surrounding spaces of COMMENT too.
std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A log whose records start in every way a record can: after the header, on a line of its own, two on one
// line, one over several lines; with fields the field list does not name (RST_SENT, COMMENT).
std::string FixtureLog() {
  // Longitudes in the APP_LOGGER32_LNG fields count west as positive: "-13.4" is Berlin at 13.4
  // degrees east and "72.7" lies in New England. Only DL1ABC has a time, and JA1XYZ and W1AW have
  // no date, which the time texts below rely on.
  return "exported\r\n" + Tag("ADIF_VER", "3.1.0") + "<EOH>\r\n" +                                        //
         Tag("CALL", "DL1ABC") + Tag("BAND", "20M") + Tag("MODE", "SSB") + Tag("QSO_DATE", "20240620") +  //
         Tag("TIME_ON", "205107") + Tag("QSL_RCVD", "Y") + Tag("COUNTRY", "Fed. Rep. of Germany") +       //
         Tag("RST_SENT", "59") + Tag("COMMENT", "  nice signal ") + Tag("APP_LOGGER32_LAT", "52.5") +     //
         Tag("APP_LOGGER32_LNG", "-13.4") + "<EOR>\r\n" +                                                 //
         Tag("CALL", "JA1XYZ") + Tag("BAND", "15M") + Tag("MODE", "CW") + Tag("APP_LOGGER32_LAT", "35.7") +
         Tag("APP_LOGGER32_LNG", "-139.7") + "<EOR> " + Tag("CALL", "VK2AA") + Tag("BAND", "40M") +
         Tag("MODE", "FT8") + Tag("QSO_DATE", "20231101") + Tag("APP_LOGGER32_LAT", "-33.9") +
         Tag("APP_LOGGER32_LNG", "-151.2") + "<EOR>\r\n" + Tag("CALL", "W1AW") + "\r\n" + Tag("BAND", "80M") +
         "\r\n" + Tag("MODE", "RTTY") + Tag("APP_LOGGER32_LAT", "41.7") + "\r\n" +
         Tag("APP_LOGGER32_LNG", "72.7") + "\r\n<EOR>\r\n";
}

class QsoDetailsTest : public ::testing::Test {
 protected:
  // Runs before each test and leaves the log written but not plotted. Both surfaces get the same
  // scale, 44000 map units each way with y growing upwards, hence the negative height.
  QsoDetailsTest()
      : settings(dir.File("Tolvane.ini"), IniFile::Mode::MemoryOnly), session(toolkit, settings, dir.Path()) {
    WriteDefaultFieldList(dir.Path());
    for (RasterSurface* s : {&session.baseCanvas, &session.visibleMap}) {
      s->SetSizeTwips(10000, 10000);
      s->SetScale(-22000, 22000, 44000, -44000);
      s->SetBackColour(colours::kWhite);
      s->Clear();
    }
    ShowProjection(session, MillerMap());
    // Boston, where the pass finds home.
    session.WriteIniString("Globals", "Latitude", "42.36");
    session.WriteIniString("Globals", "Longitude", "-71.06");
    // The same degrees as in the two settings above, here with west negative, unlike the log.
    // Change all of them together, or the expected distances and bearings no longer fit.
    SetHome(session, 42.36f, -71.06f);
    session.AdifFileName = dir.File("log.adi");
    WriteFileBytes(session.AdifFileName, FixtureLog());
  }
  // The model's QSO of a call.
  std::uint32_t IndexOf(std::string_view call) const {
    // Searches in the order of the model and takes the first match. A missing call is reported
    // without ending the test, which then goes on with index 0.
    for (std::uint32_t i = 0; i < session.plot.Qsos().size(); ++i)
      if (session.plot.Qsos()[i].Call == call) return i;
    ADD_FAILURE() << call << " not plotted";
    return 0;
  }
  // A missing summary line gives "(none)", so a comparison fails with a readable text.
  std::string FieldOf(const QsoDetails& d, std::string_view name) const {
    for (const QsoField& f : d.summary)
      if (f.name == name) return f.value;
    return "(none)";
  }

  // Members are built in this order and destroyed in reverse. The directory comes first because
  // the settings and the session take their paths from it, and the session comes last because it
  // is built on the toolkit and the settings.
  TempDir dir;
  HeadlessToolkit toolkit;
  IniFile settings;
  MapSession session;
};

// The summary holds derived values and the fields hold the record. TIME_ON 205107 appears as 20:51
// without its seconds, QSL_RCVD "Y" makes the QSO confirmed, and the longitude of -13.4 in the log
// reads 13.4 E.
TEST_F(QsoDetailsTest, DetailsGiveWhatTheMapMadeOfAQsoAndEveryFieldOfItsRecord) {
  PlotADIFLog(session, {.threads = 1});
  ASSERT_EQ(session.plot.Qsos().size(), 4u);
  const QsoDetails d = DetailsOfQso(session, IndexOf("DL1ABC"), session.AdifFileName);
  EXPECT_EQ(d.call, "DL1ABC");
  EXPECT_EQ(FieldOf(d, "Band"), "20M");
  EXPECT_EQ(FieldOf(d, "Mode"), "SSB");
  EXPECT_EQ(FieldOf(d, "Date and time"), "2024-06-20 20:51 UTC");
  EXPECT_EQ(FieldOf(d, "Class"), "Confirmed");
  EXPECT_EQ(FieldOf(d, "Placed from"), "Logger32 fields");
  EXPECT_EQ(FieldOf(d, "Position"), "52.5\xB0 N  13.4\xB0 E  JO62qm");
  EXPECT_EQ(FieldOf(d, "Country"), "Fed. Rep. of Germany");
  // Boston to Berlin.
  EXPECT_EQ(FieldOf(d, "Distance"), "6,082 km");
  // The long path is the short one turned by 180 degrees: 48 + 180 = 228.
  EXPECT_EQ(FieldOf(d, "Bearing"), "short path 48\xB0, long path 228\xB0");
  // The fields keep the order of the record and include those the field list does not name.
  // COMMENT has lost the spaces around its value.
  const std::vector<QsoField> expected{{"CALL", "DL1ABC"},
                                       {"BAND", "20M"},
                                       {"MODE", "SSB"},
                                       {"QSO_DATE", "20240620"},
                                       {"TIME_ON", "205107"},
                                       {"QSL_RCVD", "Y"},
                                       {"COUNTRY", "Fed. Rep. of Germany"},
                                       {"RST_SENT", "59"},
                                       {"COMMENT", "nice signal"},
                                       {"APP_LOGGER32_LAT", "52.5"},
                                       {"APP_LOGGER32_LNG", "-13.4"}};
  EXPECT_EQ(d.fields, expected);
  EXPECT_TRUE(d.fieldsNote.empty());
  // Without a date the time says so.
  EXPECT_EQ(FieldOf(DetailsOfQso(session, IndexOf("W1AW"), session.AdifFileName), "Date and time"),
            "no date");
}

TEST_F(QsoDetailsTest, EveryQsoFindsItsOwnRecordHoweverTheLogWasSplitForTheThreads) {
  // Each split gives a number of threads and a part size. Parts of 40 bytes or 1 byte are smaller
  // than any record of the log, so a QSO must still lead back to the start of its own record when
  // the parts do not match the records.
  for (const ReadingSplit split : {ReadingSplit{1, 0}, ReadingSplit{2, 40}, ReadingSplit{3, 1}}) {
    SCOPED_TRACE(split.partBytes);
    PlotADIFLog(session, split);
    ASSERT_EQ(session.plot.Qsos().size(), 4u);
    for (const char* call : {"DL1ABC", "JA1XYZ", "VK2AA", "W1AW"}) {
      SCOPED_TRACE(call);
      const std::uint32_t i = IndexOf(call);
      const QsoDetails d = DetailsOfQso(session, i, session.AdifFileName);
      // Has to end the test when it fails, because front() on an empty vector is undefined.
      ASSERT_FALSE(d.fields.empty()) << d.fieldsNote;
      EXPECT_EQ(d.fields.front(), (QsoField{"CALL", call}));
      // Band, mode and time come through the merge of the threads.
      EXPECT_EQ(BandText(session.plot.Qsos()[i]), d.fields[1].value);
    }
    // VK2AA has a date but no TIME_ON, and its time then reads as midnight.
    EXPECT_EQ(QsoTimeText(session.plot.Qsos()[IndexOf("VK2AA")]), "2023-11-01 00:00 UTC");
  }
}

TEST_F(QsoDetailsTest, ALogChangedSinceThePlotOrAQsoOfNoLogSaySoInsteadOfShowingAnotherRecord) {
  PlotADIFLog(session, {.threads = 1});
  // Taken before the file is rewritten. The log is not plotted again, so the model keeps the
  // places of the old records while the file has moved on.
  const std::uint32_t ja = IndexOf("JA1XYZ");
  // Written again with another QSO first: the offsets now fall on other records.
  WriteFileBytes(session.AdifFileName, "<EOH>" + Tag("CALL", "G4XYZ") + "<EOR>" + FixtureLog());
  QsoDetails d = DetailsOfQso(session, ja, session.AdifFileName);
  EXPECT_TRUE(d.fields.empty());
  EXPECT_NE(d.fieldsNote.find("has changed since it was plotted"), std::string::npos) << d.fieldsNote;
  // Cut short.
  WriteFileBytes(session.AdifFileName, "<EOH>");
  // The file now ends before the place where the record used to start, so there is nothing to read
  // there. The test asks for some note but leaves its wording open.
  d = DetailsOfQso(session, ja, session.AdifFileName);
  EXPECT_TRUE(d.fields.empty());
  EXPECT_FALSE(d.fieldsNote.empty());
  // A QSO of the live map has no record.
  ScriptedPlotCanvas canvas;
  canvas.Then(MapPoint{100, 100});
  session.plot.AddQso(canvas, QsoAt("K1LIVE", QsoClass::Worked));
  // The added QSO is the last one of the model. The log path is passed here as well, so the note
  // has to come from the QSO having no record, not from a missing path.
  d = DetailsOfQso(session, static_cast<std::uint32_t>(session.plot.Qsos().size() - 1), session.AdifFileName);
  EXPECT_TRUE(d.fields.empty());
  EXPECT_NE(d.fieldsNote.find("no log file"), std::string::npos);
}

TEST_F(QsoDetailsTest, StatusLineNamesTheNearestQsoAndHowManyMoreAreThere) {
  PlotADIFLog(session, {.threads = 1});
  const std::uint32_t dl = IndexOf("DL1ABC"), vk = IndexOf("VK2AA");
  // The expected path comes from the same function with the same last argument as in the call
  // below, so this test pins how the line is put together and not the distance itself. The
  // longitude is 13.4 with east positive, not the sign used in the log.
  const std::string path = PathFromHomeText(session.frame.Geometry(), 52.5, 13.4, false);
  struct Case {
    std::vector<MarkerHit> hits;
    std::string expected;
  };
  // One hit on DL1ABC at distance 0 and 41 on VK2AA at distance 1 make 42, so the line names the
  // first and says "and 41 more". The count goes by hits: the same QSO repeated counts each time.
  std::vector<MarkerHit> many{{dl, 0}};
  for (std::uint32_t i = 0; i < 41; ++i) many.push_back({vk, 1});
  const Case cases[] = {
      {{}, ""},
      {{{dl, 1}}, "DL1ABC   20M   SSB   2024-06-20 20:51 UTC   Logger32 fields   " + path},
      {many, "DL1ABC and 41 more   20M   SSB   2024-06-20 20:51 UTC   Logger32 fields   " + path},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestQsoText(session.plot.Qsos(), c.hits, session.frame.Geometry(), false), c.expected);
}

// Logger32 and LAT/LON positions have a fixed text, while grid positions show their label followed
// by the kind of grid. The word "approximate" follows the flag alone, which these cases set by
// hand.
TEST(QsoPlacement, SaysWhereThePositionCameFrom) {
  struct Case {
    PositionSource source;
    const char* label;
    bool approximate;
    const char* expected;
  };
  const Case cases[] = {
      {PositionSource::Logger32, "", false, "Logger32 fields"},
      {PositionSource::LatLon, "", false, "LAT/LON"},
      {PositionSource::Grid, "JO62", true, "JO62 (grid square), approximate"},
      {PositionSource::Grid, "JO62rm", false, "JO62rm (grid square)"},
      {PositionSource::Vucc, "FN20,FN21", true, "FN20,FN21 (VUCC grids), approximate"},
      {PositionSource::Country, "country", true, "country, approximate"},
  };
  for (const Case& c : cases) {
    StoredQso q;
    q.Source = c.source;
    q.SourceLabel = c.label;
    q.Approximate = c.approximate;
    EXPECT_EQ(PlacementText(q), c.expected);
  }
}

// Names come back in capitals however the log wrote them, and the type after a second colon, as in
// "4:S", is dropped. The length decides where a value ends, so the space after K1ABC is not part
// of it, and the end-of-record tag yields no field.
TEST(RecordFields, TakeEveryTagAsTheReadingDoes) {
  const std::vector<QsoField> expected{{"CALL", "K1ABC"}, {"BAND", "20M"}, {"MY_GRIDSQUARE", "FN42"}};
  EXPECT_EQ(RecordFields("<call:5>K1ABC <Band:3>20M<MY_GRIDSQUARE:4:S>FN42 <eor>"), expected);
  // A "<" that names no field, and a tag cut off at the end, give nothing.
  EXPECT_EQ(RecordFields("<CALL:5>K1ABC < lonely <BAND:3"), (std::vector<QsoField>{{"CALL", "K1ABC"}}));
}

}  // namespace
}  // namespace tolvane
