/*
 * Drives the map commands of a session, such as switching projection, refreshing, choosing colours
 * and toggling the relief, against a temporary folder and a scripted toolkit. Shell hooks append
 * their names to a list, so a test can check which window actions ran and in what order. Results
 * are read back from the menus, the settings file, the saved base map files and the pixels of two
 * surfaces: the base canvas, which holds the map as built, and the visible map, which adds the
 * compass and meridians. Answers to dialogs have to be queued before the command that asks for
 * them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <map>

#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/tests/BaseMapFixture.h"

namespace tolvane::basemaptest {
namespace {

// The sections of the settings file as key -> value maps (lines in order do not matter here).
std::map<std::string, std::map<std::string, std::string>> Sections(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::string section, line;
  std::istringstream in(testing::ReadFileBytes(path));
  while (std::getline(in, line)) {
    // The file has CRLF line ends and getline strips just the LF; a CR left behind would end up in
    // each value and break the comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      // Naming the section creates its entry, so a section without keys still shows up in the
      // result.
      out[section];
    } else if (const auto eq = line.find('='); eq != std::string::npos) {
      // Splits at the first '=', so a value may contain more of them; a key that comes twice keeps
      // its last value.
      out[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return out;
}

// Gives each test a home at 42.36, -71.06, one box of land with a seed at its middle (25 is
// halfway from 10 to 40, 35 halfway from 10 to 60) and hooks that record their calls.
class MapViewTest : public MapSessionTest {
 protected:
  MapViewTest() {
    SetHome(42.36f, -71.06f);
    WriteCoastlines(BoxCoastline(10, 10, 40, 60));
    WriteSeeds("25,35\r\n");
    ShellHooks& h = session().hooks;
    // Layout also refreshes the visible map, so commands that end in a layout leave pixels there
    // for the tests to read.
    h.layoutMainWindow = [this] {
      calls.push_back("layout");
      RefreshVisibleMap(session());
    };
    h.fitWindowToProjection = [this] { calls.push_back("fit"); };
    h.centreMainWindow = [this] { calls.push_back("centre"); };
    h.setMainWindowVisible = [this](bool v) { calls.push_back(v ? "show" : "hide"); };
    h.setMainWindowTitle = [this](const std::string& t) { calls.push_back("title " + t); };
    h.setMainWindowHeight = [this](int t) { calls.push_back("height " + std::to_string(t)); };
    h.setMainWindowWidth = [this](int t) { calls.push_back("width " + std::to_string(t)); };
    // Answers from statsOpen, which the close and view hooks below keep up to date, so a command
    // sees the effect of its own earlier calls.
    h.statsWindowVisible = [this] { return statsOpen; };
    h.hideStatsWindow = [this] { calls.push_back("hide stats"); };
    h.closeStatsWindow = [this] {
      calls.push_back("close stats");
      statsOpen = false;
    };
    h.viewStatistics = [this] {
      calls.push_back("view stats");
      statsOpen = true;
    };
    h.loadAdif = [this] { calls.push_back("load adif"); };
  }
  // For tests where it matters that a call happened but not when; those that care about order
  // compare the whole list.
  bool Has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  std::vector<std::string> calls;
  bool statsOpen = false;
};

TEST_F(MapViewTest, ViewOptionsLoadTheirDefaultsWhenEmpty) {
  ViewMenus& m = session().menus;
  // The opposite of every default first.
  for (MenuItem* item :
       {&m.mnuTopo, &m.mnuMeridian, &m.mnuShowCompass, &m.mnuBoldCompass, &m.mnu15Degrees, &m.mnu45Degrees})
    item->SetChecked(true);
  m.mnuShowMe.SetChecked(false);
  m.mnuLightCompass.SetChecked(false);
  m.mnuGreatCircle.SetChecked(false);
  m.mnuMiller.SetChecked(false);
  session().gcOptions.filter.chkBand.SetValue(4, 1);
  session().gcOptions.chkCall.SetValue(1);
  // Nothing is stored in the section yet, so each value must come from its default and not be left
  // as the lines above set it.
  LoadGCViewOptions(session());
  EXPECT_FALSE(m.mnuTopo.Checked());
  EXPECT_TRUE(m.mnuShowMe.Checked());
  EXPECT_FALSE(m.mnuMeridian.Checked());
  EXPECT_FALSE(m.mnuShowCompass.Checked());
  EXPECT_TRUE(m.mnuLightCompass.Checked());
  EXPECT_FALSE(m.mnuBoldCompass.Checked());
  EXPECT_FALSE(m.mnu15Degrees.Checked());
  EXPECT_FALSE(m.mnu45Degrees.Checked());
  EXPECT_TRUE(m.mnuGreatCircle.Checked());
  EXPECT_EQ(&session().frame.Facts(), &AzimuthalMap());
  // A filter group without stored keys falls back to element 0 on and the others off, which also
  // clears the band 4 set above.
  EXPECT_EQ(session().gcOptions.filter.chkBand.Value(0), 1);
  EXPECT_EQ(session().gcOptions.filter.chkBand.Value(4), 0);
  EXPECT_EQ(session().gcOptions.chkCall.Value(), 0);
}

TEST_F(MapViewTest, FlagsReadTheirTextsAndUnreadableOnesFallBack) {
  // The two flags have opposite defaults, which tells a fallback from a real False: "yes" and the
  // empty text give Topo off but ShowMe on, while "False" and "0" turn both off.
  struct Row {
    const char* value;
    bool topo, showMe;  // Topo defaults off, ShowMe on
  };
  for (const Row& r :
       {Row{"True", true, true}, Row{"true", true, true}, Row{"False", false, false}, Row{"1", true, true},
        Row{"0", false, false}, Row{"-1", true, true}, Row{"yes", false, true}, Row{"", false, true}}) {
    SCOPED_TRACE(r.value);
    session().WriteIniString("MCMapOptions", "Topo", r.value);
    session().WriteIniString("MCMapOptions", "ShowMe", r.value);
    LoadMCViewOptions(session());
    EXPECT_EQ(session().menus.mnuTopo.Checked(), r.topo);
    EXPECT_EQ(session().menus.mnuShowMe.Checked(), r.showMe);
  }
}

TEST_F(MapViewTest, MillerOptionsLeaveTheCompassAndTickMillerWhenNothingIs) {
  ViewMenus& m = session().menus;
  m.mnuShowCompass.SetChecked(true);
  // Stored as False while the menu item is ticked: loading the Miller options must pass over this
  // key, so the tick stays.
  session().WriteIniString("MCMapOptions", "ShowComp", "False");
  m.mnuGreatCircle.SetChecked(false);
  LoadMCViewOptions(session());
  EXPECT_TRUE(m.mnuShowCompass.Checked());
  EXPECT_TRUE(m.mnuMiller.Checked());
  EXPECT_FALSE(m.mnuGreatCircle.Checked());
}

TEST_F(MapViewTest, FilterGroupsFollowTheirGroupKey) {
  FilterOptionSet& f = session().gcOptions.filter;
  session().WriteIniString("GCMapOptions", "Band0", "0");
  session().WriteIniString("GCMapOptions", "Band3", "1");
  session().WriteIniString("GCMapOptions", "Band7", "1");
  session().WriteIniString("GCMapOptions", "Mode2", "1");  // no Mode0: the group is not stored
  session().WriteIniString("GCMapOptions", "IOTA0", "1");
  session().WriteIniString("GCMapOptions", "IOTA5", "1");  // stored inconsistently: the group rule decides
  LoadGCViewOptions(session());
  // Band0 is stored, so the band keys are read one by one. Mode0 is missing, so the stored Mode2
  // is passed over and the group takes its default. With IOTA0 and IOTA5 both stored as 1, the
  // specific choice wins and element 0 goes off.
  EXPECT_EQ(f.chkBand.Value(0), 0);
  EXPECT_EQ(f.chkBand.Value(3), 1);
  EXPECT_EQ(f.chkBand.Value(7), 1);
  EXPECT_EQ(f.chkMode.Value(0), 1);
  EXPECT_EQ(f.chkMode.Value(2), 0);
  EXPECT_EQ(f.chkIOTA.Value(0), 0);
  EXPECT_EQ(f.chkIOTA.Value(5), 1);
}

TEST_F(MapViewTest, SaveWritesEveryKeyOfItsSection) {
  ViewMenus& m = session().menus;
  m.mnuTopo.SetChecked(true);
  m.mnuShowMe.SetChecked(false);
  m.mnu15Degrees.SetChecked(true);
  m.mnuLightCompass.SetChecked(true);
  MapOptionsDialog& gc = session().gcOptions;
  gc.filter.chkBand.SetValue(5, 1);
  gc.marker.Select(1);
  gc.line.Select(2);
  gc.chkLatLong.SetValue(1);
  // -1 leaves no option selected, the case in which a save must write neither Marker nor Line.
  session().mcOptions.marker.Select(-1);
  session().mcOptions.line.Select(-1);
  SaveGCViewOptions(session());
  SaveMCViewOptions(session());
  const auto s = Sections(File("Tolvane.ini"));
  const auto& g = s.at("GCMapOptions");
  EXPECT_EQ(g.at("Topo"), "True");
  EXPECT_EQ(g.at("ShowMe"), "False");
  EXPECT_EQ(g.at("Meridian"), "False");
  EXPECT_EQ(g.at("ShowComp"), "False");
  EXPECT_EQ(g.at("CompBold"), "False");
  EXPECT_EQ(g.at("CompNorm"), "True");
  EXPECT_EQ(g.at("15Deg"), "True");
  EXPECT_EQ(g.at("45Deg"), "False");
  EXPECT_EQ(g.at("Band0"), "0");
  EXPECT_EQ(g.at("Band5"), "1");
  EXPECT_EQ(g.at("Band12"), "0");
  EXPECT_EQ(g.at("Mode0"), "1");
  EXPECT_EQ(g.at("IOTA7"), "0");
  EXPECT_EQ(g.at("Call"), "0");
  EXPECT_EQ(g.at("LatLong"), "1");
  EXPECT_EQ(g.at("Country"), "0");
  EXPECT_EQ(g.at("Marker"), "Medium");
  // The third line option, index 2, is stored as its width, 3, and not as its index. The save also
  // puts that width into stats, and the Miller save that follows, with no line selected, leaves it
  // there.
  EXPECT_EQ(g.at("Line"), "3");
  // Eight menu flags, 13 bands, 4 modes, 8 IOTA boxes, 3 label boxes, then Marker and Line: 38
  // keys. A new option changes this sum.
  EXPECT_EQ(g.size(), 8u + 13 + 4 + 8 + 3 + 2);
  EXPECT_EQ(session().stats.PlotLineWidth, 3);
  const auto& mc = s.at("MCMapOptions");
  EXPECT_EQ(mc.at("Topo"), "True");
  EXPECT_EQ(mc.count("ShowComp"), 0u);
  EXPECT_EQ(mc.count("Marker"), 0u);  // no option selected in the Miller dialog: left as it was
  EXPECT_EQ(mc.count("Line"), 0u);
  // The Miller section has three menu flags in place of eight, as the five compass keys are left
  // out, and here neither Marker nor Line: 31 keys.
  EXPECT_EQ(mc.size(), 3u + 13 + 4 + 8 + 3);
}

TEST_F(MapViewTest, SavedOptionsLoadBack) {
  ViewMenus& m = session().menus;
  m.mnuMeridian.SetChecked(true);
  m.mnuBoldCompass.SetChecked(true);
  m.mnu45Degrees.SetChecked(true);
  session().gcOptions.marker.Select(0);
  session().gcOptions.line.Select(1);
  session().gcOptions.filter.chkIOTA.SetValue(2, 1);
  SaveGCViewOptions(session());
  Reset();
  // From here on the menus are asked of session() again and not through m, which was bound before
  // Reset().
  LoadGCViewOptions(session());
  EXPECT_TRUE(session().menus.mnuMeridian.Checked());
  EXPECT_TRUE(session().menus.mnuBoldCompass.Checked());
  EXPECT_TRUE(session().menus.mnu45Degrees.Checked());
  EXPECT_EQ(session().gcOptions.marker.Selected(), 0);
  EXPECT_EQ(session().gcOptions.line.Selected(), 1);
  EXPECT_EQ(session().gcOptions.filter.chkIOTA.Value(2), 1);
  EXPECT_FLOAT_EQ(session().mapGeometry.HomeLatitude, 42.36f);  // the home is reloaded too
}

TEST_F(MapViewTest, SwitchingProjectionReloadsRewritesAndReplots) {
  session().WriteIniString("Globals", "MlWidth", "9000");
  session().WriteIniString("MCMapOptions", "Meridian", "True");
  session().LogPlotted = true;
  // With the statistics window open, the switch has to hide it at the start, then close and open
  // it again at the end.
  statsOpen = true;
  ShowMillerMap(session());
  EXPECT_TRUE(session().menus.mnuMiller.Checked());
  EXPECT_FALSE(session().menus.mnuGreatCircle.Checked());
  EXPECT_FALSE(session().menus.mnuCompass.Enabled());
  EXPECT_EQ(session().ReadIniString("Globals", "Display"), "Miller");
  EXPECT_TRUE(std::filesystem::exists(File("MillerBaseMap.map")));
  // The saved map was missing, so the build ran with the meridians switched off, and that was stored.
  EXPECT_FALSE(session().menus.mnuMeridian.Checked());
  EXPECT_EQ(session().ReadIniString("MCMapOptions", "Meridian"), "False");
  // The order is part of the check. The main window is hidden before its title and size change and
  // shown again only after the layout; the statistics window is reopened once the new map is in
  // place, and the log is loaded last.
  const std::vector<std::string> expected = {
      "hide stats", "hide",     "title Tolvane - Miller Cylindrical Projection",
      "width 9000", "fit",      "centre",
      "layout",     "show",     "close stats",
      "view stats", "load adif"};
  EXPECT_EQ(calls, expected);

  // Starts a fresh list, so the calls found below belong to the switch back and not to the first
  // one.
  calls.clear();
  ShowAzimuthalMap(session());
  EXPECT_EQ(session().ReadIniString("Globals", "Display"), "Azimuthal");
  EXPECT_TRUE(session().menus.mnuCompass.Enabled());
  EXPECT_TRUE(Has("height 8000"));  // no GCHeight stored: the default
  EXPECT_TRUE(Has("load adif"));
}

TEST_F(MapViewTest, ChoosingTheProjectionShownDoesNotReloadTheMap) {
  ASSERT_TRUE(BuildBaseMap(session()));
  session().baseCanvas.WritePixel(5, 5, 255);  // would vanish with a reload
  session().WriteIniString("GCMapOptions", "Meridian", "True");
  session().LogPlotted = true;
  statsOpen = true;
  ShowAzimuthalMap(session());
  EXPECT_EQ(session().baseCanvas.ReadPixel(5, 5), 255u);
  EXPECT_TRUE(session().menus.mnuMeridian.Checked());  // the options were reloaded
  // Compared with a real switch, the title, size, fit, centre and layout steps are missing, as the
  // window already suits this projection.
  EXPECT_EQ(calls, (std::vector<std::string>{"hide stats", "hide", "show", "close stats", "view stats",
                                             "load adif"}));
  // Display was not stored before, and stays so because the projection did not change.
  EXPECT_EQ(session().ReadIniString("Globals", "Display"), "");
}

TEST_F(MapViewTest, SavedMapIsShownWhenItExists) {
  ASSERT_TRUE(BuildBaseMap(session()));
  // A deep copy, so that clearing the canvas on the next line cannot alter the picture it is
  // compared with.
  const QImage saved = session().baseCanvas.Image().copy();
  session().baseCanvas.Clear();
  session().menus.mnuMeridian.SetChecked(true);
  ShowSavedBaseMap(session());
  EXPECT_EQ(session().baseCanvas.Image(), saved);
  EXPECT_EQ(session().baseCanvas.WidthTwips(), 10000);  // the canvas keeps its geometry
  // Loading a saved map leaves the tick alone; it is the build of a missing map that clears it, as
  // the next test shows.
  EXPECT_TRUE(session().menus.mnuMeridian.Checked());
  EXPECT_EQ(calls, (std::vector<std::string>{"centre", "layout"}));
}

TEST_F(MapViewTest, DeletedSavedMapIsBuiltWithMeridiansAndReliefOff) {
  session().menus.mnuMeridian.SetChecked(true);
  session().menus.mnuTopo.SetChecked(true);
  // No map has been saved in this test, so the call has to build one. Both ticks must be gone
  // before the build starts, or it would ask about the relief.
  ShowSavedBaseMap(session());
  EXPECT_FALSE(session().menus.mnuMeridian.Checked());
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
  EXPECT_TRUE(std::filesystem::exists(File("GCBaseMap.map")));
  EXPECT_TRUE(toolkit().messages.empty());  // the relief question was not asked
}

TEST_F(MapViewTest, MapRefreshRebuildsASavedMapThatHasGone) {
  ASSERT_TRUE(BuildBaseMap(session()));
  const QImage built = session().baseCanvas.Image().copy();
  // The canvas still holds the map, but the refresh works from the file, so with the file gone it
  // has to build. With unchanged settings the new build must match the old one pixel for pixel.
  std::filesystem::remove(File("GCBaseMap.map"));
  // A plotted line belongs to the map as it was shown, so the refresh has to hide it.
  session().plotLine.Show(0, 0, 1000, 1000, 1, 255);
  ReloadBaseMap(session());
  EXPECT_TRUE(std::filesystem::exists(File("GCBaseMap.map")));
  EXPECT_EQ(session().baseCanvas.Image(), built);
  EXPECT_FALSE(session().plotLine.visible);
  EXPECT_TRUE(Has("layout"));
}

TEST_F(MapViewTest, MapRefreshDrawsTheCompassOnTheAzimuthalMapOnly) {
  ASSERT_TRUE(BuildBaseMap(session()));
  session().menus.mnuShowCompass.SetChecked(true);
  ReloadBaseMap(session());
  EXPECT_EQ(VisibleAt(0, 20200), colours::kBlack);  // the north tick in the white ring
  EXPECT_NE(CanvasAt(0, 20200), colours::kBlack) << "the canvas stays the saved base map";
  UseMiller();
  ASSERT_TRUE(BuildBaseMap(session()));
  ReloadBaseMap(session());
  // The compass item is still ticked here. If the refresh drew it on the Miller map too, the
  // visible map would have more black pixels than the base map loaded from its file below.
  const long long refreshed = CountPixels(session().visibleMap, colours::kBlack);
  ASSERT_TRUE(LoadSavedBaseMap(session()));
  EXPECT_EQ(refreshed, CountPixels(session().baseCanvas, colours::kBlack));
}

TEST_F(MapViewTest, RecreateMapDisablesTheTimerWhileItBuilds) {
  session().baseMapRefreshTimer.SetEnabled(true);
  std::vector<bool> enabledDuringBuild;
  // Runs when the build first lets events through, which is the moment a timer tick could get in
  // and start a second build.
  toolkit().AtEventCall(1, [&] { enabledDuringBuild.push_back(session().baseMapRefreshTimer.Enabled()); });
  // Written to the settings file and not to the session, so the new latitude can reach the map
  // only if the command reloads the home.
  session().WriteIniString("Globals", "Latitude", "-33.87");
  session().WriteIniString("Globals", "Longitude", "151.21");
  RecreateBaseMap(session());
  EXPECT_EQ(enabledDuringBuild, std::vector<bool>{false});
  EXPECT_TRUE(session().baseMapRefreshTimer.Enabled());
  EXPECT_FLOAT_EQ(session().mapGeometry.HomeLatitude, -33.87f);           // the home was reloaded
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "ShowMe"), "False");  // options saved
  // The busy state has to be given back once the build is over.
  EXPECT_FALSE(toolkit().busy_);
}

TEST_F(MapViewTest, UnchangedLandColourIsStoredWithoutARebuild) {
  // The answer is queued first and is the colour already in use, so the dialog is confirmed
  // without a change: the value is stored as decimal text, but there is no build and the timer
  // stays off.
  toolkit().colourAnswers.push_back(kDefaultLandColour);
  ChooseLandColour(session());
  EXPECT_EQ(toolkit().colourRequests, std::vector<Colour>{kDefaultLandColour});
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "LandColor"), "12648384");
  EXPECT_FALSE(std::filesystem::exists(File("GCBaseMap.map")));
  EXPECT_FALSE(session().baseMapRefreshTimer.Enabled());

  // A colour that does differ is stored, starts a build and leaves the timer on; no pixel of the
  // old land colour may remain on the canvas.
  toolkit().colourAnswers.push_back(255);
  ChooseLandColour(session());
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "LandColor"), "255");
  EXPECT_TRUE(std::filesystem::exists(File("GCBaseMap.map")));
  EXPECT_TRUE(session().baseMapRefreshTimer.Enabled());
  EXPECT_EQ(CountPixels(session().baseCanvas, kDefaultLandColour), 0);
}

TEST_F(MapViewTest, WaterColourDialogStartsFromTheStoredColourAndCancelChangesNothing) {
  UseMiller();
  session().WriteIniString("MCMapOptions", "WaterColor", "65280");
  const std::string before = testing::ReadFileBytes(File("Tolvane.ini"));
  ChooseWaterColour(session());  // no answer queued: cancelled
  EXPECT_EQ(toolkit().colourRequests, std::vector<Colour>{65280});
  // The whole file is compared, so a stray write to another key or section would show as well.
  EXPECT_EQ(testing::ReadFileBytes(File("Tolvane.ini")), before);
  EXPECT_FALSE(std::filesystem::exists(File("MillerBaseMap.map")));
}

TEST_F(MapViewTest, ResetToDefaultOnTheMillerMapChangesOnlyItsSection) {
  session().WriteIniString("GCMapOptions", "LandColor", "255");
  session().WriteIniString("GCMapOptions", "WaterColor", "65280");
  session().WriteIniString("MCMapOptions", "LandColor", "255");
  // Fills the azimuthal section with its full set of keys, so the comparison below has something
  // to find changed.
  SaveGCViewOptions(session());
  UseMiller();
  const auto before = Sections(File("Tolvane.ini"));
  ResetBaseColours(session());
  const auto after = Sections(File("Tolvane.ini"));
  for (const auto& [name, keys] : after) {
    if (name == "MCMapOptions") continue;
    // at() throws for a section that was not there before, so a section added by the reset fails
    // the test too.
    EXPECT_EQ(keys, before.at(name)) << name;
  }
  EXPECT_EQ(after.at("MCMapOptions").at("LandColor"), "12648384");
  EXPECT_EQ(after.at("MCMapOptions").at("WaterColor"), "16698789");
  EXPECT_TRUE(std::filesystem::exists(File("MillerBaseMap.map")));
  EXPECT_FALSE(std::filesystem::exists(File("GCBaseMap.map")));
}

TEST_F(MapViewTest, CustomMapDialogAndWhereTheChoiceIsStored) {
  // With no file answer queued the dialog counts as cancelled, but the request is still recorded
  // and can be checked.
  ChooseCustomReliefPicture(session());  // cancelled
  ASSERT_EQ(toolkit().openFileRequests.size(), 1u);
  EXPECT_EQ(toolkit().openFileRequests[0].title, "Select Base Map for Azimuthal Equidistant Projection");
  EXPECT_EQ(toolkit().openFileRequests[0].filter, "JPG Files (*.JPG)|*.JPG|BMP Files (*.BMP)|*.BMP");
  EXPECT_EQ(toolkit().openFileRequests[0].initialFolder, dir().string());
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "BaseMap"), "");

  UseMiller();
  // The width of 36 pixels marks this picture, so the check further down can tell that it was the
  // one loaded.
  QImage picture(36, 18, QImage::Format_RGB32);
  picture.fill(QColor(1, 2, 3));
  ASSERT_TRUE(picture.save(QString::fromStdString(File("relief.BMP")), "BMP"));
  toolkit().openFileAnswers.push_back(File("relief.BMP"));
  ChooseCustomReliefPicture(session());
  EXPECT_EQ(toolkit().openFileRequests[1].title, "Select Base Map for Miller Projection");
  EXPECT_EQ(session().ReadIniString("MCMapOptions", "BaseMap"), File("relief.BMP"));
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "BaseMap"), "");
  EXPECT_EQ(session().reliefPicture.PixelWidth(), 36);
  EXPECT_TRUE(std::filesystem::exists(File("MillerBaseMap.map")));  // rebuilt
}

TEST_F(MapViewTest, StoredReliefPictureThatHasGoneIsIgnored) {
  QImage builtIn(20, 10, QImage::Format_RGB32);
  builtIn.fill(Qt::red);
  ASSERT_TRUE(builtIn.save(QString::fromStdString(File("Relief.jpg")), "JPG"));
  ASSERT_TRUE(LoadBuiltInReliefPicture(session()));
  session().WriteIniString("GCMapOptions", "BaseMap", File("gone.jpg"));
  // Failing must leave the picture loaded before in place: the width stays at the 20 pixels of the
  // built-in one and the loaded flag stays set.
  EXPECT_FALSE(LoadStoredReliefPicture(session()));
  EXPECT_EQ(session().reliefPicture.PixelWidth(), 20);
  EXPECT_TRUE(session().reliefPictureLoaded);
}

// The relief is the long part of a build: switched back, the map of the other setting comes back as it was
// built (and is saved again as the base-map file); a build in between forgets it.
TEST_F(MapViewTest, SwitchingTheReliefBackShowsTheMapBuiltBeforeWithoutBuildingIt) {
  // A picture of one strong colour is put straight into the session, so no file is needed and the
  // relief map is sure to differ from the plain one.
  session().reliefPicture.SetSizePixels(360, 180);
  session().reliefPicture.SetBackColour(MakeColour(200, 60, 20));
  session().reliefPicture.Clear();
  ASSERT_TRUE(BuildBaseMap(session()));
  const QImage plain = session().baseCanvas.Image().copy();
  // Read from disk at each call. The format is named because the .map ending does not tell Qt that
  // this is a BMP.
  const auto saved = [&] { return QImage(QString::fromStdString(File("GCBaseMap.map")), "BMP"); };
  const auto asked = [&] { return toolkit().messages.size(); };

  ToggleRelief(session());  // built, after its question
  ASSERT_TRUE(session().menus.mnuTopo.Checked());
  const QImage relief = session().baseCanvas.Image().copy();
  ASSERT_NE(relief, plain);
  // Counted after the one build that may ask; the two switches that follow must leave the number
  // as it is.
  const auto questions = asked();
  ToggleRelief(session());
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
  EXPECT_EQ(session().baseCanvas.Image(), plain);
  // QImage takes pictures of different formats as unequal, so the loaded file is first brought to
  // the format of the canvas.
  EXPECT_EQ(saved().convertToFormat(plain.format()), plain);
  ToggleRelief(session());
  EXPECT_TRUE(session().menus.mnuTopo.Checked());
  EXPECT_EQ(session().baseCanvas.Image(), relief);
  EXPECT_EQ(saved().convertToFormat(relief.format()), relief);
  EXPECT_EQ(asked(), questions) << "nothing was built, nothing asked";
  EXPECT_EQ(session().ReadIniString("GCMapOptions", "Topo", ""), "True");

  // Another build (a new water colour) forgets the kept map: switching back builds again.
  session().WriteIniString("GCMapOptions", "WaterColor", std::to_string(MakeColour(250, 250, 0)));
  RecreateBaseMap(session());
  ToggleRelief(session());
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
  // Building again uses the new water colour, so the result cannot equal the first plain map;
  // showing the kept one would.
  EXPECT_NE(session().baseCanvas.Image(), plain);
}

TEST_F(MapViewTest, ReliefSwitchRebuildsAndStoresWhatTheQuestionDecided) {
  for (MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
    SCOPED_TRACE(answer == MessageAnswer::Ok ? "ok" : "cancel");
    // Each round starts with the relief off, so the toggle switches it on and asks. Cancel takes
    // the tick back, and what is stored is the outcome, False, and not the attempt.
    session().menus.mnuTopo.SetChecked(false);
    session().reliefPicture.SetSizePixels(360, 180);
    toolkit().answers.push_back(answer);
    ToggleRelief(session());
    const bool on = answer == MessageAnswer::Ok;
    EXPECT_EQ(session().menus.mnuTopo.Checked(), on);
    EXPECT_EQ(session().ReadIniString("GCMapOptions", "Topo"), on ? "True" : "False");
    EXPECT_TRUE(std::filesystem::exists(File("GCBaseMap.map")));
  }
}

TEST_F(MapViewTest, VisibleMapTakesTheCanvasAndTheTickedDecorations) {
  ASSERT_TRUE(BuildBaseMap(session()));
  session().visibleMap.SetSizePixels(300, 300);
  // A scale that does not fit the map, so the refresh has to set the right one, while the size of
  // 300 pixels must be kept.
  session().visibleMap.SetScale(0, 0, 1, 1);
  session().menus.mnuShowCompass.SetChecked(true);
  session().menus.mnuMeridian.SetChecked(true);
  session().plotLine.Show(0, 0, 1, 1, 1, 255);
  RefreshVisibleMap(session());
  const RasterSurface& v = session().visibleMap;
  EXPECT_EQ(v.ScaleLeft(), -22000);
  EXPECT_EQ(v.ScaleTop(), 22000);
  EXPECT_EQ(v.ScaleWidth(), 44000);
  // Negative because map y grows upwards while pixel rows count downwards from the top at 22000.
  EXPECT_EQ(v.ScaleHeight(), -44000);
  EXPECT_EQ(v.PixelWidth(), 300);
  EXPECT_EQ(v.ReadPixel(1, 1), kOutsideDiscColour);
  EXPECT_GT(CountPixels(v, session().stats.cmdMeridian.BackColour()), 1000);
  // The compass over the base map, in the visible map's own pixels.
  EXPECT_EQ(v.ReadPixel(static_cast<int>(std::nearbyint(v.ToPixelX(0))),
                        static_cast<int>(std::nearbyint(v.ToPixelY(20200)))),
            colours::kBlack);
  // The compass is drawn on the visible map alone; on the canvas it would become part of the base
  // map.
  EXPECT_NE(CanvasAt(0, 20200), colours::kBlack);
  EXPECT_FALSE(session().plotLine.visible);
}

TEST_F(MapViewTest, CommandsArrivingDuringABuildAreRefused) {
  auto records = BoxCoastline(10, 10, 20, 20);
  // Adds 20 small boxes to the first one, so the build lets events through often enough for the
  // calls below. Each is 2 degrees wide at steps of 3, so they do not touch.
  for (int k = 0; k < 20; ++k) {
    const auto more = BoxCoastline(-40 + k, -100 + 3 * k, -39 + k, -98 + 3 * k, 1002 + k);
    records.insert(records.end(), more.begin(), more.end());
  }
  WriteCoastlines(records);
  ASSERT_TRUE(BuildBaseMap(session()));
  const QImage clean = session().baseCanvas.Image().copy();
  const std::string settingsBefore = testing::ReadFileBytes(File("Tolvane.ini"));
  QImage otherRelief(8, 4, QImage::Format_RGB32);
  otherRelief.fill(Qt::blue);
  ASSERT_TRUE(otherRelief.save(QString::fromStdString(File("other.BMP")), "BMP"));
  int fired = 0;
  const std::function<void()> storm[] = {
      [&] { ShowMillerMap(session()); },
      [&] { ShowAzimuthalMap(session()); },
      [&] { RecreateBaseMap(session()); },
      [&] { RebuildMap(session()); },
      [&] { ToggleRelief(session()); },
      [&] {
        // An answer is supplied so that the command would go through if it were not refused;
        // without one it would count as cancelled and prove nothing. The picture file further down
        // serves the same end.
        toolkit().colourAnswers.push_back(255);
        ChooseLandColour(session());
      },
      [&] { ResetBaseColours(session()); },
      [&] {
        toolkit().openFileAnswers.push_back(File("other.BMP"));
        ChooseCustomReliefPicture(session());
      },
      [&] { ReloadBaseMap(session()); },
      [&] { ShowSavedBaseMap(session()); },
      [&] { RefreshVisibleMap(session()); },
  };
  // With 11 commands and the index call % 11, calls 1 to 10 run entries 1 to 10, call 11 runs
  // entry 0 and calls 12 to 21 run entries 1 to 10 again, so each command arrives at least once.
  for (int call = 1; call <= 21; ++call)
    toolkit().AtEventCall(call, [&, call] {
      ++fired;
      storm[static_cast<size_t>(call) % std::size(storm)]();
    });
  // Ticked so that a reload or refresh getting through would have a compass to draw.
  session().menus.mnuShowCompass.SetChecked(true);
  ASSERT_TRUE(BuildBaseMap(session()));
  // Makes sure the commands did arrive; if the build let events through less often, the checks
  // below would pass without testing anything.
  EXPECT_EQ(fired, 21);
  EXPECT_EQ(session().baseCanvas.Image(), clean);  // no compass, no reload, no second build in it
  EXPECT_EQ(QImage(QString::fromStdString(File("GCBaseMap.map"))).convertToFormat(QImage::Format_RGB32),
            clean);
  EXPECT_TRUE(session().menus.mnuGreatCircle.Checked());
  EXPECT_FALSE(session().menus.mnuTopo.Checked());
  EXPECT_EQ(testing::ReadFileBytes(File("Tolvane.ini")), settingsBefore);
  // 8 pixels is the width of other.BMP, so this shows that the picture chosen during the build was
  // not loaded.
  EXPECT_NE(session().reliefPicture.PixelWidth(), 8);
}

}  // namespace
}  // namespace tolvane::basemaptest
