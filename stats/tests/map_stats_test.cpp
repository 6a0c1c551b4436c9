/*
 * Runs the logic of the statistics window against a session in a folder of its own and checks what
 * it leaves in controls, settings file, plot line and base map file. The fixture writes the
 * settings, sets up the surfaces and shows the azimuthal map; a test then switches projection or
 * changes options before it calls the function under test. The projection shown picks the settings
 * section: [GCMapOptions] for the azimuthal map, [MCMapOptions] for the Miller map. Colour dialogs
 * take their answers from a queue in the toolkit, and an empty queue counts as Cancel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "map/BaseMap.h"
#include "map/MapView.h"
#include "stats/MapStats.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/SessionFolder.h"

namespace tolvane {
namespace {

using testing::WriteFileBytes;

// A program folder with a settings file of both map sections and nothing else.
struct Fixture : testing::SessionFolder<HeadlessToolkit, MapSession> {
  // The settings go to disk first, so that whatever the later steps read finds them. An empty text
  // writes no Tolvane.ini here.
  explicit Fixture(const std::string& settings = "") {
    if (!settings.empty()) WriteFileBytes(dir.File("Tolvane.ini"), settings);
    SetUpMapSurfaces(session);
    ShowMap(true);
  }
  // True shows the azimuthal map, which the constructor starts with; tests of the Miller section
  // must call this with false before they load or click.
  void ShowMap(bool azimuthal) { ShowProjection(session, azimuthal ? AzimuthalMap() : MillerMap()); }
};

// Every line ends in CR LF, the last one too, so the result can serve as settings text and as the
// exact text expected from a summary box or from the file: {"BAND", "--------"} gives
// "BAND\r\n--------\r\n".
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// A box is listed when the key made of prefix and box number holds 1: Mode1=1 and Mode3=1 list
// Phone and Digital, while Mode0=0 and Mode2=0 add nothing. The title and the rule are there even
// when no box is listed.
TEST(FilterSummary, ListsTheCaptionsOfTheBoxesStoredAsOne) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> settings;
    const char* title;
    const char* prefix;
    std::string expected;
  };
  // One constant set serves all cases, so differences between the results come from the settings
  // alone.
  const FilterOptionSet boxes;
  const Case cases[] = {
      {"a band group that filters nothing lists OFF",
       {"Band0=1", "Band1=0", "Band2=0", "Band3=0", "Band12=0"},
       "BAND",
       "Band",
       Lines({"BAND", "--------", "OFF"})},
      {"Phone and Digital in box order",
       {"Mode0=0", "Mode1=1", "Mode2=0", "Mode3=1"},
       "MODE",
       "Mode",
       Lines({"MODE", "--------", "Phone", "Digital"})},
      {"10M and 12M",
       {"Band0=0", "Band3=1", "Band4=1"},
       "BAND",
       "Band",
       Lines({"BAND", "--------", "10M", "12M"})},
      {"only the number 1 counts: x, 2, -1, 1.0 and empty list nothing",
       {"Band0=x", "Band1=2", "Band2=-1", "Band3=1.0", "Band4=", "Band12=1"},
       "BAND",
       "Band",
       Lines({"BAND", "--------", "160M"})},
      {"no keys at all", {}, "IOTA", "IOTA", Lines({"IOTA", "--------"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The keys go into the Miller section only; the case without keys leaves a bare section
    // header.
    std::string ini = "[MCMapOptions]\r\n";
    for (const char* l : c.settings) ini += std::string(l) + "\r\n";
    Fixture f(ini);
    // The prefix is made a std::string because == on two char pointers would compare addresses. A
    // prefix other than Band or Mode takes the IOTA boxes.
    const CheckGroup& group = std::string(c.prefix) == "Band"   ? boxes.chkBand
                              : std::string(c.prefix) == "Mode" ? boxes.chkMode
                                                                : boxes.chkIOTA;
    EXPECT_EQ(FilterSummaryText(f.session.settings, "MCMapOptions", c.title, c.prefix, group), c.expected);
    EXPECT_EQ(FilterSummaryText(f.session.settings, "GCMapOptions", c.title, c.prefix, group),
              std::string(c.title) + "\r\n--------\r\n")
        << "the other section is not read";
  }
}

// Both sections carry the same keys with different values, such as ConfirmedColor 1 and 111 or
// MeridianColor 2 and 333, so a value read from the wrong section shows up at once.
TEST(StatsWindowLoad, ReadsTheSectionOfTheProjectionShown) {
  Fixture f(
      Lines({"[GCMapOptions]", "Band0=1", "ConfirmedColor=1", "MeridianColor=2", "[MCMapOptions]", "Band0=0",
             "Band7=1", "Mode0=1", "IOTA4=1", "ConfirmedColor=111", "WorkedColor=abc", "HeardColor=-5",
             "QTHColor=99999999999", "OutlineColor=", "LineColor=16777215", "MeridianColor=333"}));
  f.ShowMap(false);
  // The two maps get different line options, so the width shows whose option was used: option 2 of
  // the Miller map gives the width 3 expected below.
  f.session.mcOptions.line.Select(2);  // Thick Line
  f.session.gcOptions.line.Select(0);
  StatsFilterSummary summary;
  LoadStatsWindow(f.session, summary);
  const StatsWindowState& w = f.session.stats;
  // Band7=1 lists 20M. Band0 is 1 in the other section, so reading that one would list OFF
  // instead.
  EXPECT_EQ(summary.txtBand.Text(), Lines({"BAND", "--------", "20M"}));
  EXPECT_EQ(summary.txtMode.Text(), Lines({"MODE", "--------", "OFF"}));
  EXPECT_EQ(summary.txtIOTA.Text(), Lines({"IOTA", "--------", "EU"}));
  EXPECT_EQ(w.cmdConfirmed.BackColour(), 111u);
  // 16777215 is 0xFFFFFF, the largest colour of three bytes, and is still accepted.
  EXPECT_EQ(w.cmdLine.BackColour(), 16777215u);
  EXPECT_EQ(w.cmdMeridian.BackColour(), 333u);
  // Nonsense and empty values read as missing: the buttons keep the colours they had.
  EXPECT_EQ(w.cmdWorked.BackColour(), 255u);
  // HeardColor=-5 is refused. The colour kept is blue, as blue sits in the highest of the three
  // bytes: 255 * 65536 = 16711680.
  EXPECT_EQ(w.cmdHeard.BackColour(), 16711680u);
  // The home button reads the key QTHColor, whose 99999999999 is more than 32 bits can hold.
  EXPECT_EQ(w.cmdHome.BackColour(), 65535u);
  EXPECT_EQ(w.cmdPlotOutline.BackColour(), 0u);
  EXPECT_EQ(w.PlotLineWidth, 3);
  // Unreadable colours are passed over without a message to the user.
  EXPECT_TRUE(f.toolkit.messages.empty());

  // No line option selected (a Line of "7" selects none): the width stays.
  f.session.mcOptions.line.Select(-1);
  // A width other than the 3 loaded before, so that a load which wrote any fixed width or kept the
  // old option would be noticed.
  f.session.stats.PlotLineWidth = 2;
  LoadStatsWindow(f.session, summary);
  EXPECT_EQ(f.session.stats.PlotLineWidth, 2);
}

TEST(ColourButtons, AColourChosenOnTheMillerMapGoesToItsSectionOnly) {
  // Both sections start with the same colour, and Line=1 follows the key that changes: the
  // comparison of the whole file shows that the other section, the order and the neighbouring key
  // stay as they were.
  const std::string before = Lines(
      {"[GCMapOptions]", "ConfirmedColor=4259584", "[MCMapOptions]", "ConfirmedColor=4259584", "Line=1"});
  Fixture f(before);
  f.ShowMap(false);
  f.toolkit.colourAnswers.push_back(MakeColour(1, 2, 3));
  ASSERT_TRUE(ClickColourButton(f.session, f.session.stats.cmdConfirmed));
  EXPECT_EQ(f.toolkit.colourRequests, std::vector<Colour>{4259584}) << "the dialog is preset with the colour";
  EXPECT_EQ(f.session.stats.cmdConfirmed.BackColour(), MakeColour(1, 2, 3));
  // MakeColour puts red in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
  EXPECT_EQ(f.Ini(), Lines({"[GCMapOptions]", "ConfirmedColor=4259584", "[MCMapOptions]",
                            "ConfirmedColor=197121", "Line=1"}));

  // Cancel keeps the colour and still writes it; on the azimuthal map into [GCMapOptions].
  f.ShowMap(true);
  // The one queued answer is used up, so this dialog is cancelled.
  ASSERT_TRUE(ClickColourButton(f.session, f.session.stats.cmdWorked));
  EXPECT_EQ(f.session.stats.cmdWorked.BackColour(), 255u);
  // WorkedColor was in neither section; the new key goes to the end of its own section, before the
  // next header.
  EXPECT_EQ(f.Ini(), Lines({"[GCMapOptions]", "ConfirmedColor=4259584", "WorkedColor=255", "[MCMapOptions]",
                            "ConfirmedColor=197121", "Line=1"}));
  EXPECT_FALSE(std::filesystem::exists(f.dir.File("GCBaseMap.map"))) << "only the meridian colour rebuilds";
}

TEST(ColourButtons, TheMeridianColourRebuildsTheMapOnlyWhenItChanged) {
  Fixture f(Lines({"[GCMapOptions]", "MeridianColor=8421504"}));
  // The base map file serves as the sign of a rebuild: it must be missing until a changed meridian
  // colour makes the session save it.
  const std::string baseMap = f.dir.File(AzimuthalMap().baseMapFile);

  f.toolkit.colourAnswers.push_back(8421504);  // the same grey again
  ASSERT_TRUE(ClickColourButton(f.session, f.session.stats.cmdMeridian));
  EXPECT_FALSE(std::filesystem::exists(baseMap));
  EXPECT_TRUE(f.toolkit.messages.empty());
  // With no answer queued the click still returns true: Cancel is a click carried out, unlike the
  // refusal while long work runs.
  ASSERT_TRUE(ClickColourButton(f.session, f.session.stats.cmdMeridian));  // Cancel
  EXPECT_FALSE(std::filesystem::exists(baseMap));

  f.toolkit.colourAnswers.push_back(MakeColour(0, 0, 200));
  ASSERT_TRUE(ClickColourButton(f.session, f.session.stats.cmdMeridian));
  EXPECT_TRUE(std::filesystem::exists(baseMap)) << "the rebuild saves the base map again";
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "MeridianColor"), std::to_string(MakeColour(0, 0, 200)));
}

// A refused click returns false and must leave no trace: no dialog, the same button colour, the
// same settings file.
TEST(ColourButtons, AClickWhileLongWorkRunsIsRefused) {
  Fixture f(Lines({"[GCMapOptions]", "MeridianColor=8421504"}));
  const std::string before = f.Ini();
  f.session.running = LongWork::PlotPass;
  // The answer is queued on purpose: had the dialog opened, 12345 would have reached the button
  // and the file.
  f.toolkit.colourAnswers.push_back(12345);
  EXPECT_FALSE(ClickColourButton(f.session, f.session.stats.cmdMeridian));
  EXPECT_TRUE(f.toolkit.colourRequests.empty());
  EXPECT_EQ(f.session.stats.cmdMeridian.BackColour(), 8421504u);
  EXPECT_EQ(f.Ini(), before);
}

TEST(ListEntries, PositionIsReadBackFromTheLastTwoPieces) {
  const std::string blanks(60, ' ');
  struct Case {
    // The fields stand in the order of the entry's text, y before x, which is the reverse of
    // MapPoint.
    std::string entry;
    bool ok;
    double y, x;
  };
  // Only the last two pieces count, so the bar in "A|B" does no harm. Blanks around a number and a
  // decimal comma are accepted; exponents, hex, inf, nan, a lone sign or point and a second number
  // in a piece are refused. So are values out of range: 400 nines overflow a double, and 1000001
  // is finite but too far out for a map.
  const Case cases[] = {
      {"W1ZZ" + blanks + "|-987.25|1234.5678", true, -987.25, 1234.5678},
      {"W1ZZ" + blanks + "|0|0", true, 0, 0},
      {"W1ZZ" + blanks + "| 12 | -3 ", true, 12, -3},
      {"W1ZZ" + blanks + "|12,5|-3,25", true, 12.5, -3.25},
      {"A|B" + blanks + "|1|2", true, 1, 2},
      {"W1ZZ" + blanks + "|-987.25", false, 0, 0},
      {"W1ZZ" + blanks, false, 0, 0},
      {"W1ZZ" + blanks + "||", false, 0, 0},
      {"W1ZZ" + blanks + "|1e3|2", false, 0, 0},
      {"W1ZZ" + blanks + "|inf|2", false, 0, 0},
      {"W1ZZ" + blanks + "|nan|2", false, 0, 0},
      {"W1ZZ" + blanks + "|1.2.3|2", false, 0, 0},
      {"W1ZZ" + blanks + "|0x10|2", false, 0, 0},
      {"W1ZZ" + blanks + "|-|2", false, 0, 0},
      {"W1ZZ" + blanks + "|.|2", false, 0, 0},
      {"W1ZZ" + blanks + "|1|2 3", false, 0, 0},
      {"W1ZZ" + blanks + "|1|" + std::string(400, '9'), false, 0, 0},
      {"W1ZZ" + blanks + "|1000001|2", false, 0, 0},
      {"|", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto p = ParseListEntryPosition(c.entry);
    ASSERT_EQ(p.has_value(), c.ok);
    // A refused entry has no position to compare.
    if (!p) continue;
    EXPECT_EQ(p->y, c.y);  // exact: both sides are the nearest doubles to the same decimals
    EXPECT_EQ(p->x, c.x);
  }
}

// A pick takes the end point from the list entry, the start from home, and colour and width from
// the window's state.
TEST(PlotLine, APickDrawsFromHomeInTheLineColourAndWidth) {
  Fixture f;
  // Selected before the load, because LoadStatsWindow is what turns the option into a line width,
  // here 3.
  f.session.gcOptions.line.Select(2);  // Thick Line
  StatsFilterSummary summary;
  LoadStatsWindow(f.session, summary);
  f.session.stats.cmdLine.SetBackColour(MakeColour(10, 20, 30));
  // The handlers must be in place before the first Select, since it is the selection that draws
  // the line.
  InstallClassListPickHandlers(f.session);
  ListControl& list = f.session.stats.lstConfirmed;
  ScriptedPlotCanvas canvas;
  // The canvas is told which point the next QSO lands on. Entries are added in plotting order, so
  // this one is entry 0 and FAR is entry 1.
  f.session.plot.AddQso(canvas.Then(MapPoint{1234.5678, -987.25}), QsoAt("K1ZZ", QsoClass::Confirmed));
  // x = 5000000 is beyond what ParseListEntryPosition accepts, so picking this entry yields no end
  // point.
  f.session.plot.AddQso(canvas.Then(MapPoint{5e6, 0}), QsoAt("FAR", QsoClass::Confirmed));
  list.Select(0);
  // A reference, so the checks after each later pick see the line as it is then.
  const PlotLine& line = f.session.plotLine;
  ASSERT_TRUE(line.visible);
  // Home is the centre of the azimuthal map, hence the origin.
  EXPECT_EQ(line.x1, 0);
  EXPECT_EQ(line.y1, 0);
  EXPECT_EQ(line.x2, 1234.5678);
  EXPECT_EQ(line.y2, -987.25);
  EXPECT_EQ(line.width, 3);
  EXPECT_EQ(line.colour, MakeColour(10, 20, 30));

  // An entry far outside any map draws nothing: the line stays where it was.
  list.Select(1);
  EXPECT_EQ(line.x2, 1234.5678);
  EXPECT_EQ(line.y2, -987.25);

  // On the Miller map the line starts at home's Miller position: 122 units per degree east, 240 per degree
  // north.
  f.ShowMap(false);
  // Home now lies at x = -71 * 122 = -8662 and y = 42.5 * 240 = 10200.
  SetHome(f.session, 42.5f, -71.0f);
  f.session.plot.AddQso(canvas.Then(MapPoint{0, 12360}), QsoAt("G4ZZ", QsoClass::Worked));
  f.session.stats.lstWorked.Select(0);
  EXPECT_DOUBLE_EQ(line.x1, -71.0 * 122);
  EXPECT_DOUBLE_EQ(line.y1, 42.5 * 240);
  EXPECT_EQ(line.x2, 0);
  EXPECT_EQ(line.y2, 12360);
}

// A margin of 60 runs along each side, so the strip loses 120 both ways: 2000 gives 1880 and 6000
// gives 5880.
TEST(StatsLayout, FollowsTheRulesInTwips) {
  const TwipsRect strip = StatsTabStripRect(2000, 6000);
  EXPECT_EQ(strip.left, 60);
  EXPECT_EQ(strip.top, 60);
  EXPECT_EQ(strip.width, 1880);
  EXPECT_EQ(strip.height, 5880);

  const StatsPageLayout l = LayOutStatsPages(3000, 5000);
  EXPECT_EQ(l.classList.width, 2880);
  EXPECT_EQ(l.classList.height, 4880);
  EXPECT_EQ(l.lstStats.height, 2420);
  EXPECT_EQ(l.lblPfxNotPlotted.top, 60 + 2420 + 80);
  EXPECT_EQ(l.lblPfxNotPlotted.height, 255);
  EXPECT_EQ(l.lstPfxNotPlotted.top, 60 + 2420 + 60 + 255 + 60 + 20);
  EXPECT_EQ(l.lstPfxNotPlotted.height, 2500 - 315);
  EXPECT_FALSE(l.filtersStacked);
  // Three columns and four gaps of 60 share the width: (3000 - 240) / 3 = 920.
  EXPECT_EQ(l.txtBand.width, 920);
  EXPECT_EQ(l.txtMode.left, 60 + 920 + 60);
  EXPECT_EQ(l.txtIOTA.left, 60 + 920 + 60 + 920 + 60);
  EXPECT_EQ(l.txtIOTA.height, 4880);

  // Too narrow for three readable columns: one below the other.
  const StatsPageLayout narrow = LayOutStatsPages(1800, 4740, 700);
  EXPECT_TRUE(narrow.filtersStacked);
  EXPECT_EQ(narrow.txtBand.width, 1680);
  EXPECT_EQ(narrow.txtBand.height, 1500);
  EXPECT_EQ(narrow.txtMode.top, 60 + 1500 + 60);
  EXPECT_EQ(narrow.txtIOTA.top, 60 + 1500 + 60 + 1500 + 60);

  // A window shrunk to nothing gives empty rectangles, never negative ones.
  const StatsPageLayout tiny = LayOutStatsPages(50, 50);
  for (const TwipsRect& r : {tiny.classList, tiny.lstStats, tiny.lstPfxNotPlotted, tiny.txtBand})
    EXPECT_TRUE(r.width >= 0 && r.height >= 0);
}

}  // namespace
}  // namespace tolvane
