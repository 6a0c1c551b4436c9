/*
 * Drives the log commands (choose a log, load and plot it, clear the map, abort) through a
 * headless session and checks what they leave behind. Each fixture test gets its own temporary
 * program folder, in-memory settings and scripted toolkit; a test queues dialog answers or event
 * callbacks there first, calls the command, then reads back the recorded requests and messages.
 * Results are judged in three places: the statistics lists, the plot's QSOs and points, and the
 * pixels of the visible map. Small ADIF logs are built as strings and written to the folder, so
 * the expected counts follow from the text in each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"
#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/LogCommands.h"
#include "shell/Session.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// A colour that marks the saved base map: finding it on the visible map shows that the image came
// from the file.
constexpr Colour kSavedMapColour = MakeColour(90, 160, 230);

// Builds one ADIF field, whose length is the byte count of the value: tag("CALL", "K1ZZ") gives
// <CALL:4>K1ZZ. Taking the length from the value keeps the two in step when a test changes the
// text.
std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A complete log with one QSO at latitude 20, longitude -30. GridLog cuts off the header by its
// length, so a change to the text before the first tag must be matched there.
std::string OneQsoLog(const std::string& call) {
  return "header\r\n<EOH>\r\n" + tag("CALL", call) + tag("BAND", "20M") + tag("APP_LOGGER32_LAT", "20") +
         tag("APP_LOGGER32_LNG", "-30") + "<EOR>\r\n";
}

// A program folder with the field list and a saved azimuthal base map of one colour, so that the map refresh
// reloads it instead of building one.
class LogCommandsTest : public ::testing::Test {
 protected:
  LogCommandsTest()
      : settings(dir.File("Tolvane.ini"), IniFile::Mode::MemoryOnly), session(toolkit, settings, dir.Path()) {
    WriteDefaultFieldList(dir.Path());
    // The projection has to be set before the image is saved below, because the file's path is
    // worked out from the frame's facts. Under another path the refresh would not find the image.
    ShowProjection(session, AzimuthalMap());
    session.gcOptions.marker.Select(2);
    SetUpMapSurfaces(session);
    RasterSurface saved;
    saved.SetSizePixels(667, 667);
    saved.SetBackColour(kSavedMapColour);
    saved.Clear();
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and GoogleTest
    // does not allow that in a constructor.
    EXPECT_TRUE(saved.SaveImage(BaseMapFilePath(session.programDir, session.frame.Facts()).string()));
    session.visibleMap.SetSizePixels(667, 667);
    SetHome(session, 0, 0);
  }

  std::string WriteLog(const std::string& name, const std::string& call) {
    const std::string path = dir.File(name);
    WriteFileBytes(path, OneQsoLog(call));
    return path;
  }
  // An entry in every list of the statistics window; the class lists' come from QSOs on the map.
  void FillAllLists() {
    for (ListBox* l : {&session.stats.lstStats, &session.stats.lstPfxNotPlotted}) l->AddItem("old");
    ScriptedPlotCanvas canvas;
    // One QSO of each class, so that no class list starts empty and a command that forgets to
    // clear one shows up in the counts.
    for (const QsoClass c : {QsoClass::Confirmed, QsoClass::Worked, QsoClass::Heard})
      session.plot.AddQso(canvas, QsoAt("OLD", c));
  }
  // Counts the pixels that have exactly the colour of the Worked button, the class the QSOs of
  // these logs fall into. Each comparison adds 0 or 1, so a map without such markers gives 0.
  int MarkerPixels() const {
    int n = 0;
    const RasterSurface& p = session.visibleMap;
    for (int y = 0; y < p.PixelHeight(); ++y)
      for (int x = 0; x < p.PixelWidth(); ++x) n += p.ReadPixel(x, y) == session.stats.cmdWorked.BackColour();
    return n;
  }

  // The order of these members matters: settings and session are built from dir and toolkit, and
  // members are constructed in the order declared and destroyed in reverse, so the session goes
  // first and the folder last.
  TempDir dir;
  HeadlessToolkit toolkit;
  IniFile settings;
  Session session;
};

// Both kinds of separator count on any platform. A bare file name or an empty string has no folder
// and gives an empty result.
TEST(InitialFolderOf, KeepsTheFolderWithItsClosingSeparator) {
  EXPECT_EQ(InitialFolderOf("C:\\Logs\\2009\\mylog.adi"), "C:\\Logs\\2009\\");
  EXPECT_EQ(InitialFolderOf("/home/op/logs/mylog.adi"), "/home/op/logs/");
  EXPECT_EQ(InitialFolderOf("mylog.adi"), "");
  EXPECT_EQ(InitialFolderOf(""), "");
}

// Choosing a log only records it, in the session and in the settings; plotting is left to a later
// load, hence the empty list and the unset LogPlotted.
TEST_F(LogCommandsTest, OpenAdifFileAsksInTheFolderOfTheLastLog) {
  settings.WriteIniString("Log", "ADIFile", "/home/op/logs/last.adi");
  toolkit.openFileAnswers.push_back(dir.File("new.adi"));
  ChooseLogFile(session);
  ASSERT_EQ(toolkit.openFileRequests.size(), 1u);
  EXPECT_EQ(toolkit.openFileRequests[0].title, "Load Log Input File");
  EXPECT_EQ(toolkit.openFileRequests[0].filter, "ADIF Files (*.adi;*.adif)|*.adi;*.adif|All files (*)|*");
  EXPECT_EQ(toolkit.openFileRequests[0].initialFolder, "/home/op/logs/");
  EXPECT_EQ(session.AdifFileName, dir.File("new.adi"));
  EXPECT_EQ(settings.ReadIniString("Log", "ADIFile", ""), dir.File("new.adi"));
  EXPECT_FALSE(session.LogPlotted);
  EXPECT_TRUE(session.stats.lstStats.Items().empty());
}

// With no answer queued the toolkit's dialog counts as cancelled, yet the request is still
// recorded. Both copies of the file name must survive.
TEST_F(LogCommandsTest, CancellingTheDialogChangesNothing) {
  session.AdifFileName = "/somewhere/kept.adi";
  settings.WriteIniString("Log", "ADIFile", "/somewhere/kept.adi");
  ChooseLogFile(session);
  EXPECT_EQ(toolkit.openFileRequests.size(), 1u);
  EXPECT_EQ(session.AdifFileName, "/somewhere/kept.adi");
  EXPECT_EQ(settings.ReadIniString("Log", "ADIFile", ""), "/somewhere/kept.adi");
}

TEST_F(LogCommandsTest, LoadAdifWithoutALogAsksForOneAndPlotsIt) {
  toolkit.openFileAnswers.push_back(WriteLog("chosen.adi", "K1ZZ"));
  FillAllLists();
  LoadAdifLog(session);
  EXPECT_EQ(toolkit.openFileRequests.size(), 1u);
  EXPECT_TRUE(toolkit.messages.empty());
  // Eight lines belong to the new pass alone; had the "old" entry stayed, there would be nine.
  EXPECT_EQ(session.stats.lstStats.Count(), 8);
  EXPECT_EQ(session.stats.lstStats.Item(0), " 1 QSOs Read");
  EXPECT_EQ(session.stats.lstWorked.Count(), 1);
  EXPECT_TRUE(session.stats.lstPfxNotPlotted.Items().empty());
  EXPECT_TRUE(session.LogPlotted);
  EXPECT_GT(MarkerPixels(), 0);
}

TEST_F(LogCommandsTest, LoadAdifWithoutALogAndACancelledDialogShowsTheMessage) {
  FillAllLists();
  LoadAdifLog(session);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].text,
            "You must select an ADIF file before continuing.\r\nFrom the menu bar select File -> Open ADIF "
            "file.\r\n");
  EXPECT_EQ(toolkit.messages[0].style, MessageStyle::Ok);
  EXPECT_TRUE(session.stats.lstStats.Items().empty());  // the lists were emptied all the same
  EXPECT_FALSE(session.LogPlotted);
}

// A remembered name is not enough: the file must still exist, otherwise the load falls back to the
// dialog and takes the name chosen there.
TEST_F(LogCommandsTest, LoadAdifAfterTheLogWasDeletedAsksAgain) {
  session.AdifFileName = WriteLog("gone.adi", "K1ZZ");
  std::filesystem::remove(session.AdifFileName);
  toolkit.openFileAnswers.push_back(WriteLog("other.adi", "W1ZZ"));
  LoadAdifLog(session);
  EXPECT_EQ(toolkit.openFileRequests.size(), 1u);
  EXPECT_EQ(session.AdifFileName, dir.File("other.adi"));
  ASSERT_EQ(session.stats.lstWorked.Count(), 1);
  EXPECT_EQ(session.stats.lstWorked.Item(0).substr(0, 4), "W1ZZ");
}

TEST_F(LogCommandsTest, LoadAdifRefreshesTheMapBeforePlotting) {
  session.AdifFileName = WriteLog("log.adi", "K1ZZ");
  // The old marker is drawn in the colour that MarkerPixels counts, so if the map were not
  // refreshed its pixels would be added to the 37 expected below.
  session.visibleMap.SetPenWidth(9);
  session.visibleMap.Point(10000, 10000, session.stats.cmdWorked.BackColour());  // an old marker elsewhere
  session.visibleMap.SetPenWidth(1);
  LoadAdifLog(session);
  EXPECT_EQ(MarkerPixels(), 37);  // the one new marker's 7-pixel dot only
  // A corner pixel away from the new marker, showing that the saved map was put back beneath it.
  EXPECT_EQ(session.visibleMap.ReadPixel(5, 5), kSavedMapColour);
}

TEST_F(LogCommandsTest, ClearMapEmptiesListsAndPlotPoints) {
  session.AdifFileName = WriteLog("log.adi", "K1ZZ");
  LoadAdifLog(session);
  ASSERT_EQ(session.plot.PlotPoints().size(), 1u);
  FillAllLists();
  int notified = 0;
  // Added after the load and the filling, so the count covers the notifications of ClearMap alone;
  // the whole clearing must send exactly one.
  session.plot.AddObserver([&] { ++notified; });
  ClearMap(session);
  for (const ListControl* l : std::initializer_list<const ListControl*>{
           &session.stats.lstStats, &session.stats.lstPfxNotPlotted, &session.stats.lstConfirmed,
           &session.stats.lstWorked, &session.stats.lstHeard})
    EXPECT_EQ(l->Count(), 0) << l->Name();
  EXPECT_TRUE(session.plot.PlotPoints().empty());
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(session.LogPlotted);
  EXPECT_EQ(MarkerPixels(), 0);
}

// A Load ADIF or Clear Map that arrives through the events of a running pass is refused; the pass goes on
// with its own file and lists.
TEST_F(LogCommandsTest, LoadAdifAndClearMapWaitForNoRunningPass) {
  std::string log = "header\r\n<EOH>\r\n";
  for (const char* call : {"K1ZZ", "K2ZZ", "K3ZZ"})
    log += tag("CALL", call) + tag("APP_LOGGER32_LAT", "20") + tag("APP_LOGGER32_LNG", "-30") + "<EOR>\r\n";
  session.AdifFileName = dir.File("first.adi");
  WriteFileBytes(session.AdifFileName, log);
  const std::string other = WriteLog("second.adi", "W9ZZ");
  // The callback runs inside the pass, at its first call for events. The two logs differ in size,
  // so the result tells which was read: 3 QSOs for the first file, 1 for the second.
  toolkit.AtEventCall(1, [&] {
    session.AdifFileName = other;  // as a second Open ADIF File would
    LoadAdifLog(session);
    ClearMap(session);
  });
  LoadAdifLog(session);
  EXPECT_EQ(session.stats.lstStats.Item(0), " 3 QSOs Read");
  EXPECT_EQ(session.stats.lstWorked.Count(), 3);
  EXPECT_EQ(session.plot.PlotPoints().size(), 3u);
  EXPECT_TRUE(session.LogPlotted);
  EXPECT_TRUE(toolkit.openFileRequests.empty());
}

// A request made while nothing runs merely stays set, and repeating it does not toggle it. The
// next load clears it at the start and runs to its end, which the eight statistics lines show.
TEST_F(LogCommandsTest, AbortStopsARunningPassAndOtherwiseWaitsForTheNext) {
  RequestAbort(session);
  EXPECT_TRUE(session.AbortRequested);
  RequestAbort(session);
  EXPECT_TRUE(session.AbortRequested);

  session.AdifFileName = WriteLog("log.adi", "K1ZZ");
  LoadAdifLog(session);  // the pass starts by forgetting the old request
  EXPECT_FALSE(session.AbortRequested);
  EXPECT_EQ(session.stats.lstStats.Count(), 8);

  std::string log = "<EOH>\r\n";
  for (int i = 0; i < 5; ++i)
    log += tag("CALL", "K" + std::to_string(i) + "ZZ") + tag("APP_LOGGER32_LAT", "20") +
           tag("APP_LOGGER32_LNG", "-30") + "<EOR>\r\n";
  WriteFileBytes(session.AdifFileName, log);
  // This time the request comes during the pass. The aborted pass leaves no statistics and no
  // markers, not even the one from the load before, and the flag is down again afterwards.
  toolkit.AtEventCall(2, [&] { RequestAbort(session); });
  LoadAdifLog(session);
  EXPECT_EQ(session.stats.lstStats.Count(), 0);
  EXPECT_EQ(MarkerPixels(), 0);
  EXPECT_FALSE(session.AbortRequested);
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A log of four QSOs: one with the Logger32 fields, two with squares only, one with nothing.
std::string GridLog() {
  // The header "header\r\n<EOH>\r\n" is 8 + 7 = 15 characters long, so substr(15) leaves just the
  // record of the first QSO. The two squares have four and six characters, covering both lengths.
  return "header\r\n<EOH>\r\n" + OneQsoLog("K1AB").substr(15) + tag("CALL", "DL1ABC") +
         tag("GRIDSQUARE", "JO62") + "<EOR>\r\n" + tag("CALL", "G4ABC") + tag("GRIDSQUARE", "IO91wm") +
         "<EOR>\r\n" + tag("CALL", "ZS6AB") + "<EOR>\r\n";
}

// At the settings of a first start the standard fields place every QSO that has them, without a question,
// and the Logger32 fields alone still give the old plot.
TEST_F(LogCommandsTest, TheStandardFieldsPlaceALogAtOnceAndTheLogger32FieldsAloneAsBefore) {
  session.AdifFileName = dir.File("grid.adi");
  WriteFileBytes(session.AdifFileName, GridLog());
  LoadAdifLog(session);
  EXPECT_TRUE(toolkit.messages.empty());
  // Three of the four are placed: one by its Logger32 fields and two by their squares. ZS6AB has
  // neither.
  EXPECT_EQ(session.plot.Qsos().size(), 3u);
  EXPECT_EQ(session.stats.lstStats.Items().back(), "   from grid squares: 2");

  SelectPositionFields(session.positionsFrom, PositionFields::Logger32);
  LoadAdifLog(session);
  EXPECT_TRUE(toolkit.messages.empty());
  // The second load replaces the first plot rather than adding to it. With the Logger32 fields
  // alone 4 - 1 = 3 QSOs stay unplotted.
  EXPECT_EQ(session.plot.Qsos().size(), 1u);
  EXPECT_EQ(session.stats.lstStats.Items().back(), " 3 Not Plotted");
}

// A log of calls alone (as contest loggers write it): nothing has a position, but the calls give their
// countries. Load ADIF offers to place them so; Yes plots them by country this once, the setting unchanged.
TEST_F(LogCommandsTest, OffersToPlaceACallsOnlyLogByCountryOnce) {
  // The country table is copied from the source tree into the program folder. Without the variable
  // the current directory is taken as the source tree; if the table is not there, copy_file throws
  // and the test fails.
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  std::filesystem::copy_file(std::filesystem::path(source ? source : ".") / "data/Countries.txt",
                             dir.File("Countries.txt"));
  session.AdifFileName = dir.File("contest.adi");
  WriteFileBytes(session.AdifFileName, "<EOH>\r\n" + tag("CALL", "OH2QXJ") + "<EOR>\r\n" +
                                           tag("CALL", "JA1QXK") + "<EOR>\r\n" + tag("CALL", "K1QXZ") +
                                           "<EOR>\r\n");
  LoadAdifLog(session);  // No
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_EQ(toolkit.messages[0].style, MessageStyle::YesNoDefaultNo);
  EXPECT_NE(toolkit.messages[0].text.find("The calls of 3 of its QSOs give their countries"),
            std::string::npos);
  EXPECT_NE(toolkit.messages[0].text.find("Place them by country?"), std::string::npos);
  EXPECT_EQ(session.plot.Qsos().size(), 0u);

  toolkit.answers.push_back(MessageAnswer::Yes);
  LoadAdifLog(session);
  EXPECT_EQ(toolkit.messages.size(), 2u) << "asked once, not again by the plot it starts";
  EXPECT_EQ(session.plot.Qsos().size(), 3u);
  EXPECT_EQ(session.stats.lstStats.Items().back(), "   from countries: 3");
  EXPECT_EQ(SelectedPositionFields(session.positionsFrom), PositionFields::Standard);
  // Reading back the default "(none)" shows that the key was never written, so the Yes holds for
  // this plot only.
  EXPECT_EQ(settings.ReadIniString("Globals", "Positions", "(none)"), "(none)");
}

TEST_F(LogCommandsTest, NamesTheLinesAnOlderFieldListLacksOnce) {
  // A field list with just three names stands in for the older one. The load must name the
  // standard position fields it lacks, in the order checked below.
  WriteFileBytes(dir.File("TLADIF.txt"), "CALL\r\nAPP_LOGGER32_LAT\r\nAPP_LOGGER32_LNG\r\n");
  SelectPositionFields(session.positionsFrom, PositionFields::Standard);
  session.AdifFileName = dir.File("grid.adi");
  WriteFileBytes(session.AdifFileName, GridLog());
  LoadAdifLog(session);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_NE(toolkit.messages[0].text.find("\r\nLAT\r\nLON\r\nGRIDSQUARE\r\nGRIDSQUARE_EXT\r\nVUCC_GRIDS"),
            std::string::npos);
  // The same session loads again with the list still short, and the message count stays at 1.
  LoadAdifLog(session);
  EXPECT_EQ(toolkit.messages.size(), 1u);
}

}  // namespace
}  // namespace tolvane
