/*
 * Runs the Google Earth export from start to finish in a temporary folder and checks the files it
 * leaves, the messages it shows and the session state it resets. The base fixture writes a field
 * list, icons and settings, points the session at a log path and records progress steps. A test
 * then writes its records, adjusts the session or the options, calls Run and reads the archive
 * back. Derived fixtures cover failing outputs, outside archive readers and positions taken from
 * other log fields. Many checks compare exact document lines or line counts, so a layout change
 * shows up in several tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <map>
#include <random>
#include <regex>

#include "export/AwardFolder.h"
#include "export/tests/TestSupport.h"
#include "loginput/FieldTable.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/GoogleExportCommand.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/ScriptedPlotCanvas.h"

namespace tolvane {
namespace {

using exporttest::FileSizeLimit;
using exporttest::PermissionsAreIgnored;
using exporttest::ReadBytes;
using exporttest::ReadZipMembers;
using exporttest::RunCommand;
using exporttest::ShellQuote;
using exporttest::SplitCrLf;
using exporttest::TempDir;
using exporttest::ToolAvailable;
using exporttest::WriteBytes;
using Lines = std::vector<std::string>;

// One log record. The defaults give an unconfirmed 20M contact with coordinates, so a test sets
// just what it is about.
struct Qso {
  std::string call;
  std::string qsl = "N";
  std::string lng = "71.0583";
  std::string lat = "42.3601";
  std::string band = "20M";
  std::string lotw;
};

// Formats one ADIF field with its length in bytes: Tag("BAND", "20M") gives "<BAND:3>20M ". The
// trailing space lies outside the counted length.
std::string Tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// An empty lotw, lng or lat leaves its field out altogether instead of writing one of length 0;
// this is how a record without a position is made.
std::string Record(const Qso& q) {
  std::string r = Tag("CALL", q.call) + Tag("BAND", q.band) + Tag("MODE", "SSB") + Tag("QSL_RCVD", q.qsl);
  if (!q.lotw.empty()) r += Tag("LOTW_QSL_RCVD", q.lotw);
  if (!q.lng.empty()) r += Tag("APP_LOGGER32_LNG", q.lng);
  if (!q.lat.empty()) r += Tag("APP_LOGGER32_LAT", q.lat);
  return r + "<EOR>\r\n";
}

Qso MakeQso(std::string call, std::string qsl, std::string lng, std::string lat) {
  Qso q;
  q.call = std::move(call);
  q.qsl = std::move(qsl);
  q.lng = std::move(lng);
  q.lat = std::move(lat);
  return q;
}

// The QSL flag "Y" puts the record in the Confirmed class. The four makers use different call
// patterns, so a name in the document tells which of them it came from: W0C, K0W, G0H or J0U.
Qso Confirmed(int i) {
  return MakeQso("W" + std::to_string(i) + "C", "Y", std::to_string(70 + i % 20) + ".5", "40.25");
}
Qso Worked(int i) {
  return MakeQso("K" + std::to_string(i) + "W", "N", "-" + std::to_string(i % 90) + ".125", "-33.5");
}
// The trailing "=" is what makes this a Heard record; the document shows the call without it.
Qso Heard(int i) {
  return MakeQso("G" + std::to_string(i) + "H=", "N", "1.75", "51.5");
}
// Marked as confirmed but without coordinates, so it is read and then counted as not plotted.
Qso Unplaced(int i) {
  return MakeQso("J" + std::to_string(i) + "U", "Y", "", "");
}

// A noisy icon is filled from a generator seeded with the size, so it is the same on each run and
// hardly compresses. The plain one is a single colour and stays small.
void WriteIcon(const std::string& path, int size, bool noisy) {
  QImage image(size, size, QImage::Format_ARGB32);
  std::mt19937 gen(static_cast<unsigned>(size));
  image.fill(QColor(0, 200, 0));
  if (noisy)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) image.setPixel(x, y, gen());
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

// A program folder (field list, icons, settings) and a log folder, with a headless session over them.
class ExportTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration: the paths first, then the toolkit,
  // the settings and the session. Prepare therefore creates the program folder before the settings
  // file in it is named and before the session starts using it.
  ExportTest()
      : program(dir.Path() / "program"),
        radio(dir.Path() / "radio"),
        ini(Prepare(program) + "/Tolvane.ini"),
        session(tk, ini, program) {}

  static std::string Prepare(const std::filesystem::path& p) {
    std::filesystem::create_directories(p);
    return p.string();
  }

  void SetUp() override {
    std::filesystem::create_directories(radio);
    ASSERT_TRUE(WriteDefaultFieldList(program));
    for (const char* icon : kExportIconNames) WriteIcon((program / icon).string(), 16, false);
    ini.WriteIniString("Globals", "MyCall", "W1XYZ");
    ini.WriteIniString("GoogleMapOptions", "Marker", "Large");
    // Only the path is set here. The log itself does not exist until a test calls WriteLog, which
    // the tests of an unusable log depend on.
    session.AdifFileName = Log();
    // Stores a step when the label or the bar value differs from the last one stored; a change of
    // visibility alone adds nothing.
    session.progress.AddObserver([this] {
      const ProgressWindow& p = session.progress;
      if (progressLog.empty() || progressLog.back().label != p.LabelText() ||
          progressLog.back().value != p.Value())
        progressLog.push_back({p.LabelText(), p.Value(), p.Visible()});
    });
  }

  // The export derives the document and archive names from the log's, so log.adi leads to log.kml
  // and log.kmz in the same folder.
  std::string Log() const { return (radio / "log.adi").string(); }
  std::string Kml() const { return (radio / "log.kml").string(); }
  std::string Kmz() const { return (radio / "log.kmz").string(); }

  // Writing to another path does not change the log the session reads; AdifFileName has to be set
  // separately. An empty list gives a log with a header and no records.
  void WriteLog(const std::vector<Qso>& qsos, const std::string& path = "") {
    std::string text = "Test log for the export\r\n<EOH>\r\n";
    for (const Qso& q : qsos) text += Record(q);
    WriteBytes(path.empty() ? Log() : path, text);
  }

  // Mix(3, 4, 1, 2) gives K0W W0C J0U G0H, K1W W1C J1U, K2W W2C, K3W: ten records, two of them
  // without a position.
  static std::vector<Qso> Mix(int confirmed, int worked, int heard, int unplaced) {
    std::vector<Qso> v;
    // Interleaved, so every pass has to pick its own records out of the whole log.
    for (int i = 0; i < std::max({confirmed, worked, heard, unplaced}); ++i) {
      if (i < worked) v.push_back(Worked(i));
      if (i < confirmed) v.push_back(Confirmed(i));
      if (i < unplaced) v.push_back(Unplaced(i));
      if (i < heard) v.push_back(Heard(i));
    }
    return v;
  }

  // Session, Google options and export object belong to the fixture, so what a test sets on them
  // counts here, and messages and summary lines carry over to the next run in the same test.
  ExportOutcome Run(const ExportOptions& options = {}) {
    return ExportGoogleFile(session, google, exp, options);
  }

  // Sorted because directory iteration has no fixed order. A space sorts before a dot, so "log
  // (2).kml" comes before "log.adi" in the expected lists.
  std::vector<std::string> RadioEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(radio))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  Lines MessageTexts() const {
    Lines t;
    for (const auto& m : tk.messages) t.push_back(m.text);
    return t;
  }

  // Lines of the KML member of the archive at `path`.
  static Lines KmlOf(const std::string& path) {
    // Takes the first member as the document, which is the order the packing test checks. An
    // archive without members yields no lines, so the caller's comparison fails instead of reading
    // past the end.
    const auto members = ReadZipMembers(ReadBytes(path));
    return members.empty() ? Lines{} : SplitCrLf(members.front().contents);
  }

  // Compares whole lines including the indentation, which separates a folder name (three spaces)
  // from a placemark name (four).
  static int Count(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  struct ProgressStep {
    std::string label;
    double value;
    bool visible;
  };

  // Declared first, so it is destroyed last, after the session and settings that use paths inside
  // it.
  TempDir dir;
  std::filesystem::path program, radio;
  HeadlessToolkit tk;
  IniFile ini;
  Session session;
  GoogleOptionsDialog google;
  GoogleExport exp;
  std::vector<ProgressStep> progressLog;
};

// The award of Google Map Options comes as one more folder after the three of the classes; none by default,
// and a program folder without the award tables says so and writes nothing.
TEST_F(ExportTest, TheAwardFolderComesOnlyWhenAnAwardIsChosen) {
  WriteLog(Mix(3, 2, 1, 0));
  ASSERT_EQ(Run(), ExportOutcome::Created);
  const Lines plain = KmlOf(Kmz());
  EXPECT_EQ(Count(plain, "   <name>CQ Zones</name>"), 0);

  SelectGoogleAward(google, "cq");
  // The program folder holds no award tables yet. The archive of the first run is not needed
  // again, as its lines are already in `plain`.
  EXPECT_EQ(Run(), ExportOutcome::Failed);
  ASSERT_FALSE(tk.messages.empty());
  // The last message is examined because the first run has already left its closing question in
  // the list.
  EXPECT_NE(tk.messages.back().text.find("The award folder cannot be written"), std::string::npos);

  for (const char* name : {"Countries.txt", "Entities.txt", "CqZones.txt", "ItuZones.txt",
                           "EntityRegions.txt", "StateRegions.txt"})
    std::filesystem::copy_file(tolvane::testing::SourceDir() / "data" / name, program / name);
  ASSERT_EQ(Run(), ExportOutcome::Created);
  const Lines award = KmlOf(Kmz());
  const auto folder = std::find(award.begin(), award.end(), "   <name>CQ Zones</name>");
  ASSERT_NE(folder, award.end());
  // The iterator stands on the name line, so the opening tag is one line before it. The comparison
  // with the plain document stops just ahead of that tag.
  EXPECT_EQ(*(folder - 1), "  <Folder>");
  // The last line closes the kml element and the one before it closes the document, so the award
  // folder lies inside the document.
  EXPECT_EQ(award[award.size() - 2], " </Document>");
  // Everything before the folder is the document without it.
  EXPECT_TRUE(std::equal(award.begin(), folder - 1, plain.begin()));
  EXPECT_EQ(Count(award, "    <name>14</name>"), 1);
}

TEST_F(ExportTest, PacksTheDocumentAndIconsNextToTheLogAndDeletesTheDocument) {
  WriteLog(Mix(3, 4, 1, 2));
  ScriptedPlotCanvas earlierPlot;
  // Plots a heard station before the export, for the check further down that the heard list ends
  // up empty.
  session.plot.AddQso(earlierPlot, QsoAt("EARLIER=", QsoClass::Heard));
  ASSERT_EQ(Run(), ExportOutcome::Created);

  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kmz"}));
  const auto members = ReadZipMembers(ReadBytes(Kmz()));
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].name, "log.kml");
  EXPECT_EQ(members[1].name, "Google_Confirmed.png");
  EXPECT_EQ(members[2].name, "Google_Worked.png");
  EXPECT_EQ(members[3].name, "Google_Heard.png");
  EXPECT_EQ(members[2].contents, ReadBytes((program / "Google_Worked.png").string()));

  bool clean = false;
  const Lines kml = SplitCrLf(members[0].contents, &clean);
  EXPECT_TRUE(clean);
  // 45 header lines, 4 for each folder (three to open, one to close), 2 closing lines and 15 for
  // each placemark: 45 + 12 + 2 + 120 = 179.
  ASSERT_EQ(kml.size(), 45u + 3 * 4 + 2 + (3 + 4 + 1) * 15);
  EXPECT_EQ(kml.back(), "</kml>");
  EXPECT_EQ(kml[kml.size() - 2], " </Document>");
  // The folders in class order, each holding its own class only.
  std::vector<std::pair<std::string, int>> folders;
  std::map<std::string, int> styles;
  for (const std::string& line : kml) {
    // rfind with position 0 tests for a prefix. Three spaces and then the tag match a folder's
    // name but not a placemark's, so a new entry starts with each folder, and the lines after it
    // count towards that entry.
    if (line.rfind("   <name>", 0) == 0) folders.emplace_back(line, 0);
    if (line == "   <Placemark>") ++folders.back().second;
    if (line.rfind("    <styleUrl>", 0) == 0) ++styles[folders.back().first + line];
  }
  EXPECT_EQ(folders, (std::vector<std::pair<std::string, int>>{{"   <name>W1XYZ Confirmed</name>", 3},
                                                               {"   <name>W1XYZ Worked</name>", 4},
                                                               {"   <name>W1XYZ Heard</name>", 1}}));
  // The keys join folder and style line, so three keys for three folders mean that each folder
  // uses a single style.
  EXPECT_EQ(styles.size(), 3u);
  EXPECT_EQ(Count(kml, "    <name>G0H</name>"), 1);

  EXPECT_EQ(
      session.stats.lstStats.Items(),
      (Lines{"Google File:", " ", " 10 QSOs Read", " --------------------", " 8 QSOs Plotted", "   4 Worked",
             "   3 Confirmed", "   1 Heard", " --------------------", " 2 Not Plotted"}));
  EXPECT_EQ(session.stats.lstHeard.Count(), 0);
  // The log is read once for each class, so ten records count as 30 here, while the summary
  // reports the 10 of one pass.
  EXPECT_EQ(exp.ExportRecordsRead, 30);

  ASSERT_EQ(tk.messages.size(), 1u);
  EXPECT_EQ(tk.messages[0].text, "Google Earth File: " + Kmz() +
                                     "\r\nHas been created. \r\n\r\nDo you wish to launch Google Earth ?");
  EXPECT_EQ(tk.messages[0].style, MessageStyle::YesNoDefaultNo);
  EXPECT_EQ(tk.messages[0].title, "Tolvane - Display Google Earth");
  EXPECT_TRUE(tk.openedDocuments.empty());
  EXPECT_EQ(session.running, LongWork::None);
  EXPECT_FALSE(session.progress.Visible());
  EXPECT_EQ(session.progress.Caption(), "Creating Google Map Plot File");
}

TEST_F(ExportTest, ProgressWindowWalksThroughItsLabelsAndBarValues) {
  WriteLog(Mix(5, 5, 5, 5));
  ASSERT_EQ(Run(), ExportOutcome::Created);
  Lines labels;
  std::map<std::string, std::pair<double, double>> range;  // label -> lowest, highest bar value
  for (const ProgressStep& s : progressLog) {
    // Runs of steps with the same label collapse into one entry, so a label that came back later
    // would appear twice and fail the comparison.
    if (labels.empty() || labels.back() != s.label) labels.push_back(s.label);
    // The first step of a label sets both ends of its range; later steps can only widen it.
    auto [it, fresh] = range.try_emplace(s.label, s.value, s.value);
    it->second.first = std::min(it->second.first, s.value);
    it->second.second = std::max(it->second.second, s.value);
  }
  EXPECT_EQ(labels,
            (Lines{"", "Creating Header Records", "Processing Confirmed QSOs", "Processing Worked QSOs",
                   "Processing Heard QSOs", "Packaging Google Data ... Please QRX", "Deleting Temp File"}));
  // The bar is divided into fixed shares: 0 to 5 for the header, 30 for each of the three passes
  // (5 to 35, 35 to 65, 65 to 95), then packing up to 99 and deleting up to 100.
  EXPECT_EQ(range["Creating Header Records"], std::make_pair(0.0, 5.0));
  EXPECT_EQ(range["Processing Confirmed QSOs"].first, 5.0);
  // Near the end of its share, which shows that the bar moves within the pass and does not just
  // jump when the next one starts.
  EXPECT_GT(range["Processing Confirmed QSOs"].second, 30.0);
  EXPECT_LE(range["Processing Confirmed QSOs"].second, 35.0);
  EXPECT_EQ(range["Processing Worked QSOs"].first, 35.0);
  EXPECT_LE(range["Processing Worked QSOs"].second, 65.0);
  EXPECT_EQ(range["Processing Heard QSOs"].first, 65.0);
  EXPECT_EQ(range["Packaging Google Data ... Please QRX"], std::make_pair(95.0, 99.0));
  EXPECT_EQ(range["Deleting Temp File"], std::make_pair(99.0, 100.0));
  for (const ProgressStep& s : progressLog)
    if (s.label.rfind("Processing", 0) == 0) {
      EXPECT_TRUE(s.visible) << s.label;
    }
  EXPECT_FALSE(session.progress.Visible());
}

TEST_F(ExportTest, SummaryCountsEachClassAndTheRecordsOfOnePass) {
  WriteLog(Mix(12, 30, 2, 3));
  ASSERT_EQ(Run(), ExportOutcome::Created);
  const Lines& s = session.stats.lstStats.Items();
  ASSERT_EQ(s.size(), 10u);
  // 12 + 30 + 2 + 3 = 47 records, not the 141 that three passes read in total. The 44 plotted are
  // the same sum without the 3 unplaced ones.
  EXPECT_EQ(s[2], " 47 QSOs Read");
  EXPECT_EQ(s[4], " 44 QSOs Plotted");
  EXPECT_EQ(s[5], "   30 Worked");
  EXPECT_EQ(s[6], "   12 Confirmed");
  EXPECT_EQ(s[7], "   2 Heard");
  EXPECT_EQ(s[9], " 3 Not Plotted");
}

TEST_F(ExportTest, YesOpensTheKmzFileAndNoOpensNothing) {
  WriteLog(Mix(1, 1, 0, 0));
  tk.answers.push_back(MessageAnswer::Yes);
  ASSERT_EQ(Run(), ExportOutcome::Created);
  EXPECT_EQ(tk.openedDocuments, Lines{Kmz()});

  tk.answers.push_back(MessageAnswer::No);
  ASSERT_EQ(Run(), ExportOutcome::Created);
  // Still the single entry of the first run, so answering No has added nothing.
  EXPECT_EQ(tk.openedDocuments, Lines{Kmz()});
  EXPECT_TRUE(std::filesystem::exists(Kmz()));

  // No program for KMZ files on this desktop: Yes says what to install, and the file stays.
  tk.documentsOpen = false;
  tk.messages.clear();
  tk.answers.push_back(MessageAnswer::Yes);
  ASSERT_EQ(Run(), ExportOutcome::Created);
  // The question comes first and the notice about the missing program second.
  ASSERT_EQ(tk.messages.size(), 2u);
  EXPECT_EQ(tk.messages[1].text, NoKmzProgramMessage(Kmz()));
  EXPECT_NE(tk.messages[1].text.find("sudo apt install marble"), std::string::npos);
  EXPECT_EQ(tk.messages[1].style, MessageStyle::OkExclamation);
  EXPECT_TRUE(std::filesystem::exists(Kmz()));
}

TEST_F(ExportTest, NothingToPlaceLeavesNoDocumentAndSaysSo) {
  struct Case {
    const char* what;
    std::vector<Qso> log;
    const char* message;
  } cases[] = {
      {"QSOs without coordinates",
       {Unplaced(1), Unplaced(2)},
       "There were no QSOs matching your filter selections."},
      {"a log without records",
       {},
       "Tolvane could not plot any of your QSOs.\r\nYour log file did not contain Latitude & Longitude "
       "coordinates."},
  };
  // The two cases differ in their message: records that were read but not placed blame the filter,
  // while a log without any record blames missing coordinates.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLog(c.log);
    // Again and again: no document piles up beside the log.
    for (int run = 0; run < 2; ++run) {
      tk.messages.clear();
      EXPECT_EQ(Run(), ExportOutcome::NoPlacemarks);
      EXPECT_EQ(MessageTexts(), Lines{std::string(c.message) + "\r\nNo Google Earth file was written."});
      EXPECT_EQ(tk.messages.at(0).style, MessageStyle::Ok);
      EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi"}));
      // No summary is shown for a run that placed nothing.
      EXPECT_TRUE(session.stats.lstStats.Items().empty());
      EXPECT_FALSE(session.progress.Visible());
    }
  }
}

// A document left beside the log (an aborted export's) never takes the place of a file the export did not
// write: it goes under a free name of its own, and the user is told where.
TEST_F(ExportTest, ALeftDocumentNeverReplacesAFileOfItsName) {
  WriteLog({Confirmed(0), Worked(0), Worked(1), Worked(2), Heard(0)});
  WriteBytes(Kml(), "the user's own document");
  WriteBytes((radio / "log (2).kml").string(), "another one");
  // Events come one per record here: five in the Confirmed pass over the whole log, then two in
  // the Worked pass. The request thus arrives after W0, the second record of that pass.
  tk.AtEventCall(5 + 2, [&] { session.AbortRequested = true; });
  EXPECT_EQ(Run(), ExportOutcome::Aborted);
  EXPECT_EQ(ReadBytes(Kml()), "the user's own document");
  EXPECT_EQ(ReadBytes((radio / "log (2).kml").string()), "another one");
  // "log.kml" and "log (2).kml" are taken, so the next free number is used.
  const std::string kept = (radio / "log (3).kml").string();
  // The aborted export still closes the folder it was writing, but not the document around it.
  EXPECT_EQ(SplitCrLf(ReadBytes(kept)).back(), "  </Folder>");
  EXPECT_EQ(MessageTexts(), (Lines{"The KML document was saved as \"" + kept + "\"\r\nbecause \"" + Kml() +
                                   "\" is another file."}));
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log (2).kml", "log (3).kml", "log.adi", "log.kml"}));

  // A finished export packs its document and leaves the file of that name alone.
  tk.messages.clear();
  WriteLog(Mix(1, 1, 1, 0));
  EXPECT_EQ(Run(), ExportOutcome::Created);
  EXPECT_EQ(ReadBytes(Kml()), "the user's own document");
  EXPECT_EQ(RadioEntries(),
            (std::vector<std::string>{"log (2).kml", "log (3).kml", "log.adi", "log.kml", "log.kmz"}));
}

TEST_F(ExportTest, AbortInTheWorkedPassKeepsThePartialDocumentOnly) {
  // Records: C0 W0 W1 W2 H0; the Worked pass is stopped after its second record.
  WriteLog({Confirmed(0), Worked(0), Worked(1), Worked(2), Heard(0)});
  // Captured inside the event, because the running state is back to None once Run returns.
  LongWork during = LongWork::None;
  tk.AtEventCall(5 + 2, [&] {
    during = session.running;
    session.AbortRequested = true;
  });
  EXPECT_EQ(Run(), ExportOutcome::Aborted);

  EXPECT_EQ(during, LongWork::Export);
  // The request is used up by the run it stopped, so it cannot reach the next piece of work.
  EXPECT_FALSE(session.AbortRequested);
  EXPECT_FALSE(exp.ExportAborted);
  EXPECT_TRUE(tk.messages.empty());
  EXPECT_TRUE(session.stats.lstStats.Items().empty());
  EXPECT_FALSE(session.progress.Visible());
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kml"}));
  const Lines kml = SplitCrLf(ReadBytes(Kml()));
  // The header, then two folders of 3 opening lines, one 15-line placemark and 1 closing line
  // each: 45 + 19 + 19 = 83. The two lines that end a complete document are absent.
  EXPECT_EQ(kml.size(), 45u + 3 + 15 + 1 + 3 + 15 + 1);
  EXPECT_EQ(kml.back(), "  </Folder>");
  EXPECT_EQ(Count(kml, "   <name>W1XYZ Worked</name>"), 1);
  EXPECT_EQ(Count(kml, "   <name>W1XYZ Heard</name>"), 0);
  EXPECT_EQ(Count(kml, "    <name>K0W</name>"), 1);
  // K1W is the third record of the log and the pass stopped after the second.
  EXPECT_EQ(Count(kml, "    <name>K1W</name>"), 0);
  EXPECT_EQ(Count(kml, "</kml>"), 0);
}

TEST_F(ExportTest, AnEarlierAbortRequestDoesNotStopTheExport) {
  WriteLog(Mix(1, 1, 1, 0));
  // A request left from before the start is dropped when the export begins; otherwise it would end
  // at its first event.
  session.AbortRequested = true;
  EXPECT_EQ(Run(), ExportOutcome::Created);
}

TEST_F(ExportTest, TheGoogleOptionSetFiltersTheRecords) {
  Qso on40 = Worked(7);
  on40.band = "40M";
  // K7W is the one record on 40M. The other two have coordinates but fail the band filter, and
  // such records count as not plotted.
  WriteLog({Worked(1), on40, Confirmed(2)});
  google.filter.chkBand.SetValue(9, 1);  // 40M
  ASSERT_EQ(Run(), ExportOutcome::Created);
  const Lines kml = KmlOf(Kmz());
  EXPECT_EQ(Count(kml, "   <Placemark>"), 1);
  EXPECT_EQ(Count(kml, "    <name>K7W</name>"), 1);
  EXPECT_EQ(session.stats.lstStats.Items()[9], " 2 Not Plotted");
}

TEST_F(ExportTest, MissingIconIsLeftOutSilently) {
  WriteLog(Mix(1, 1, 1, 0));
  std::filesystem::remove(program / "Google_Worked.png");
  ASSERT_EQ(Run(), ExportOutcome::Created);
  const auto members = ReadZipMembers(ReadBytes(Kmz()));
  // The document and the two remaining icons keep their order; the missing one leaves no empty
  // member behind.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].name, "Google_Confirmed.png");
  EXPECT_EQ(members[2].name, "Google_Heard.png");
  EXPECT_EQ(tk.messages.size(), 1u);  // the closing question only
}

TEST_F(ExportTest, TwoExportsInARowDifferOnlyInTheDocumentsDateAndTime) {
  WriteLog(Mix(2, 2, 2, 2));
  ASSERT_EQ(Run(), ExportOutcome::Created);
  std::string first = ReadBytes(Kmz());
  ASSERT_EQ(Run(), ExportOutcome::Created);
  std::string second = ReadBytes(Kmz());
  ASSERT_EQ(first.size(), second.size());
  // The ZIP end record is 22 bytes long when it has no comment, and its bytes 16 to 19 hold the
  // offset of the central directory, whose first entry is the KML member.
  const auto centralAt = exporttest::Le32(first, first.size() - 22 + 16);
  for (std::string* b : {&first, &second}) {
    // Blanks the two-byte time and two-byte date. Just the first member's stamps are blanked, so
    // those of the icons must already agree between the runs.
    b->replace(10, 4, 4, '\0');              // local header of the KML member
    b->replace(centralAt + 12, 4, 4, '\0');  // its central header
  }
  EXPECT_EQ(first, second);
}

// Each pass reads the log on several threads when it is big; the document is the one reader's, byte for byte.
TEST_F(ExportTest, PassesReadOnThreadsWriteTheDocumentOfOneReader) {
  std::vector<Qso> log = Mix(70, 90, 30, 25);
  // Moves 14 of the first 40 records to another band, so the threaded passes have to filter as
  // well as merge.
  for (int i = 0; i < 40; i += 3) log[static_cast<std::size_t>(i)].band = "40M";
  WriteLog(log);
  google.filter.chkBand.SetValue(7, 1);  // 20M alone
  const auto run = [&](const ReadingSplit& split) {
    ExportOptions options;
    options.reading = split;
    EXPECT_EQ(Run(options), ExportOutcome::Created);
    const auto members = ReadZipMembers(ReadBytes(Kmz()));
    return std::pair{members.empty() ? std::string() : members[0].contents, session.stats.lstStats.Items()};
  };
  const auto one = run({.threads = 1});
  // Guards the comparisons below: two empty documents would also be equal.
  ASSERT_GT(one.first.size(), 10000u);
  // Three threads with parts of 400 bytes, then six with parts of one byte, which is less than any
  // record, so the part limits are bound to fall inside records.
  for (const ReadingSplit split : {ReadingSplit{3, 400}, ReadingSplit{6, 1}}) {
    SCOPED_TRACE(split.partBytes);
    const auto threaded = run(split);
    // Compared with == so that a mismatch prints one short line instead of two whole documents.
    EXPECT_TRUE(threaded.first == one.first) << "the documents differ";
    EXPECT_EQ(threaded.second, one.second);
  }
}

TEST_F(ExportTest, AbortWhileThreadsReadTheWorkedPassKeepsItsFolderUpToThere) {
  WriteLog(Mix(300, 300, 10, 0));
  // Collects the placemark names of one folder. `in` is set anew at each folder name line, so
  // names from the folders around it are left out.
  const auto calls = [](const Lines& kml, const std::string& folder) {
    Lines names;
    bool in = false;
    for (const std::string& line : kml) {
      if (line.rfind("   <name>", 0) == 0) in = line == "   <name>W1XYZ " + folder + "</name>";
      if (in && line.rfind("    <name>", 0) == 0) names.push_back(line);
    }
    return names;
  };
  ExportOptions options;
  options.reading = {.threads = 1};
  ASSERT_EQ(Run(options), ExportOutcome::Created);
  const Lines whole = KmlOf(Kmz());
  // Removed so that the listing after the aborted run shows that run's files alone.
  std::filesystem::remove(Kmz());

  // Abort Function at the second event of the Worked pass: the first tick while its threads read.
  int workedEvents = 0;
  // The number of events before the Worked pass is not known beforehand, so a callback is set for
  // each of many call numbers. They share one counter, which advances only while the Worked label
  // shows, and its second count requests the abort.
  for (int call = 1; call < 5000; ++call)
    tk.AtEventCall(call, [&] {
      if (session.progress.LabelText() == "Processing Worked QSOs" && ++workedEvents == 2)
        session.AbortRequested = true;
    });
  options.reading = {4, 300};
  EXPECT_EQ(Run(options), ExportOutcome::Aborted);
  EXPECT_FALSE(session.AbortRequested);
  EXPECT_EQ(session.running, LongWork::None);
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kml"}));
  const Lines kml = SplitCrLf(ReadBytes(Kml()));
  EXPECT_EQ(kml.back(), "  </Folder>");
  EXPECT_EQ(Count(kml, "</kml>"), 0);
  EXPECT_EQ(calls(kml, "Confirmed"), calls(whole, "Confirmed"));
  const Lines worked = calls(kml, "Worked"), wholeWorked = calls(whole, "Worked");
  // The names kept must be a true beginning of the one-reader list: fewer of them, in the same
  // order and without gaps, even though threads may finish their parts out of order.
  EXPECT_LT(worked.size(), wholeWorked.size());
  EXPECT_TRUE(std::equal(worked.begin(), worked.end(), wholeWorked.begin()));
  EXPECT_TRUE(calls(kml, "Heard").empty());
}

TEST_F(ExportTest, KmzCanGoElsewhereWhileTheDocumentStaysBesideTheLog) {
  WriteLog(Mix(1, 1, 1, 0));
  const std::string out = (dir.Path() / "web" / "club.kmz").string();
  std::filesystem::create_directories(dir.Path() / "web");
  // The first export option is the archive's path. The target folder is created beforehand by the
  // test.
  ASSERT_EQ(Run({out}), ExportOutcome::Created);
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi"}));
  const auto members = ReadZipMembers(ReadBytes(out));
  ASSERT_EQ(members.size(), 4u);
  // The member is named after the log, not after the archive "club.kmz".
  EXPECT_EQ(members[0].name, "log.kml");
  EXPECT_EQ(tk.messages.back().text.rfind("Google Earth File: " + out + "\r\n", 0), 0u);
}

TEST_F(ExportTest, WithoutAUsableLogOneMessageAndNothingElse) {
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {{"no log chosen", ""}, {"log deleted", Log()}, {"a folder", radio.string()}};
  // No log is written in this test, so the second path names a file that does not exist.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk.messages.clear();
    // A line from earlier work. It must survive, because a run without a usable log stops before
    // it clears the summary or touches the progress window.
    session.stats.lstStats.AddItem("kept");
    session.AdifFileName = c.path;
    EXPECT_EQ(Run(), ExportOutcome::NoLog);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].style, MessageStyle::OkExclamation);
    EXPECT_TRUE(std::filesystem::is_empty(radio));
    EXPECT_TRUE(progressLog.empty());
    EXPECT_EQ(session.stats.lstStats.Count(), 1);
    session.stats.lstStats.Clear();
  }
}

// Every way the outputs can fail: one message naming the file, the progress window closed, no archive, and no
// file other than the failed one's earlier version changed.
class ExportFailureTest : public ExportTest {
 protected:
  // Expects a quoted path followed by a colon and the reason. Exactly one message and an empty
  // summary are required, so a test that has already run an export must clear both first.
  void ExpectOneFailure(const std::string& path) {
    ASSERT_EQ(tk.messages.size(), 1u) << (tk.messages.empty() ? "" : tk.messages.back().text);
    EXPECT_EQ(tk.messages[0].style, MessageStyle::OkExclamation);
    EXPECT_NE(tk.messages[0].text.find("\"" + path + "\": "), std::string::npos) << tk.messages[0].text;
    EXPECT_FALSE(session.progress.Visible());
    EXPECT_EQ(session.running, LongWork::None);
    EXPECT_TRUE(session.stats.lstStats.Items().empty());
  }
};

TEST_F(ExportFailureTest, ReadOnlyLogFolder) {
  if (PermissionsAreIgnored()) GTEST_SKIP() << "running as root: a read-only folder does not stop the writes";
  WriteLog(Mix(1, 1, 1, 0));
  ::chmod(radio.c_str(), 0555);
  EXPECT_EQ(Run(), ExportOutcome::Failed);
  ::chmod(radio.c_str(), 0755);
  // Permissions are restored before the checks, so the folder can be removed whatever they find.
  // The message names the document as the user knows it, log.kml.
  ExpectOneFailure(Kml());
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi"}));
}

TEST_F(ExportFailureTest, FolderInTheWayOfTheArchive) {
  WriteLog(Mix(1, 1, 1, 0));
  std::filesystem::create_directory(Kmz());
  EXPECT_EQ(Run(), ExportOutcome::Failed);
  ExpectOneFailure(Kmz());
  // The log and the blocking folder itself; the document was removed although packing failed.
  EXPECT_EQ(RadioEntries().size(), 2u);
  std::filesystem::remove(Kmz());

  // The document is packed from a name of its own: a folder named like it is in nobody's way.
  tk.messages.clear();
  std::filesystem::create_directory(Kml());
  EXPECT_EQ(Run(), ExportOutcome::Created);
  EXPECT_TRUE(std::filesystem::is_directory(Kml()));
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kml", "log.kmz"}));
}

TEST_F(ExportFailureTest, ReadOnlyKmzIsKept) {
  WriteLog(Mix(1, 1, 1, 0));
  WriteBytes(Kmz(), "an archive the user keeps");
  ::chmod(Kmz().c_str(), 0444);
  EXPECT_EQ(Run(), ExportOutcome::Failed);
  ExpectOneFailure(Kmz());
  // On POSIX, a file's own mode does not stop a rename from replacing it in a writable folder, so
  // the test asks for a refusal that names the reason and for unchanged contents.
  EXPECT_NE(tk.messages[0].text.find("read-only"), std::string::npos);
  EXPECT_EQ(ReadBytes(Kmz()), "an archive the user keeps");
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kmz"}));
}

TEST_F(ExportFailureTest, DiskFullWhileWritingTheDocumentKeepsTheEarlierOne) {
  WriteLog(Mix(40, 40, 20, 0));
  WriteBytes(Kml(), "an earlier document of that name");
  {
    // A hundred placemarks do not fit in 20000 bytes, so the write fails partway through. The
    // limit ends with the block, before the checks read and list the files.
    FileSizeLimit limit(20000);
    EXPECT_EQ(Run(), ExportOutcome::Failed);
  }
  ExpectOneFailure(Kml());
  EXPECT_EQ(ReadBytes(Kml()), "an earlier document of that name");
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kml"}));
}

TEST_F(ExportFailureTest, DiskFullWhileWritingTheArchiveKeepsTheEarlierOne) {
  // Icons that do not compress make the archive larger than the document.
  for (const char* icon : kExportIconNames) WriteIcon((program / icon).string(), 160, true);
  WriteLog(Mix(2, 2, 2, 0));
  WriteBytes(Kmz(), "previous archive");
  {
    // Each icon holds 160 * 160 * 4 = 102400 bytes of random pixels. One alone stays under the
    // limit, but the three together exceed it, so the document is finished and the archive is what
    // fails.
    FileSizeLimit limit(150000);
    EXPECT_EQ(Run(), ExportOutcome::Failed);
  }
  ExpectOneFailure(Kmz());
  EXPECT_EQ(ReadBytes(Kmz()), "previous archive");
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi", "log.kmz"}));
}

TEST_F(ExportFailureTest, OutputsNeverReplaceTheLog) {
  // A log named like the document: the document has a name of its own, so the log stays as it is.
  const std::string kmlLog = (radio / "contest.kml").string();
  WriteLog(Mix(1, 1, 1, 0), kmlLog);
  const std::string before = ReadBytes(kmlLog);
  session.AdifFileName = kmlLog;
  EXPECT_EQ(Run(), ExportOutcome::Created);
  EXPECT_EQ(ReadBytes(kmlLog), before);
  // Cleared away so that the final listing shows whether the second run left anything.
  std::filesystem::remove(radio / "contest.kmz");

  // The successful run left a closing question and a summary, and ExpectOneFailure wants neither.
  tk.messages.clear();
  session.stats.lstStats.Clear();
  session.AdifFileName = Log();
  WriteLog(Mix(1, 1, 1, 0));
  // The archive is directed at the log itself, which has to be refused.
  EXPECT_EQ(Run({Log()}), ExportOutcome::Failed);
  ExpectOneFailure(Log());
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"contest.kml", "log.adi"}));
}

TEST_F(ExportFailureTest, MissingFieldListEndsTheProgramWithoutLeftovers) {
  WriteLog(Mix(1, 1, 1, 0));
  std::filesystem::remove(program / kFieldListFileName);
  // The exception passes out through Run, so closing the progress window, resetting the running
  // state and removing the document must also happen on that path.
  EXPECT_THROW(Run(), ProgramEndRequested);
  EXPECT_EQ(MessageTexts(), Lines{FieldListNotFoundMessage()});
  EXPECT_FALSE(session.progress.Visible());
  EXPECT_EQ(session.running, LongWork::None);
  EXPECT_EQ(RadioEntries(), (std::vector<std::string>{"log.adi"}));
}

// The archive as the programs that read KMZ files see it.
class ExportClientTest : public ExportTest {
 protected:
  // The base setup comes first, since it supplies the icons, the field list and the log path. A
  // fatal failure here keeps the test body from running on a missing archive.
  void SetUp() override {
    ExportTest::SetUp();
    WriteLog(Mix(3, 5, 2, 1));
    ASSERT_EQ(Run(), ExportOutcome::Created);
  }
};

TEST_F(ExportClientTest, UnzipTestsTheArchive) {
  if (!ToolAvailable("unzip")) GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
  std::string output;
  EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(Kmz()), output), 0) << output;
  EXPECT_NE(output.find("No errors detected in compressed data"), std::string::npos) << output;
}

TEST_F(ExportClientTest, PythonZipfileChecksEveryCrc) {
  if (!ToolAvailable("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "print('bad' if bad else 'ok', *[i.filename for i in z.infolist()])\n";
  const std::string file = (dir.Path() / "check.py").string();
  WriteBytes(file, script);
  std::string output;
  ASSERT_EQ(RunCommand("python3 " + ShellQuote(file) + " " + ShellQuote(Kmz()), output), 0) << output;
  // testzip returns the name of the first member whose CRC is wrong, or None. The names after "ok"
  // also fix the order of the members.
  EXPECT_EQ(output, "ok log.kml Google_Confirmed.png Google_Worked.png Google_Heard.png\n");
}

TEST_F(ExportClientTest, GdalReadsThreeFoldersWithTheirPlacemarks) {
  if (!ToolAvailable("ogrinfo")) GTEST_SKIP() << "ogrinfo is not installed (Debian package gdal-bin)";
  std::string output;
  ASSERT_EQ(RunCommand("ogrinfo -ro -al -so " + ShellQuote(Kmz()), output), 0) << output;
  std::vector<std::pair<std::string, int>> layers;
  std::smatch m;
  const std::regex layerName("Layer name: (.*)"), featureCount("Feature Count: ([0-9]+)");
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // ogrinfo reports a KML folder as a layer and prints its name before its feature count. The -1
    // stays if no count follows, so a layer without one fails the comparison.
    if (std::regex_search(line, m, layerName)) layers.emplace_back(m[1], -1);
    if (std::regex_search(line, m, featureCount) && !layers.empty()) layers.back().second = std::stoi(m[1]);
  }
  EXPECT_EQ(layers, (std::vector<std::pair<std::string, int>>{
                        {"W1XYZ Confirmed", 3}, {"W1XYZ Worked", 5}, {"W1XYZ Heard", 2}}))
      << output;
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A LoTW download: calls, DXCC numbers and one 6-character square, no Logger32 fields.
class ExportPositionsTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // Without the variable the paths are relative to the current directory, so the test then has
    // to be started from the source root.
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    const std::filesystem::path root = source ? source : ".";
    std::filesystem::copy_file(root / "data/Countries.txt", program / "Countries.txt");
    WriteBytes(Log(), ReadBytes((root / "shell/tests/logs/lotw.adi").string()));
  }
  // Returns the name line and the eleven after it, so index 1 is the description and index 11 the
  // coordinates. An unknown call gives no lines, which is why callers check for that before
  // indexing.
  Lines Placemark(const Lines& kml, const std::string& call) {
    const auto at = std::find(kml.begin(), kml.end(), "    <name>" + call + "</name>");
    if (at == kml.end()) return {};
    return Lines(at, std::min(at + 12, kml.end()));
  }
};

TEST_F(ExportPositionsTest, TheLogger32FieldsAlonePlaceNothingWithoutThem) {
  SelectPositionFields(session.positionsFrom, PositionFields::Logger32);
  EXPECT_EQ(Run(), ExportOutcome::NoPlacemarks);
  EXPECT_EQ(
      MessageTexts(),
      Lines{"There were no QSOs matching your filter selections.\r\nNo Google Earth file was written."});
}

TEST_F(ExportPositionsTest, TheWiderOptionsPlaceAndSayWhereFrom) {
  SelectPositionFields(session.positionsFrom,
                       PositionFields::StandardAndCountry);  // Standard fields and country
  ASSERT_EQ(Run(), ExportOutcome::Created);
  const Lines kml = KmlOf(Kmz());
  const Lines grid = Placemark(kml, "DL1ABC");
  ASSERT_FALSE(grid.empty());
  EXPECT_NE(grid[1].find("lookup for DL1ABC</a><br>Position from grid square JO62qm]]>"), std::string::npos)
      << grid[1];
  // The centre of JO62qm: longitude 12 + 16 * 5' + 2.5' = 13.375, latitude 52 + 12 * 2.5' + 1.25'
  // = 52.52083.
  EXPECT_EQ(grid[11], "     <coordinates>13.375,52.52083</coordinates>");
  const Lines country = Placemark(kml, "KH6/W1AW");
  ASSERT_FALSE(country.empty());
  EXPECT_NE(country[1].find("<br>Position from the centre of the country (approximate)]]>"),
            std::string::npos);
  EXPECT_EQ(country[11], "     <coordinates>-157.48,21.12</coordinates>");
  // One placed by its grid square and five by the centre of their country, as the run with the
  // standard fields alone confirms.
  EXPECT_EQ(Count(kml, "   <Placemark>"), 6);

  // Without the country only the square places a QSO.
  SelectPositionFields(session.positionsFrom, PositionFields::Standard);
  ASSERT_EQ(Run(), ExportOutcome::Created);
  EXPECT_EQ(Count(KmlOf(Kmz()), "   <Placemark>"), 1);
}

}  // namespace
}  // namespace tolvane
