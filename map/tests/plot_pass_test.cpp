/*
 * Plots small made-up ADIF logs through a headless map session and checks what the pass leaves
 * behind: summary lines, class lists, messages, the plot model and the pixels of the visible map.
 * Tests build records, join them into log text, write that to a temporary folder and run
 * PlotADIFLog on it; the parsing, rounding and formatting helpers are also tested directly.
 * Session state carries over between calls within a test, so later steps build on earlier ones.
 * Later tests compose the map again, with the log deleted, to show that the markers come from the
 * plot model. Pixel checks rely on a white map that stays blank where no marker or overlay is
 * drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "loginput/FilterOptions.h"
#include "loginput/PositionResolver.h"
#include "map/HomeMarker.h"
#include "map/MapFrame.h"
#include "map/MapGeometry.h"
#include "map/MapLayers.h"
#include "map/MapSession.h"
#include "map/MapView.h"
#include "map/PlotPass.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"
#include "map/projections/AzimuthalEquidistant.h"
#include "platform/DecimalText.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// Writes one ADIF field. The length is taken from the value, so a test cannot state a wrong one:
// CALL with K1ZZ becomes "<CALL:4>K1ZZ".
std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// One Logger32-style record; empty values are left out.
struct Qso {
  std::string call{};
  // Kept as text, not numbers, so that a test can log unreadable values such as "45N" or "NaN".
  // The sign is opposite to the model's: "-139.69" here is 139.69 east there.
  std::string lat{}, lng{};  // APP_LOGGER32_LAT / APP_LOGGER32_LNG (west positive)
  std::string band = "20M", mode = "SSB";
  std::string qsl{}, lotw{}, eqsl{}, country{}, iota{};

  // An empty member gives no field at all, which is how tests express a missing latitude or
  // longitude. Band and mode have defaults, so a record passes as 20M SSB unless the test says
  // otherwise.
  std::string Record() const {
    std::string r;
    const auto add = [&r](const char* name, const std::string& v) {
      if (!v.empty()) r += tag(name, v) + " ";
    };
    add("CALL", call);
    add("BAND", band);
    add("MODE", mode);
    add("QSL_RCVD", qsl);
    add("LOTW_QSL_RCVD", lotw);
    add("EQSL_QSL_RCVD", eqsl);
    add("COUNTRY", country);
    add("IOTA", iota);
    add("APP_LOGGER32_LAT", lat);
    add("APP_LOGGER32_LNG", lng);
    return r + "<EOR>\r\n";
  }
};

// Puts a short header, closed by <EOH>, in front of the records. Without that mark a reader could
// not tell where the header text ends and the first record starts.
std::string Log(const std::vector<Qso>& qsos) {
  std::string text = "Logger32 export\r\n" + tag("ADIF_VER", "3.1.0") + "\r\n<EOH>\r\n";
  for (const Qso& q : qsos) text += q.Record();
  return text;
}

// Gives each test its own folder, settings held in memory, a toolkit that records messages instead
// of showing them, and a session with an azimuthal map around home 0, 0.
class PlotPassTest : public ::testing::Test {
 protected:
  PlotPassTest()
      : settings(dir.File("Tolvane.ini"), IniFile::Mode::MemoryOnly), session(toolkit, settings, dir.Path()) {
    // A pass needs the field list in its folder: when it is missing, PlotADIFLog throws
    // ProgramEndRequested, as a later test shows by removing it.
    WriteDefaultFieldList(dir.Path());
    // Both surfaces get the same size and scale, with 0, 0 in the middle and y growing upward.
    // Other surfaces that are compared pixel by pixel with these must repeat the same numbers.
    for (RasterSurface* s : {&session.baseCanvas, &session.visibleMap}) {
      s->SetSizeTwips(10000, 10000);
      s->SetScale(-22000, 22000, 44000, -44000);
      s->SetBackColour(colours::kWhite);
      s->Clear();
    }
    ShowProjection(session, AzimuthalMap());
    // Option 2 is the large marker, 9 pixels across with a 7-pixel fill. It is chosen for both
    // maps so that a test can switch to the Miller map and still get markers.
    session.gcOptions.marker.Select(2);
    session.mcOptions.marker.Select(2);
    // With home at 0, 0 the expected positions stay simple: the home lies at the centre of the
    // map, and a point on the equator a quarter of the way round has y near 0.
    SetHome(session, 0, 0);
  }

  PlotPassResult Plot(const std::vector<Qso>& qsos) { return PlotText(Log(qsos)); }
  // Takes the log as raw text, for files that Log cannot build: an empty one, one with extra
  // fields, or one with thousands of bare records. The file is overwritten on each call, and the
  // session keeps its name for the pass.
  PlotPassResult PlotText(const std::string& text) {
    session.AdifFileName = dir.File("log.adi");
    WriteFileBytes(session.AdifFileName, text);
    return PlotADIFLog(session);
  }

  // Empty until a pass has run to its end, so an empty result tells an aborted or unreadable log
  // from one with zero counts.
  std::vector<std::string> Summary() const { return session.stats.lstStats.Items(); }
  // Takes map units and rounds to the nearest pixel. Callers should aim at the middle of a marker
  // or line, since a point near an edge may round to the neighbouring pixel.
  Colour PixelAt(double x, double y) const {
    const RasterSurface& p = session.visibleMap;
    return p.ReadPixel(static_cast<int>(std::nearbyint(p.ToPixelX(x))),
                       static_cast<int>(std::nearbyint(p.ToPixelY(y))));
  }
  // Scans the whole picture, so stray drawing anywhere is caught too. One large marker alone gives
  // 69; a pass that draws nothing gives 0.
  int PixelsNotWhite() const {
    int n = 0;
    const RasterSurface& p = session.visibleMap;
    for (int y = 0; y < p.PixelHeight(); ++y)
      for (int x = 0; x < p.PixelWidth(); ++x) n += p.ReadPixel(x, y) != colours::kWhite;
    return n;
  }

  // The order of these members matters: they are built from top to bottom, and settings needs the
  // path of dir while session is given toolkit, settings and that path. They are destroyed in
  // reverse, so the session goes first and the folder last.
  TempDir dir;
  HeadlessToolkit toolkit;
  IniFile settings;
  MapSession session;
};

// The six numbers share one type, so their order is easy to mix up: read, plotted, worked,
// confirmed, heard, not plotted. The text comes from the same SummaryLines the pass is compared
// against, which is why the wording is spelled out in a test of its own.
std::vector<std::string> SummaryOf(long long read, long long plotted, long long worked, long long confirmed,
                                   long long heard, long long notPlotted) {
  PlotPassCounts c;
  c.QsosRead = read, c.QsosPlotted = plotted, c.WorkedCount = worked, c.ConfirmedCount = confirmed;
  c.HeardCount = heard, c.NotPlottedCount = notPlotted;
  return SummaryLines(c);
}

// Pins the literal text, padding and rules included. Comparisons through SummaryOf would not
// notice a change of wording, because both sides would change together.
TEST(SummaryLines, AreTheEightLinesOfTheStatsPage) {
  EXPECT_EQ(SummaryOf(120, 100, 60, 30, 10, 20),
            (std::vector<std::string>{" 120 QSOs Read", " --------------------", " 100 QSOs Plotted",
                                      "   60 Worked", "   30 Confirmed", "   10 Heard",
                                      " --------------------", " 20 Not Plotted"}));
}

TEST(ParseCoordinate, TakesDecimalNumbersOtherThanZeroWithinRange) {
  struct Case {
    const char* text;
    double limit;
    std::optional<float> value;
  };
  // The limit itself is allowed: 90 passes and 90.0001 does not. Zero counts as absent however it
  // is written, "-0" and "0e5" included. Blanks around the number are accepted but a tab is not,
  // and the text must be a number to its end, so "42.36N" and "1e" fail.
  const Case cases[] = {
      {"42.3601", 90, 42.3601f},
      {"  -71.0589 ", 180, -71.0589f},
      {"+12.5", 90, 12.5f},
      {".5", 90, 0.5f},
      {"7.", 90, 7.0f},
      {"1.5e1", 90, 15.0f},
      {"90", 90, 90.0f},
      {"-180", 180, -180.0f},
      {"", 90, {}},
      {"0", 90, {}},
      {"0.000", 90, {}},
      {"-0", 90, {}},
      {"0e5", 90, {}},
      {"90.0001", 90, {}},
      {"999", 90, {}},
      {"-180.5", 180, {}},
      {"abc", 90, {}},
      {"42.36N", 90, {}},
      {"NaN", 90, {}},
      {"nan", 180, {}},
      {"inf", 180, {}},
      {"1e308", 180, {}},
      {"1e999", 180, {}},
      {"42,36", 90, {}},
      {"0x10", 90, {}},
      {"-", 90, {}},
      {".", 90, {}},
      {"1e", 90, {}},
      {"4 2", 90, {}},
      {"\t42", 90, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float v = -1;
    const bool present = ParseCoordinate(c.text, c.limit, v);
    EXPECT_EQ(present, c.value.has_value());
    // The value is compared only where the case expects one and the parser found one; a wrong
    // verdict has already been reported by the check before.
    if (c.value && present) {
      EXPECT_FLOAT_EQ(v, *c.value);
    }
  }
}

TEST_F(PlotPassTest, PlotsClassesListsAndSummary) {
  // The plain K1ZZ with a QSL is Confirmed, while VK2ZZ= stays Heard because the trailing "="
  // outranks the QSL. LoTW confirms as paper does.
  const std::vector<Qso> log = {
      {.call = "K1ZZ", .lat = "10", .lng = "-20", .qsl = "Y"},            // Confirmed, paper QSL
      {.call = "G4ZZZ", .lat = "0", .lng = "-90"},                        // latitude 0: absent
      {.call = "JA1ZZ", .lat = "35.68", .lng = "-139.69"},                // Worked
      {.call = "VK2ZZ=", .lat = "-33.87", .lng = "-151.21", .qsl = "Y"},  // Heard, whatever the QSL says
      {.call = "PY1ZZ", .lat = "-22.9", .lng = "43.2", .lotw = "Y"},      // Confirmed through LoTW, west
      {.call = "ZS6ZZ", .lat = "-26.2"},                                  // no longitude
  };
  const PlotPassResult r = Plot(log);
  EXPECT_EQ(r.end, PlotPassEnd::Completed);
  // Six read split into four plotted and two not; the four split into one Worked, two Confirmed
  // and one Heard. These sums must hold whenever a record is added to the log above.
  EXPECT_EQ(Summary(), SummaryOf(6, 4, 1, 2, 1, 2));
  EXPECT_EQ(session.stats.lstPfxNotPlotted.Items(), (std::vector<std::string>{"G4ZZZ", "ZS6ZZ"}));
  EXPECT_TRUE(toolkit.messages.empty());

  // An entry is the call, sixty blanks and the position, so the text before the first blank is the
  // call.
  const auto entries = [](const ListControl& l) {
    std::vector<std::string> calls;
    for (const std::string& e : l.Items()) calls.push_back(e.substr(0, e.find(' ')));
    return calls;
  };
  EXPECT_EQ(entries(session.stats.lstConfirmed), (std::vector<std::string>{"K1ZZ", "PY1ZZ"}));
  EXPECT_EQ(entries(session.stats.lstWorked), (std::vector<std::string>{"JA1ZZ"}));
  EXPECT_EQ(entries(session.stats.lstHeard), (std::vector<std::string>{"VK2ZZ="}));

  // The entry holds the position the marker was drawn at.
  MapGeometryState geo;
  SetHomeReference(geo, 0, 0);
  const auto placed = AzimuthalProjection(geo).Forward(-22.9f, -43.2f);
  ASSERT_TRUE(placed);
  EXPECT_EQ(session.stats.lstConfirmed.Item(1), FormatListEntry("PY1ZZ", placed->y, placed->x));
  // The index counts stored QSOs, not records. PY1ZZ is the fifth record, but G4ZZZ was not
  // stored, so it sits at 3 after K1ZZ, JA1ZZ and VK2ZZ=. The logged west-positive 43.2 is held as
  // -43.2.
  EXPECT_EQ(session.plot.Qsos()[3].Longitude, -43.2f);
  EXPECT_EQ(session.plot.Qsos()[3].Class, QsoClass::Confirmed);

  EXPECT_TRUE(session.LogPlotted);
  EXPECT_FALSE(session.baseMapRefreshTimer.Enabled());
  EXPECT_FALSE(session.progress.Visible());
  EXPECT_EQ(session.running, LongWork::None);
  // The bar counts the record texts only, so the header and the line ends keep it short of 100.
  EXPECT_GT(session.progress.Value(), 80);
}

TEST_F(PlotPassTest, ListEntryIsCallSixtyBlanksAndTheRoundedPosition) {
  // A quarter of the equator east of home, just north of it (the true y is 0.017467 km).
  Plot({{.call = "9V1ZZ", .lat = "0.0001", .lng = "-90"}});
  // An ASSERT, because reading item 0 of an empty list would end the test with a less useful
  // failure.
  ASSERT_EQ(session.stats.lstWorked.Count(), 1);
  const std::string& entry = session.stats.lstWorked.Item(0);
  EXPECT_EQ(entry.substr(0, 5), "9V1ZZ");
  EXPECT_EQ(entry.substr(5, 60), std::string(60, ' '));
  // The call takes 5 characters and the blanks 60, so the position begins at 65. It is written y
  // first, then x: 0.017467 rounds to 0.0175, and the trailing zero of 10007.9990 is dropped.
  EXPECT_EQ(entry.substr(65), "|0.0175|10007.999");
}

TEST(FormatMapCoordinate, RoundsHalvesToEvenAndWritesPlainDecimal) {
  struct Case {
    double value;
    const char* text;
  };
  // 1.03125 and 0.09375 are exact in binary, so they are true halves at the fifth decimal: 1.0312
  // keeps its even 2, while 0.0937 moves up to 0.0938. A small negative that rounds to nothing is
  // written "0", without its sign.
  const Case cases[] = {
      {1234.5678, "1234.5678"}, {-987.25, "-987.25"},   {10007.9990234375, "10007.999"},
      {1.03125, "1.0312"},      {0.09375, "0.0938"},    {0.00005, "0.0001"},  // 0.00005 lies above the half
      {-0.09375, "-0.0938"},    {-0.00001, "0"},        {6.1e-13, "0"},
      {20000, "20000"},         {1234567.0, "1234567"}, {-21960, "-21960"},
      {0.000049999, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatMapCoordinate(c.value), c.text);
  }
}

TEST(RoundToFourDecimals, IsTheValueOfTheWrittenCoordinate) {
  // The rounding reads the number back without building the text; it must give what reading the text gives,
  // "-0" as 0 and what cannot be written as 0.
  const auto viaText = [](double v) { return ParseDecimal(FormatMapCoordinate(v), {}).value_or(0); };
  std::vector<double> values = {0.00005,         -0.00001,    -0.0,   1.03125,  -987.25,   10007.9990234375,
                                6.1e-13,         1e300,       -1e300, INFINITY, -INFINITY, NAN,
                                123456789.00005, -45.00004999};
  // A fixed start value makes the xorshift sequence the same on every run, so a failure can be
  // repeated.
  std::uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    // The remainder gives values from -20000 to 20000 with five decimals, then divides them by 1
    // to 7. Undivided, about one in ten ends in a 5 at the fifth decimal, right where the rounding
    // decides; the divided ones add long fractions.
    values.push_back((static_cast<double>(state % 4'000'000'000ull) - 2e9) / 1e5 / (1 + i % 7));
  }
  for (const double v : values) {
    const double fast = RoundToFourDecimals(v), plain = viaText(v);
    // The sign bit is checked separately because -0.0 == 0.0 holds, so the comparison of values
    // would let a negative zero through.
    EXPECT_EQ(std::signbit(fast), std::signbit(plain)) << v;
    EXPECT_EQ(fast, plain) << v;
  }
}

TEST_F(PlotPassTest, PlotPointsFollowTheLogOrderWhateverTheClass) {
  Plot({
      {.call = "OH2ZZ", .lat = "60.1699", .lng = "-24.9384", .qsl = "Y", .country = "Finland"},
      {.call = "EA8ZZ=", .lat = "28.12345", .lng = "15.43"},
      {.call = "W6ZZ", .lat = "37.7749", .lng = "122.4194", .country = "United States"},
  });
  ASSERT_EQ(session.plot.PlotPoints().size(), 3u);
  EXPECT_EQ(session.plot.PlotPoints()[0].Call, "OH2ZZ");
  EXPECT_EQ(session.plot.PlotPoints()[0].Class, QsoClass::Confirmed);
  EXPECT_EQ(session.plot.PlotPoints()[0].Country, "Finland");
  EXPECT_EQ(session.plot.PlotPoints()[1].Call, "EA8ZZ=");
  EXPECT_EQ(session.plot.PlotPoints()[1].Class, QsoClass::Heard);
  EXPECT_DOUBLE_EQ(session.plot.PlotPoints()[1].Latitude, 28.1234);  // the float 28.12345 is 28.1234493...
  EXPECT_DOUBLE_EQ(session.plot.PlotPoints()[1].Longitude, -15.43);
  EXPECT_EQ(session.plot.PlotPoints()[2].Call, "W6ZZ");
  for (const PlotPoint& p : session.plot.PlotPoints()) {
    MapGeometryState geo;
    SetHomeReference(geo, 0, 0);
    const auto placed =
        AzimuthalProjection(geo).Forward(static_cast<float>(p.Latitude), static_cast<float>(p.Longitude));
    ASSERT_TRUE(placed);
    EXPECT_TRUE(p.Placed);
    EXPECT_EQ(p.X, std::nearbyint(p.X));
    // The point was rounded to whole units, which moves it by up to 0.5. Here it is placed again
    // from coordinates rounded to four decimals, which adds less than 0.01 km. 0.6 covers both.
    EXPECT_NEAR(p.X, placed->x, 0.6);
    EXPECT_NEAR(p.Y, placed->y, 0.6);
  }
}

// On the Miller map 0.09375 N lies at y 22.5 and 0.25 E at x 30.5: the list shows the halves, PlotPoints
// rounds them to the even neighbours.
TEST_F(PlotPassTest, PlotPointsRoundHalvesToEven) {
  ShowProjection(session, MillerMap());
  // At these latitudes y is latitude times 240 and x is longitude times 122: 0.03125 gives 7.5 and
  // 0.75 gives 91.5, which round up to the even 8 and 92, while 22.5 and 30.5 round down. The
  // coordinates are exact as floats, so the halves are exact too.
  Plot({{.call = "5H3ZZ", .lat = "0.09375", .lng = "-0.25"},
        {.call = "5H3ZY", .lat = "0.03125", .lng = "-0.75"}});
  ASSERT_EQ(session.plot.PlotPoints().size(), 2u);
  EXPECT_EQ(session.stats.lstWorked.Item(0), "5H3ZZ" + std::string(60, ' ') + "|22.5|30.5");
  EXPECT_EQ(session.plot.PlotPoints()[0].Y, 22);
  EXPECT_EQ(session.plot.PlotPoints()[0].X, 30);
  EXPECT_EQ(session.stats.lstWorked.Item(1), "5H3ZY" + std::string(60, ' ') + "|7.5|91.5");
  EXPECT_EQ(session.plot.PlotPoints()[1].Y, 8);
  EXPECT_EQ(session.plot.PlotPoints()[1].X, 92);
}

TEST_F(PlotPassTest, NoLongitudeAnywhereGivesTheCoordinatesMessage) {
  // DL1ZZ has a latitude, yet the message appears: a latitude without a longitude does not count
  // as a position field found. Compare the test with longitudes alone, which stays silent.
  Plot({{.call = "DL1ZZ", .lat = "52.5"}, {.call = "F5ZZ"}, {.call = "I2ZZ", .band = "40M"}});
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text,
            "Tolvane found nothing to display.\r\n"
            "No QSO of this log has a position in the fields that \"Positions from\" reads:\r\n"
            "APP_LOGGER32_LAT/APP_LOGGER32_LNG, LAT/LON, GRIDSQUARE and VUCC_GRIDS.\r\n"
            "Their calls give no country either. Create the log with a logging program that writes\r\n"
            "grid squares (GRIDSQUARE) or positions (LAT/LON) into it.\r\n");
  EXPECT_EQ(toolkit.messages[0].style, MessageStyle::Ok);
  EXPECT_EQ(toolkit.messages[0].title, "Tolvane");
  EXPECT_EQ(Summary(), SummaryOf(3, 0, 0, 0, 0, 3));
  EXPECT_EQ(session.stats.lstPfxNotPlotted.Items(), (std::vector<std::string>{"DL1ZZ", "F5ZZ", "I2ZZ"}));
  EXPECT_EQ(PixelsNotWhite(), 0);
}

TEST_F(PlotPassTest, AFilterThatRejectsEverythingGivesTheFilterMessage) {
  session.gcOptions.filter.chkBand.SetValue(12, 1);  // only 160M
  Plot({{.call = "DL1ZZ", .lat = "52.5", .lng = "-13.4"}, {.call = "F5ZZ", .band = "80M"}});
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text,
            "Tolvane found nothing to display.\r\n Please check you filter settings.");
  EXPECT_EQ(toolkit.messages[0].style, MessageStyle::Ok);
  // QSOs turned away by the filter count as read but neither as plotted nor as not plotted, so the
  // parts need not add up to the number read.
  EXPECT_EQ(Summary(), SummaryOf(2, 0, 0, 0, 0, 0));
}

TEST_F(PlotPassTest, LongitudeWithoutLatitudeShowsNoMessage) {
  // Nothing is plotted here either, but the log does carry longitudes, and that is enough to keep
  // the message away. The two QSOs are still counted as not plotted.
  Plot({{.call = "DL1ZZ", .lng = "-13.4"}, {.call = "F5ZZ", .lng = "-2.35"}});
  EXPECT_TRUE(toolkit.messages.empty());
  EXPECT_EQ(Summary(), SummaryOf(2, 0, 0, 0, 0, 2));
  EXPECT_EQ(PixelsNotWhite(), 0);
}

TEST_F(PlotPassTest, TheMillerMapFiltersWithItsOwnSetAndReloadsTheHome) {
  ShowProjection(session, MillerMap());
  session.gcOptions.filter.chkBand.SetValue(12, 1);  // the azimuthal set would reject 20M
  // The fixture set the home to 0, 0, so finding 42.3601 afterwards shows that the pass read it
  // from the settings. Unlike the log's field, this longitude is east positive: -71.0589 is drawn
  // to the left of the centre.
  settings.WriteIniString("Globals", "Latitude", "42.3601");
  settings.WriteIniString("Globals", "Longitude", "-71.0589");
  session.menus.mnuShowMe.SetChecked(true);
  Plot({{.call = "JA1ZZ", .lat = "35.68", .lng = "-139.69"}});
  EXPECT_EQ(Summary(), SummaryOf(1, 1, 1, 0, 0, 0));
  EXPECT_FLOAT_EQ(session.mapGeometry.HomeLatitude, 42.3601f);
  EXPECT_EQ(session.stats.lstWorked.Item(0), FormatListEntry("JA1ZZ", 35.68f * 240.0, 139.69f * 122.0));
  EXPECT_EQ(PixelAt(139.69 * 122, 35.68 * 240), session.stats.cmdWorked.BackColour());
  EXPECT_EQ(PixelAt(-71.0589 * 122, 42.3601 * 240), session.stats.cmdHome.BackColour());
}

TEST_F(PlotPassTest, ConfirmedLiesOnTopAndTheLargeMarkerIsNineAndSevenPixels) {
  const Colour outline = MakeColour(10, 20, 30), confirmed = MakeColour(0, 200, 0),
               heard = MakeColour(0, 0, 250);
  session.stats.cmdPlotOutline.SetBackColour(outline);
  session.stats.cmdConfirmed.SetBackColour(confirmed);
  session.stats.cmdHeard.SetBackColour(heard);
  // The Confirmed QSO comes first in the log, the Heard one at the same place after it.
  Plot({{.call = "K1ZZ", .lat = "20", .lng = "-30", .qsl = "Y"},
        {.call = "K1ZZ=", .lat = "20", .lng = "-30"},
        {.call = "W1ZZ", .lat = "20", .lng = "-30"}});
  EXPECT_EQ(Summary(), SummaryOf(3, 3, 1, 1, 1, 0));
  const PlotPoint& p = session.plot.PlotPoints()[0];
  const RasterSurface& pic = session.visibleMap;
  const int cx = static_cast<int>(std::nearbyint(pic.ToPixelX(p.X))),
            cy = static_cast<int>(std::nearbyint(pic.ToPixelY(p.Y)));
  EXPECT_EQ(pic.ReadPixel(cx, cy), confirmed);
  // Along the rows and columns through the centre: 7 coloured pixels inside 9 with the outline.
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(pic.ReadPixel(cx + k * dx, cy + k * dy), confirmed) << k;
    EXPECT_EQ(pic.ReadPixel(cx + 4 * dx, cy + 4 * dy), outline);
    EXPECT_EQ(pic.ReadPixel(cx + 5 * dx, cy + 5 * dy), colours::kWhite);
  }
  // Three markers were drawn, yet just one disc's worth of pixels changed, so they cover one
  // another exactly.
  EXPECT_EQ(PixelsNotWhite(), 69);  // a 9-pixel disc
  // The pen width belongs to the surface and outlasts the marker, so whatever draws next would
  // inherit it. Marker drawing therefore has to put it back to 1.
  EXPECT_EQ(session.visibleMap.PenWidth(), 1);
}

TEST_F(PlotPassTest, MarkerSizesFollowTheMarkerOption) {
  struct Case {
    int option, outline, inner;
  };
  // Option -1 means that nothing is selected; then no marker is drawn and both counts must be 0.
  for (const Case c : {Case{0, 5, 3}, Case{1, 7, 5}, Case{2, 9, 7}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.option);
    // The surface keeps its pixels between cases. Without clearing, a marker of the previous size
    // would still be there and be counted.
    session.visibleMap.Clear();
    session.gcOptions.marker.Select(c.option);
    DrawMarker(session, 0, 0, MakeColour(255, 0, 0));
    const RasterSurface& pic = session.visibleMap;
    const int cx = static_cast<int>(std::nearbyint(pic.ToPixelX(0))),
              cy = static_cast<int>(std::nearbyint(pic.ToPixelY(0)));
    int red = 0, black = 0;
    // Seventeen pixels along the row through the centre, well past the largest marker's nine, so a
    // marker that came out too big would show as a wrong count.
    for (int x = cx - 8; x <= cx + 8; ++x) {
      red += pic.ReadPixel(x, cy) == MakeColour(255, 0, 0);
      black += pic.ReadPixel(x, cy) == colours::kBlack;
    }
    EXPECT_EQ(red, c.inner);
    EXPECT_EQ(red + black, c.outline);
    EXPECT_EQ(pic.PenWidth(), 1);
  }
}

TEST_F(PlotPassTest, WithoutAMarkerOptionQsosAreListedButNotDrawn) {
  session.gcOptions.marker.Select(-1);
  Plot({{.call = "K1ZZ", .lat = "20", .lng = "-30"}});
  EXPECT_EQ(session.stats.lstWorked.Count(), 1);
  EXPECT_EQ(PixelsNotWhite(), 0);
}

TEST_F(PlotPassTest, AbortDuringReadingDrawsNothingAndWritesNoSummary) {
  std::vector<Qso> log;
  for (int i = 0; i < 10; ++i)
    log.push_back({.call = "K" + std::to_string(i) + "ZZ", .lat = "20", .lng = "-30"});
  log[1].lat.clear();  // not plotted, listed before the abort
  log[5].lat.clear();  // after it
  bool visibleWhileReading = false;
  // The callback runs inside the pass, when it handles events, so it sees the session as it is
  // halfway through. That is the one place where the running flag and the visible progress window
  // can be observed.
  toolkit.AtEventCall(3, [&] {
    visibleWhileReading = session.progress.Visible();
    EXPECT_EQ(session.running, LongWork::PlotPass);
    session.AbortRequested = true;  // Abort Function
  });
  const PlotPassResult r = Plot(log);
  EXPECT_EQ(r.end, PlotPassEnd::Aborted);
  EXPECT_EQ(r.counts.QsosRead, 4);  // found set after the record that follows the click
  EXPECT_TRUE(visibleWhileReading);
  EXPECT_FALSE(session.progress.Visible());
  EXPECT_FALSE(session.AbortRequested);
  EXPECT_EQ(session.running, LongWork::None);
  EXPECT_TRUE(Summary().empty());
  // Unplaced QSOs are listed while the log is being read, so K1ZZ is already there when the pass
  // stops, and K5ZZ is not. The class lists and the markers come after reading and so stay empty.
  EXPECT_EQ(session.stats.lstPfxNotPlotted.Items(), (std::vector<std::string>{"K1ZZ"}));
  EXPECT_EQ(session.stats.lstWorked.Count(), 0);
  EXPECT_TRUE(session.plot.PlotPoints().empty());
  EXPECT_EQ(PixelsNotWhite(), 0);
}

TEST_F(PlotPassTest, AnAbortClickedBeforeThePassIsForgotten) {
  // The flag is part of the session and outlives a pass. If it were not cleared at the start, an
  // old click would end this new pass as Aborted.
  session.AbortRequested = true;
  const PlotPassResult r = Plot({{.call = "K1ZZ", .lat = "20", .lng = "-30"}});
  EXPECT_EQ(r.end, PlotPassEnd::Completed);
  EXPECT_EQ(Summary(), SummaryOf(1, 1, 1, 0, 0, 0));
}

TEST_F(PlotPassTest, AnEmptyFileGivesZerosAndTheCoordinatesMessage) {
  PlotText("");
  EXPECT_EQ(Summary(), SummaryOf(0, 0, 0, 0, 0, 0));
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text, NothingToDisplayMessage({}, PositionFields::Standard));
  // A file of no bytes can be read, so the pass completes instead of reporting an unreadable log.
  // There is no share of the file to show, and the bar stays at 0.
  EXPECT_EQ(session.progress.Value(), 0);
}

TEST_F(PlotPassTest, ProgressWindowShowsTheFileName) {
  std::string caption, label;
  double max = 0;
  // The texts are copied at the first event call, while the pass is still running, since the
  // window is hidden again once it ends.
  toolkit.AtEventCall(1, [&] {
    caption = session.progress.Caption();
    label = session.progress.LabelText();
    max = session.progress.Maximum();
  });
  session.AdifFileName = dir.File("contest.adi");
  WriteFileBytes(session.AdifFileName, Log({{.call = "K1ZZ", .lat = "20", .lng = "-30"}}));
  PlotADIFLog(session);
  EXPECT_EQ(caption, "Plotting ADIF File");
  EXPECT_EQ(label, "Processing: contest.adi");
  EXPECT_EQ(max, 100);
}

TEST_F(PlotPassTest, AbsurdCoordinatesAreAbsentAndNothingLandsOffTheMap) {
  const Colour worked = session.stats.cmdWorked.BackColour();
  Plot({
      {.call = "A1ZZ", .lat = "999", .lng = "-30"},
      {.call = "A2ZZ", .lat = "20", .lng = "abc"},
      {.call = "A3ZZ", .lat = "NaN", .lng = "NaN"},
      {.call = "A4ZZ", .lat = "1e308", .lng = "1e308"},
      {.call = "A5ZZ", .lat = "-1e308", .lng = "-30"},
      {.call = "A6ZZ", .lat = "45N", .lng = "71W"},
      {.call = "A7ZZ", .lat = "20", .lng = "540"},
      {.call = "A8ZZ", .lat = "inf", .lng = "-inf"},
      {.call = "OK1ZZ", .lat = "50.08", .lng = "-14.42"},
  });
  // Eight of nine have no usable position. Out of range means absent, not wrapped or clamped: 540
  // is not turned into 180.
  EXPECT_EQ(Summary(), SummaryOf(9, 1, 1, 0, 0, 8));
  EXPECT_EQ(session.stats.lstPfxNotPlotted.Count(), 8);
  EXPECT_EQ(PixelsNotWhite(), 69);  // one marker
  // The eight others were not stored, so index 0 is OK1ZZ although it is the last record.
  EXPECT_EQ(PixelAt(session.plot.PlotPoints()[0].X, session.plot.PlotPoints()[0].Y), worked);
}

// The cap around the antipode cannot be placed: the QSO is counted and listed at home, not at the position
// of the QSO before it, and the pointer readout is told it has no marker.
TEST_F(PlotPassTest, AQsoAtTheAntipodeIsListedWithoutBorrowingAPosition) {
  Plot({{.call = "K1ZZ", .lat = "20", .lng = "-30"}, {.call = "ZL9ZZ", .lat = "0.5", .lng = "-179.8"}});
  // This QSO has a valid position in the log, so it counts as plotted and not under "Not Plotted".
  // That the map cannot show it appears in the Placed flag alone. It lies at 0.5 N, 179.8 E, about
  // half a degree from the point opposite home.
  EXPECT_EQ(Summary(), SummaryOf(2, 2, 2, 0, 0, 0));
  ASSERT_EQ(session.stats.lstWorked.Count(), 2);
  EXPECT_EQ(session.stats.lstWorked.Item(1), "ZL9ZZ" + std::string(60, ' ') + "|0|0");
  ASSERT_EQ(session.plot.PlotPoints().size(), 2u);
  EXPECT_FALSE(session.plot.PlotPoints()[1].Placed);
  EXPECT_EQ(session.plot.PlotPoints()[1].X, 0);
  EXPECT_EQ(session.plot.PlotPoints()[1].Y, 0);
  EXPECT_DOUBLE_EQ(session.plot.PlotPoints()[1].Latitude, 0.5);
  EXPECT_EQ(PixelsNotWhite(), 69);
}

TEST_F(PlotPassTest, HomeMarkerIsDrawnOnTopWhenTicked) {
  session.menus.mnuShowMe.SetChecked(true);
  session.stats.cmdHome.SetBackColour(MakeColour(1, 2, 3));
  // A hundredth of a degree is about 1.1 units on a map 44000 units wide, so both markers share
  // practically the same centre and the later one decides its colour.
  Plot({{.call = "K1ZZ", .lat = "0.01", .lng = "-0.01"}});  // a marker right at home
  EXPECT_EQ(PixelAt(0, 0), MakeColour(1, 2, 3));
}

TEST_F(PlotPassTest, HomeMarkerFollowsTheMarkerOptionOfTheMapShown) {
  struct Case {
    int option, outline, inner;
  };
  session.stats.cmdHome.SetBackColour(MakeColour(255, 255, 0));
  for (const Case c : {Case{0, 5, 3}, Case{2, 9, 7}, Case{-1, 0, 0}}) {
    SCOPED_TRACE(c.option);
    session.visibleMap.Clear();
    session.gcOptions.marker.Select(c.option);
    // Option 1 would give 7 and 5 pixels, sizes that no case here expects, so taking the option
    // from the wrong map cannot go unnoticed.
    session.mcOptions.marker.Select(1);  // not the map shown
    DrawHomeMarker(session);
    const RasterSurface& pic = session.visibleMap;
    const int cx = static_cast<int>(std::nearbyint(pic.ToPixelX(0))),
              cy = static_cast<int>(std::nearbyint(pic.ToPixelY(0)));
    int home = 0, outline = 0;
    for (int x = cx - 8; x <= cx + 8; ++x) {
      home += pic.ReadPixel(x, cy) == MakeColour(255, 255, 0);
      outline += pic.ReadPixel(x, cy) == colours::kBlack;
    }
    EXPECT_EQ(home, c.inner);
    EXPECT_EQ(home + outline, c.outline);
    EXPECT_EQ(pic.PenWidth(), 1);
  }
}

TEST_F(PlotPassTest, ALogThatCannotBeReadGivesOneMessage) {
  std::filesystem::create_directory(dir.File("folder.adi"));
  // Three different failures with one result: a folder, a device that opens but holds no log, and
  // a path that does not exist. An empty regular file is another matter and completes with zeros.
  for (const std::string& path :
       {dir.File("folder.adi"), std::string("/dev/null"), dir.File("missing.adi")}) {
    SCOPED_TRACE(path);
    toolkit.messages.clear();
    session.AdifFileName = path;
    const PlotPassResult r = PlotADIFLog(session);
    EXPECT_EQ(r.end, PlotPassEnd::LogUnreadable);
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_NE(toolkit.messages[0].text.find(path), std::string::npos) << toolkit.messages[0].text;
    // The message has to stay on one line while still naming the path.
    EXPECT_EQ(toolkit.messages[0].text.find('\n'), std::string::npos);
    EXPECT_TRUE(Summary().empty());
    EXPECT_FALSE(session.progress.Visible());
    EXPECT_FALSE(session.LogPlotted);
    EXPECT_EQ(session.running, LongWork::None);
  }
}

TEST_F(PlotPassTest, ALogWithoutReadPermissionGivesOneMessage) {
  session.AdifFileName = dir.File("locked.adi");
  WriteFileBytes(session.AdifFileName, Log({{.call = "K1ZZ", .lat = "20", .lng = "-30"}}));
  std::filesystem::permissions(session.AdifFileName, std::filesystem::perms::none);
  // Some accounts, such as root, can open a file whatever its permission bits say. The test tries
  // it first and skips, since the failure it wants cannot be produced there.
  if (std::ifstream(session.AdifFileName)) GTEST_SKIP() << "this user reads files without permission";
  EXPECT_EQ(PlotADIFLog(session).end, PlotPassEnd::LogUnreadable);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_NE(toolkit.messages[0].text.find("locked.adi"), std::string::npos);
  EXPECT_TRUE(Summary().empty());
}

TEST_F(PlotPassTest, AMissingFieldListEndsTheProgramAndLeavesTheSessionClean) {
  std::filesystem::remove(dir.File(kFieldListFileName));
  // The exception leaves through the pass, so the running state and the progress window must be
  // reset on that way out as well; otherwise the session would refuse later passes.
  EXPECT_THROW(Plot({{.call = "K1ZZ", .lat = "20", .lng = "-30"}}), ProgramEndRequested);
  EXPECT_EQ(session.running, LongWork::None);
  EXPECT_FALSE(session.progress.Visible());
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].style, MessageStyle::OkStop);
}

TEST_F(PlotPassTest, ASecondPassStartedFromTheEventsIsRefused) {
  // Starts as Completed, so the test fails if the callback does not run at all or the inner pass
  // is let through.
  PlotPassEnd inner = PlotPassEnd::Completed;
  toolkit.AtEventCall(1, [&] { inner = PlotADIFLog(session).end; });
  const PlotPassResult r =
      Plot({{.call = "K1ZZ", .lat = "20", .lng = "-30"}, {.call = "K2ZZ", .lat = "21", .lng = "-30"}});
  EXPECT_EQ(inner, PlotPassEnd::Refused);
  EXPECT_EQ(r.end, PlotPassEnd::Completed);
  // The refused call must leave the outer pass alone: both QSOs are counted once, with no lists
  // emptied or filled twice.
  EXPECT_EQ(Summary(), SummaryOf(2, 2, 2, 0, 0, 0));
}

TEST_F(PlotPassTest, MoreThan32767UnplacedQsosAreCountedInFull) {
  std::string text;
  const std::string record = tag("CALL", "N0ZZ") + "<EOR>\r\n";
  // 40000 lies above the largest signed 16-bit number; a counter of that size would wrap round to
  // -25536.
  for (int i = 0; i < 40000; ++i) text += record;
  PlotText(text);
  EXPECT_EQ(Summary().back(), " 40000 Not Plotted");
}

// The markers are a layer of their own: composing the map again (a resize, the refresh, an overlay) draws
// them from the last plot without reading the log, and only on the map and around the home they were placed
// for.
class MarkerLayerTest : public PlotPassTest {
 protected:
  // Runs the pass once for each test of this group and keeps its picture as the reference. The
  // three QSOs lie far apart, one for each class.
  void SetUp() override {
    ASSERT_EQ(Plot({{.call = "K1ZZ", .lat = "42.36", .lng = "71.06", .qsl = "Y"},
                    {.call = "JA1ZZ", .lat = "35.68", .lng = "-139.69"},
                    {.call = "VK2ZZ=", .lat = "-33.87", .lng = "-151.21"}})
                  .end,
              PlotPassEnd::Completed);
    // A deep copy, so that clearing or redrawing the visible map cannot change the reference.
    plotted = session.visibleMap.Image().copy();
    // Makes sure the reference really holds markers; two blank pictures would compare equal and
    // prove nothing.
    ASSERT_GT(PixelsNotWhite(), 3 * 40);
    std::filesystem::remove(session.AdifFileName);  // what composes the map must not need the log
  }
  void Compose() { RefreshVisibleMap(session); }
  QImage plotted;
};

TEST_F(MarkerLayerTest, ComposingAgainDrawsTheSameMarkersWithoutTheLog) {
  // Cleared first, so that a match can come only from drawing again and not from pixels left by
  // the pass.
  session.visibleMap.Clear();
  Compose();
  EXPECT_EQ(session.visibleMap.Image(), plotted);
  EXPECT_TRUE(toolkit.messages.empty());
  EXPECT_EQ(session.plot.PlotPoints().size(), 3u);
}

// The layers drawn on a surface of their own (as a saved picture or a vector file takes them) are those of
// the visible map.
TEST_F(MarkerLayerTest, TheLayersDrawOnAnySurfaceAsOnTheVisibleMap) {
  session.menus.mnuShowMe.SetChecked(true);
  session.menus.mnuMeridian.SetChecked(true);
  Compose();
  RasterSurface other(10000, 10000);
  ComposeMap(session, session.layers.stack, session.frame, other);
  EXPECT_EQ(other.Image(), session.visibleMap.Image());
  // Guards the comparison above: if neither the meridians nor the home marker had been drawn, the
  // two pictures would agree for the wrong reason.
  EXPECT_NE(other.Image(), plotted);  // with the meridians and the home marker this time
}

TEST_F(MarkerLayerTest, AnOverlayLiesUnderTheMarkersAndGoesWithoutATrace) {
  const Colour band = MakeColour(0, 0, 255);
  // A thick line through the position of the confirmed QSO.
  const auto k1 = AzimuthalProjection(session.mapGeometry).Forward(42.36f, -71.06f);
  ASSERT_TRUE(k1);
  // Between the home marker and the QSO markers.
  const auto bandLayer = [&](DrawingLayer::Drawing draw) {
    return std::make_shared<DrawingLayer>("band", 45, std::move(draw));
  };
  // The drawing keeps references to k1 and band, which are locals of this test. It is replaced and
  // then removed below, before they go out of scope; a layer left in the stack must not outlive
  // what it refers to.
  session.layers.stack.Add(bandLayer([&](const MapFrame&, DrawingSurface& s, const Style&) {
    s.SetPenWidth(15);
    s.Line(k1->x - 3000, k1->y, k1->x + 3000, k1->y, band);
    s.SetPenWidth(1);
  }));
  Compose();
  // 2000 units from the QSO is clear of its marker but still on the line, which reaches 3000 to
  // each side.
  EXPECT_EQ(PixelAt(k1->x - 2000, k1->y), band);
  EXPECT_EQ(PixelAt(k1->x, k1->y), session.stats.cmdConfirmed.BackColour());  // the marker stays on top
  // Layers are identified by name. Adding a second "band" takes the place of the first, so the
  // size of the stack must not grow.
  const std::size_t layers = session.layers.stack.size();
  session.layers.stack.Add(
      bandLayer([](const MapFrame&, DrawingSurface&, const Style&) {}));  // replaced, not added
  EXPECT_EQ(session.layers.stack.size(), layers);
  session.layers.stack.Remove("band");
  Compose();
  EXPECT_EQ(session.visibleMap.Image(), plotted);
}

// The layers by level; a layer on the base map's pixels (the operating aids) lies under the meridians and the
// markers, whatever it draws.
TEST_F(MarkerLayerTest, AnOverlayOnTheBaseMapLiesUnderTheMeridiansAndTheMarkers) {
  // The stack from bottom to top. A new built-in layer changes this list, and its place here shows
  // what it will cover and what will cover it.
  EXPECT_EQ(
      session.layers.stack.Ids(),
      (std::vector<std::string>{"base-map", "outline", "compass", "award-fill", "gray-line", "grid-squares",
                                "distance-rings", "award-outlines", "graticule", "home", "award-legend",
                                "qso-markers", "home-over-markers", "plot-line", "legend"}));

  session.menus.mnuMeridian.SetChecked(true);
  Compose();
  // A copy of the surface, not a reference, because the visible map is composed again below and
  // both versions are compared.
  const RasterSurface meridians = session.visibleMap;
  const Colour meridian = session.stats.cmdMeridian.BackColour();
  const Colour band = MakeColour(0, 0, 255);
  const auto k1 = AzimuthalProjection(session.mapGeometry).Forward(42.36f, -71.06f);
  ASSERT_TRUE(k1);
  // The final true places this layer on the base map's own pixels. It spans the full width, so it
  // is bound to cross meridians and pass under the K1ZZ marker.
  session.layers.stack.Add(std::make_shared<DrawingLayer>(
      "band", 25,
      [&](const MapFrame&, DrawingSurface& s, const Style&) {
        s.SetPenWidth(15);
        s.Line(-22000, k1->y, 22000, k1->y, band);
        s.SetPenWidth(1);
      },
      true));
  Compose();
  int bandPixels = 0, meridianPixelsCovered = 0;
  for (int y = 0; y < meridians.PixelHeight(); ++y)
    for (int x = 0; x < meridians.PixelWidth(); ++x) {
      const Colour now = session.visibleMap.ReadPixel(x, y);
      bandPixels += now == band;
      // Counts pixels that had the meridian colour before the band was added and have lost it
      // since. One is enough to show that the band was drawn over a meridian.
      meridianPixelsCovered += meridians.ReadPixel(x, y) == meridian && now != meridian;
    }
  // The check for covered meridians means something only if the band is really visible, hence a
  // lower bound on its pixels.
  EXPECT_GT(bandPixels, 600);
  EXPECT_EQ(meridianPixelsCovered, 0);
  EXPECT_EQ(PixelAt(k1->x, k1->y), session.stats.cmdConfirmed.BackColour());
  session.layers.stack.Remove("band");
  Compose();
  EXPECT_EQ(session.visibleMap.Image(), meridians.Image());

  // An aid removed from the layers is no longer drawn, ticked or not.
  session.menus.mnuGridSquares.SetChecked(true);
  Compose();
  EXPECT_NE(session.visibleMap.Image(), meridians.Image());
  session.layers.stack.Remove("grid-squares");
  Compose();
  EXPECT_EQ(session.visibleMap.Image(), meridians.Image());
}

TEST_F(MarkerLayerTest, MarkersOfAnotherHomeOrMapAreNotDrawn) {
  // Positions on the azimuthal map depend on the home, so markers placed for 0, 0 would be wrong
  // around 10, 10 and are left out. They are hidden, not discarded: going back to 0, 0 shows them
  // again without another pass.
  SetHome(session, 10, 10);
  Compose();
  EXPECT_EQ(PixelsNotWhite(), 0);
  SetHome(session, 0, 0);
  Compose();
  EXPECT_EQ(session.visibleMap.Image(), plotted);
  ShowProjection(session, MillerMap());
  Compose();
  EXPECT_EQ(PixelsNotWhite(), 0);
}

// The layer follows the model: QSOs that reach an empty model one by one (the live map, AddQso alone) are
// drawn again with the map; QSOs added to those of another map leave them off it.
TEST_F(MarkerLayerTest, QsosAddedOneByOneAreDrawnAgainOnTheMapTheyWerePlacedOn) {
  // The QSOs are copied out with strings of their own, because the model is cleared next and they
  // must survive it. A band of 0 stands for none and becomes an empty text.
  std::vector<CollectedQso> qsos;
  for (const StoredQso q : session.plot.Qsos())
    qsos.push_back({q.Latitude,
                    q.Longitude,
                    std::string(q.Call),
                    q.Class,
                    std::string(q.Country),
                    q.Source,
                    q.Approximate,
                    std::string(q.SourceLabel),
                    q.Band ? BandCaptions()[q.Band] : "",
                    std::string(q.Mode),
                    {}});
  session.plot.Clear();
  EXPECT_FALSE(QsoMarkersShown(session));
  {
    ShownMapCanvas canvas(session);
    for (const CollectedQso& q : qsos) session.plot.AddQso(canvas, q);
  }
  // Adding the QSOs through the canvas already drew them on the visible map. It is cleared so that
  // the comparison tests the marker layer.
  session.visibleMap.Clear();
  Compose();
  EXPECT_EQ(session.visibleMap.Image(), plotted);

  ShowProjection(session, MillerMap());
  {
    ShownMapCanvas canvas(session);
    // The model now mixes positions of two maps. The map its first QSOs were placed on decides, so
    // on the Miller map even this newly placed one is left out when composing.
    session.plot.AddQso(canvas, qsos.front());
  }
  Compose();
  EXPECT_EQ(PixelsNotWhite(), 0) << "the model's first QSOs stand on the azimuthal map";
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The markers a pass drew come back from the plot model alone: drawn again on a fresh picture of the same
// size, with the log gone, they give the visible map's pixels exactly (overlapping markers in the same
// order, Confirmed on top).
TEST_F(PlotPassTest, TheModelRedrawsThePassMarkersWithoutTheLog) {
  // The first two lie a hundredth of a degree apart, one Worked and one Confirmed, so a redraw in
  // the wrong order would change pixels. NOPOS has no position and adds no marker.
  ASSERT_EQ(Plot({
                     {.call = "W1ZZ", .lat = "42.36", .lng = "71.06"},
                     {.call = "W1ZY", .lat = "42.37", .lng = "71.05", .qsl = "Y"},
                     {.call = "VE1ZZ=", .lat = "44.65", .lng = "63.57"},
                     {.call = "JA1ZZ", .lat = "35.68", .lng = "-139.69", .lotw = "Y"},
                     {.call = "NOPOS"},
                 })
                .end,
            PlotPassEnd::Completed);
  std::filesystem::remove(session.AdifFileName);

  RasterSurface redrawn;
  // The same size and scale as the fixture gives the visible map. With other numbers the markers
  // would fall on other pixels and the comparison would be meaningless.
  redrawn.SetSizeTwips(10000, 10000);
  redrawn.SetScale(-22000, 22000, 44000, -44000);
  redrawn.SetBackColour(colours::kWhite);
  redrawn.Clear();
  ShownMapCanvas canvas(session, redrawn, ShownStyle(session));
  session.plot.DrawMarkers(canvas);

  const RasterSurface& visible = session.visibleMap;
  ASSERT_EQ(redrawn.PixelWidth(), visible.PixelWidth());
  int differing = 0, marked = 0;
  for (int y = 0; y < visible.PixelHeight(); ++y)
    for (int x = 0; x < visible.PixelWidth(); ++x) {
      differing += redrawn.ReadPixel(x, y) != visible.ReadPixel(x, y);
      marked += redrawn.ReadPixel(x, y) != colours::kWhite;
    }
  EXPECT_EQ(differing, 0);
  // Keeps the zero differences from being reached by two empty pictures.
  EXPECT_GT(marked, 4 * 37);  // four large markers, two of them overlapping
}

// A canvas that draws through the map shown and counts its markers, with or without the pixel slots that let
// a pass leave out the markers a later one of the same stamp covers.
class CountingCanvas final : public PlotCanvas {
 public:
  CountingCanvas(MapSession& session, RasterSurface& target, bool slots)
      : shown_(session, target, ShownStyle(session)), slots_(slots) {}
  std::optional<MapPoint> Place(float latitude, float longitude) override {
    return shown_.Place(latitude, longitude);
  }
  void DrawQsoMarker(const MapPoint& at, const MarkerKind& kind) override {
    ++drawn;
    shown_.DrawQsoMarker(at, kind);
  }
  // Zero slots switches the leaving-out off, so the model draws each placed marker. MarkerSlot can
  // go on forwarding, as the count alone makes the difference.
  std::size_t MarkerSlots() const override { return slots_ ? shown_.MarkerSlots() : 0; }
  std::optional<std::size_t> MarkerSlot(const MapPoint& at) const override { return shown_.MarkerSlot(at); }
  int drawn = 0;

 private:
  ShownMapCanvas shown_;
  bool slots_;
};

// Crowded markers of every class, hollow ones among them (which keep the pixels under them), some off the
// map: leaving out the covered ones gives the same pixels as drawing every marker, in a pass and in a redraw.
TEST_F(PlotPassTest, MarkersLeftOutUnderTheSameStampGiveTheSamePicture) {
  std::vector<CollectedQso> qsos;
  std::uint32_t seed = 12345;
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same crowd of QSOs
  // on every run.
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 20000; ++i) {
    // Within a few pixels of one another; a few beyond the map's edge.
    const float lat = i % 997 == 0 ? 89.9f : 40.0f + static_cast<float>(next() % 200) / 100.0f;
    const float lon = -75.0f + static_cast<float>(next() % 200) / 100.0f;
    const auto cls = static_cast<QsoClass>(next() % 3);
    qsos.push_back({lat,
                    lon,
                    "K" + std::to_string(i),
                    cls,
                    "USA",
                    PositionSource::Logger32,
                    next() % 10 == 0,
                    "",
                    "",
                    "",
                    {}});
  }
  // Repeated for each marker size, because the size decides which pixels a stamp covers and so
  // which earlier markers may be left out.
  for (const int marker : {0, 1, 2}) {
    SCOPED_TRACE(marker);
    session.gcOptions.marker.Select(marker);
    // Copying the visible map brings its size and scale along, so the two pictures can be compared
    // directly.
    RasterSurface every = session.visibleMap;
    every.Clear();
    CountingCanvas all(session, every, false);
    session.plot.Plot(all, qsos);

    session.visibleMap.Clear();
    CountingCanvas fewer(session, session.visibleMap, true);
    session.plot.Plot(fewer, qsos);
    EXPECT_EQ(session.visibleMap.Image(), every.Image());
    // Shows that the reference really drew all 20000; a shortcut taken there as well would make
    // the pictures agree without proving anything.
    EXPECT_EQ(all.drawn, 20000);
    EXPECT_LT(fewer.drawn, all.drawn / 2) << "the crowd is left out";

    RasterSurface redrawn = session.visibleMap;
    redrawn.Clear();
    CountingCanvas again(session, redrawn, true);
    // The redraw works from the model of the second pass and leaves out covered markers too, yet
    // must match the picture in which none was left out.
    session.plot.DrawMarkers(again);
    EXPECT_EQ(redrawn.Image(), every.Image());
  }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

TEST_F(PlotPassTest, EachQsoUnableToPlotKeepsItsReasonBesideTheList) {
  Plot({{.call = "N0NONE"},
        {.call = "N0BAD", .lat = "north", .lng = "west"},
        {.call = "K1OK", .lat = "42", .lng = "71"}});
  const StatsWindowState& w = session.stats;
  ASSERT_EQ(w.lstPfxNotPlotted.Items(), (std::vector<std::string>{"N0NONE", "N0BAD"}));
  using U = PositionResolver::Unplaced;
  // N0NONE has no coordinate fields at all, while N0BAD has them with text that is no number; the
  // two reasons are kept apart. K1OK was plotted and has no entry, so the positions match the list
  // and not the log.
  EXPECT_EQ(w.notPlottedReasons,
            (std::vector<std::uint8_t>{static_cast<std::uint8_t>(U::NoPosition),
                                       static_cast<std::uint8_t>(U::UnreadableLogger32)}));
  // Whoever empties or fills the list, the reasons follow it entry by entry.
  session.stats.ClearAllLists();
  EXPECT_TRUE(w.notPlottedReasons.empty());
  // An entry added directly to the list comes without a reason. It gets the unknown one, so that
  // both sequences keep the same length and index i means the same QSO in each.
  session.stats.lstPfxNotPlotted.AddItem("W1XX");
  EXPECT_EQ(w.notPlottedReasons, (std::vector<std::uint8_t>{StatsWindowState::kUnknownReason}));
}

TEST_F(PlotPassTest, TheModelKeepsEachQsosBandModeAndInstant) {
  const std::string record = tag("CALL", "K1ZZ") + tag("BAND", "40m") + tag("MODE", "CW") +
                             tag("QSO_DATE", "20240620") + tag("TIME_ON", "205159") +
                             tag("APP_LOGGER32_LAT", "42") + tag("APP_LOGGER32_LNG", "71") + "<EOR>\r\n";
  const std::string undated = tag("CALL", "K2ZZ") + tag("BAND", "20M") + tag("MODE", "FT8") +
                              tag("APP_LOGGER32_LAT", "40") + tag("APP_LOGGER32_LNG", "74") + "<EOR>\r\n";
  // The text before <EOH> is header and is skipped. The records are built by hand because the Qso
  // helper has no date or time fields.
  PlotText("x\r\n<EOH>\r\n" + record + undated);
  const CollectedQsos& qsos = session.plot.Qsos();
  ASSERT_EQ(qsos.size(), 2u);
  // The model holds the band as an index into BandCaptions, so the logged "40m" comes back in the
  // spelling of that table.
  EXPECT_EQ(BandCaptions()[qsos[0].Band], "40M");
  EXPECT_EQ(qsos[0].Mode, "CW");
  // TIME_ON is 205159, but the stored instant is 20:51; the 59 seconds are dropped, not rounded up
  // to 20:52.
  EXPECT_EQ(qsos[0].When, UtcSecondsOf(2024, 6, 20, 20, 51));  // to the minute
  EXPECT_EQ(BandCaptions()[qsos[1].Band], "20M");
  EXPECT_EQ(qsos[1].Mode, "FT8");
  // Without a date and time there is no instant. It stays empty rather than becoming second 0,
  // which would be a real moment.
  EXPECT_EQ(qsos[1].When, std::nullopt);
}

}  // namespace
}  // namespace tolvane
