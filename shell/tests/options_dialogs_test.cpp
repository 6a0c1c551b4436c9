/*
 * Checks what the options dialogs leave in the settings file, in the session and in the filter
 * summary when they are applied, discarded or loaded from bad values. Most tests share one path:
 * the fixture loads the settings of a new program folder and shows the azimuthal map, the test
 * ticks boxes in a dialog held by the session, and Apply or Discard carries the result on. Apply
 * reaches the summary through a session hook, so the file and the summary text can be compared
 * after one call. A discard needs a snapshot taken after loading and before the first change.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/headless/HeadlessToolkit.h"
#include "shell/OptionsDialogs.h"
#include "shell/Settings.h"
#include "stats/MapStats.h"
#include "testsupport/SessionFolder.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A program folder after the first run's LoadSettings, on the azimuthal map, with a statistics window's
// filter summary following the dialogs' Apply.
struct Fixture : testing::SessionFolder<> {
  Fixture() {
    LoadSettings(session);
    ShowProjection(session, AzimuthalMap());
    // The hook holds the address of this fixture, so a fixture must stay where it was built. It is
    // set after the settings are loaded, and the summary stays with the fixture rather than the
    // session.
    session.hooks.showAppliedFilters = [this](const char* section, const FilterOptionSet& boxes) {
      WriteFilterSummary(summary, session.settings, section, boxes);
    };
  }
  StatsFilterSummary summary;
};

// The last line gets its line break too, so an expected text matches only a summary that ends in
// one.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Tests name a band by its caption because the box number is also the number in its key: 20M is
// box 7 and is stored as Band7. A caption that is not in the list gives the list's size, one past
// the last box.
int BandIndex(const char* caption) {
  const auto& c = BandCaptions();
  return static_cast<int>(std::find(c.begin(), c.end(), caption) - c.begin());
}

TEST(FilterExplanation, SentencesAreSeparatedByTheirRunsOfBlanks) {
  const std::string& text = FilterExplanationText();
  std::vector<std::string> sentences;
  std::vector<size_t> runs;
  // Two blanks are the least that separate, so the single blanks between words stay inside their
  // sentence.
  const std::regex run(" {2,}");
  size_t from = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), run); it != std::sregex_iterator(); ++it) {
    sentences.push_back(text.substr(from, static_cast<size_t>(it->position()) - from));
    runs.push_back(static_cast<size_t>(it->length()));
    // The next sentence starts where this run ends. The text behind the last run has no match to
    // close it and is added after the loop, which makes six sentences for five runs.
    from = static_cast<size_t>(it->position() + it->length());
  }
  sentences.push_back(text.substr(from));
  EXPECT_EQ(runs, (std::vector<size_t>{2, 60, 23, 11, 39}));
  EXPECT_EQ(sentences,
            (std::vector<std::string>{
                "Filters:",
                "For a QSO to be plotted it must match one selection from each criteria that is not "
                "turned OFF.",
                "Examples:",
                "If you want to plot all QSOs then turn OFF all three criteria.",
                "If you want to show plots for all contacts made on 10M and 12M, Phone - then select "
                "10M, 12M, Phone and turn OFF the IOTA criteria.",
                "To show all IOTA contacts, then select all of the IOTA options and set Band and Mode "
                "to OFF.",
            }));
}

TEST(MapOptionsApply, SavesTheDialogAndWritesTheFilterSummary) {
  Fixture f;
  MapOptionsDialog& d = f.session.gcOptions;
  LoadMapOptionsDialog(f.session, d);
  d.filter.chkBand.SetValue(BandIndex("10M"), 1);
  d.filter.chkBand.SetValue(BandIndex("12M"), 1);
  d.filter.chkMode.SetValue(1, 1);  // Phone
  // The list counts from 0 and the line width from 1: entry 2 is written as Line=3 and gives a
  // plot line width of 3.
  d.line.Select(2);
  d.chkCall.SetValue(1);
  ApplyMapOptionsDialog(f.session, d);

  EXPECT_EQ(f.summary.txtBand.Text(), Lines({"BAND", "--------", "10M", "12M"}));
  EXPECT_EQ(f.summary.txtMode.Text(), Lines({"MODE", "--------", "Phone"}));
  EXPECT_EQ(f.summary.txtIOTA.Text(), Lines({"IOTA", "--------", "OFF"}));
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band3"), "1");
  // Box 0 is the OFF box. The test never unticks it, so the 0 expected here shows that ticking a
  // band takes OFF away; IOTA, where nothing was ticked, still reads OFF in the summary.
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band0"), "0");
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Line"), "3");
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Call"), "1");
  EXPECT_EQ(f.session.ReadIniString("MCMapOptions", "Band3"), "0") << "the Miller options are not touched";
  EXPECT_EQ(f.session.stats.PlotLineWidth, 3);
}

// The band keys of old files keep their boxes; a later band's key appears once it was ticked and stays,
// unticked, as 0; a file whose user never ticks a new band keeps exactly the classic keys.
TEST(MapOptionsApply, NewBandsGetKeysOfTheirOwnOnlyOnceTicked) {
  Fixture f;
  MapOptionsDialog& d = f.session.gcOptions;
  LoadMapOptionsDialog(f.session, d);
  ApplyMapOptionsDialog(f.session, d);
  // The search covers the whole file, so the key may not turn up in the section of another dialog
  // either.
  EXPECT_EQ(f.Ini().find("Band13"), std::string::npos);

  const int k70cm = BandIndex("70CM"), k20m = BandIndex("20M");
  ASSERT_GE(k70cm, kClassicBandBoxes);
  ASSERT_EQ(k20m, 7);
  d.filter.chkBand.SetValue(k70cm, 1);
  d.filter.chkBand.SetValue(k20m, 1);
  ApplyMapOptionsDialog(f.session, d);
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band" + std::to_string(k70cm)), "1");
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band7"), "1");
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band13"), "") << "an unticked new band is not written";
  // In the dialog's order, the classic bands where they always were.
  EXPECT_EQ(f.summary.txtBand.Text(), Lines({"BAND", "--------", "70CM", "20M"}));

  // Once the key exists, unticking has to write 0; if the key were passed over like that of a band
  // never ticked, the old 1 would bring the tick back at the next load.
  d.filter.chkBand.SetValue(k70cm, 0);
  ApplyMapOptionsDialog(f.session, d);
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band" + std::to_string(k70cm)), "0");

  // Read back in a new session: the ticks of both kinds of key.
  d.filter.chkBand.SetValue(k70cm, 1);
  ApplyMapOptionsDialog(f.session, d);
  // This dialog has seen none of the ticks made above, so whatever it shows came through the keys
  // of the section.
  MapOptionsDialog fresh("title");
  ReadMapOptionsDialog(f.session.settings, "GCMapOptions", fresh);
  EXPECT_TRUE(fresh.filter.chkBand.IsSet(k70cm));
  EXPECT_TRUE(fresh.filter.chkBand.IsSet(k20m));
  EXPECT_FALSE(fresh.filter.chkBand.IsSet(0));
}

// The date choice is kept in the map's own section, and only once one was made: a file that never had one
// keeps no date keys.
TEST(MapOptionsApply, TheDateChoiceIsKeptOnlyOnceMade) {
  Fixture f;
  MapOptionsDialog& d = f.session.gcOptions;
  LoadMapOptionsDialog(f.session, d);
  ApplyMapOptionsDialog(f.session, d);
  // The text is looked for in the whole file, so no key or value containing it may be there before
  // a choice is made.
  EXPECT_EQ(f.Ini().find("Date"), std::string::npos) << f.Ini();

  d.dates = {"ThisWeek", "", "", "22-02"};
  ApplyMapOptionsDialog(f.session, d);
  MapOptionsDialog fresh("title");
  ReadMapOptionsDialog(f.session.settings, "GCMapOptions", fresh);
  EXPECT_EQ(fresh.dates, d.dates);
  EXPECT_EQ(f.session.ReadIniString("MCMapOptions", "DatePreset"), "");

  d.dates = {};
  ApplyMapOptionsDialog(f.session, d);
  // The same dialog is filled again while it still holds the earlier choice, so reading must empty
  // the dates and not merely leave them alone when the file offers none.
  ReadMapOptionsDialog(f.session.settings, "GCMapOptions", fresh);
  EXPECT_TRUE(fresh.dates.Empty()) << "all dates again";
}

// Apply plots again at once when a log is plotted on the dialog's own map, and never in the middle of other
// long work.
TEST(MapOptionsApply, PlotsAgainWhenALogIsPlottedOnItsMap) {
  Fixture f;
  int replots = 0;
  // The counter takes the place of loading a log, so a replot is counted without any log file
  // being there.
  f.session.hooks.loadAdif = [&replots] { ++replots; };
  ApplyMapOptionsDialog(f.session, f.session.gcOptions);
  EXPECT_EQ(replots, 0) << "no log plotted yet";
  f.session.LogPlotted = true;
  ApplyMapOptionsDialog(f.session, f.session.gcOptions);
  EXPECT_EQ(replots, 1);
  // The log is still marked as plotted here, so only the dialog handed over differs from the Apply
  // that did plot.
  ApplyMapOptionsDialog(f.session, f.session.mcOptions);
  EXPECT_EQ(replots, 1) << "the Miller options while the azimuthal map is shown";
  f.session.running = LongWork::PlotPass;
  ApplyMapOptionsDialog(f.session, f.session.gcOptions);
  EXPECT_EQ(replots, 1) << "an Apply clicked during a pass";
}

TEST(MapOptionsApply, TheMillerDialogWritesItsOwnSection) {
  Fixture f;
  ShowProjection(f.session, MillerMap());
  MapOptionsDialog& d = f.session.mcOptions;
  LoadMapOptionsDialog(f.session, d);
  d.filter.chkMode.SetValue(1, 1);
  d.filter.chkMode.SetValue(3, 1);
  // Phone is ticked in the Miller dialog only. Had Apply written to the wrong section, this same
  // key of the azimuthal map would change from the value remembered here.
  const std::string gcBefore = f.session.ReadIniString("GCMapOptions", "Mode1");
  ApplyMapOptionsDialog(f.session, d);
  EXPECT_EQ(f.summary.txtMode.Text(), Lines({"MODE", "--------", "Phone", "Digital"}));
  EXPECT_EQ(f.session.ReadIniString("MCMapOptions", "Mode3"), "1");
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Mode1"), gcBefore);
}

TEST(MapOptionsDiscard, ClosingWithoutApplyLeavesFileAndNextPlotUnchanged) {
  Fixture f;
  MapOptionsDialog& d = f.session.gcOptions;
  LoadMapOptionsDialog(f.session, d);
  // The file is remembered after loading, so that only what the discard writes could make a
  // difference.
  const std::string before = f.Ini();
  const MapOptionsSnapshot opened = TakeMapOptionsSnapshot(d);
  ASSERT_EQ(d.marker.Selected(), 2);  // Marker=Large of the first run

  d.filter.chkBand.SetValue(BandIndex("20M"), 1);
  d.filter.chkIOTA.SetValue(4, 1);
  d.marker.Select(0);
  d.line.Select(1);
  d.chkCountry.SetValue(1);
  // The snapshot has to bring back the filter boxes, the marker and line choices and the single
  // check boxes alike; ticking 20M had also cleared OFF, so box 0 must come back ticked.
  DiscardMapOptionsDialog(f.session, d, opened);

  EXPECT_EQ(f.Ini(), before);
  EXPECT_TRUE(d.filter.chkBand.IsSet(0));
  EXPECT_FALSE(d.filter.chkBand.IsSet(BandIndex("20M")));
  EXPECT_TRUE(d.filter.chkIOTA.IsSet(0));
  EXPECT_FALSE(d.filter.chkIOTA.IsSet(4));
  EXPECT_EQ(d.marker.Selected(), 2);
  EXPECT_EQ(d.line.Selected(), 0);
  EXPECT_FALSE(d.chkCountry.IsSet());
}

TEST(MapOptionsDiscard, AValueTheLoaderRefusesLeavesTheOpeningState) {
  Fixture f;
  // The value differs from the accepted Large only in its first letter, so the names are matched
  // by case. The loader leaves a selection as it stands when it refuses a value; reading the file
  // again could therefore not undo the changes below, and the snapshot must.
  f.session.WriteIniString("GCMapOptions", "Marker", "large");
  f.session.WriteIniString("GCMapOptions", "Line", "7");
  MapOptionsDialog& d = f.session.gcOptions;
  LoadMapOptionsDialog(f.session, d);
  ASSERT_EQ(d.marker.Selected(), 0) << "the initial Small Marker stays";
  ASSERT_EQ(d.line.Selected(), 0) << "the initial Thin Line stays";
  const MapOptionsSnapshot opened = TakeMapOptionsSnapshot(d);
  d.marker.Select(1);
  d.line.Select(2);
  DiscardMapOptionsDialog(f.session, d, opened);
  EXPECT_EQ(d.marker.Selected(), 0);
  EXPECT_EQ(d.line.Selected(), 0);
}

TEST(GoogleOptions, MarkerIsWrittenAtOnceAndApplyWritesOnlyFiltersAndCall) {
  Fixture f;
  const std::string before = f.Ini();
  GoogleOptionsDialog g;
  GoogleMarkerClicked(g, f.session.settings, 0);
  EXPECT_EQ(g.marker.Selected(), 0);
  std::string expected = before;
  // The Call=1 behind it picks out the right one of the Marker lines in the file. The 12
  // characters replaced are just "Marker=Large", so the line break and the Call line stay, and the
  // comparison allows no other change in the file.
  expected.replace(expected.find("Marker=Large\r\nCall=1"), 12, "Marker=Small");
  EXPECT_EQ(f.Ini(), expected) << "Small Marker is stored without Apply";

  g.filter.chkBand.SetValue(BandIndex("6M"), 1);
  g.filter.chkIOTA.SetValue(7, 1);
  g.chkCall.SetValue(0);
  ApplyGoogleOptionsDialog(g, f.session.positionsFrom, f.session.settings);
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "Band0"), "0");
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "Band2"), "1");
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "IOTA7"), "1");
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "Call"), "0");
  EXPECT_EQ(f.session.ReadIniString("GoogleMapOptions", "Marker"), "Small");
  // 6M is box 2 in both sections, so a write to the wrong one would show here.
  EXPECT_EQ(f.session.ReadIniString("GCMapOptions", "Band2"), "0");
}

// Nonsense in the settings of these windows reads as the missing value, crashes nothing and rewrites nothing.
TEST(BadSettings, NonsenseValuesReadAsMissingAndTheFileStaysAsItWas) {
  Fixture seed;
  LoadSettings(
      seed.session);  // a second start completes what the first run's file lacks ([MCMapOptions] ShowMe)
  std::string text = seed.Ini();
  // Replaces one whole line: k is the line break before the key, k + 2 the key's first character
  // and e the break at the line's end. For "Line=1" that is e - k - 2 = 6 characters. The break in
  // front keeps a key from matching the tail of a longer one. The key must already be in its
  // section.
  const auto set = [&](const std::string& section, const std::string& key, const std::string& value) {
    const size_t s = text.find("[" + section + "]");
    ASSERT_NE(s, std::string::npos);
    const size_t k = text.find("\r\n" + key + "=", s);
    ASSERT_NE(k, std::string::npos) << key;
    const size_t e = text.find("\r\n", k + 2);
    text.replace(k + 2, e - k - 2, key + "=" + value);
  };
  set("GCMapOptions", "ConfirmedColor", "abc");
  set("GCMapOptions", "WorkedColor", "-5");
  set("GCMapOptions", "HeardColor", "99999999999");
  set("GCMapOptions", "Line", "7");
  set("GCMapOptions", "Marker", "large");
  set("GCMapOptions", "Band3", "x");
  set("GoogleMapOptions", "Marker", "large");
  set("GoogleMapOptions", "Band3", "x");

  TempDir dir;
  WriteFileBytes(dir.File("Tolvane.ini"), text);
  HeadlessToolkit toolkit;
  IniFile ini(dir.File("Tolvane.ini"));
  Session session(toolkit, ini, dir.Path());
  GoogleOptionsDialog google;
  LoadSettings(session, google);
  ShowProjection(session, AzimuthalMap());
  LoadMapOptionsDialog(session, session.gcOptions);
  StatsFilterSummary summary;
  LoadStatsWindow(session, summary);

  const StatsWindowState& w = session.stats;
  // The three colours were given a word, a negative number and a number too big for 32 bits; each
  // must end as the colour used when the key is missing.
  EXPECT_EQ(w.cmdConfirmed.BackColour(), 4259584u);
  EXPECT_EQ(w.cmdWorked.BackColour(), 255u);
  EXPECT_EQ(w.cmdHeard.BackColour(), 16711680u);
  EXPECT_EQ(session.gcOptions.line.Selected(), 0);
  EXPECT_EQ(w.PlotLineWidth, 1);
  // The same bad marker value gives 0 here and 2 in the Google dialog, because each dialog keeps
  // the selection it was built with.
  EXPECT_EQ(session.gcOptions.marker.Selected(), 0);
  EXPECT_FALSE(session.gcOptions.filter.chkBand.IsSet(3));
  EXPECT_TRUE(session.gcOptions.filter.chkBand.IsSet(0));
  EXPECT_EQ(summary.txtBand.Text(), Lines({"BAND", "--------", "OFF"}));
  EXPECT_EQ(google.marker.Selected(), 2) << "Large Marker, the dialog's initial state";
  EXPECT_FALSE(google.filter.chkBand.IsSet(3));
  EXPECT_TRUE(toolkit.messages.empty());
  // Loading writes keys that are missing, so this comparison holds only because the seed's second
  // start had already added them.
  EXPECT_EQ(ReadFileBytes(dir.File("Tolvane.ini")), text);
}

}  // namespace
}  // namespace tolvane
