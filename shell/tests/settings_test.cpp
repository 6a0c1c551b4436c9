/*
 * Checks how settings get from the INI text into a session and its dialogs, and back. Each test
 * gets its own fixture folder, writes or generates Tolvane.ini there, runs LoadSettings, then
 * compares option state and stored text. Many checks compare the whole file byte for byte, so key
 * order, CRLF line ends and the absence of extra writes all count. The dialog tests load settings
 * first, because HomeStationDialog fills its fields from them and Apply writes back to the same
 * file.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/HomeStationDialog.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "testsupport/SessionFolder.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

using Fixture = testing::SessionFolder<>;

// Ends every line with CRLF, the last one included, so that pieces can be concatenated into one
// expected file without separators.
std::string Join(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The 25 filter lines that all three map sections share: 13 bands, 4 modes and 8 IOTA entries.
// Entry 0 of each group is the one set by default.
std::string FilterDefaults() {
  std::string s;
  for (int i = 0; i <= 12; ++i) s += "Band" + std::to_string(i) + (i == 0 ? "=1" : "=0") + "\r\n";
  for (int i = 0; i <= 3; ++i) s += "Mode" + std::to_string(i) + (i == 0 ? "=1" : "=0") + "\r\n";
  for (int i = 0; i <= 7; ++i) s += "IOTA" + std::to_string(i) + (i == 0 ? "=1" : "=0") + "\r\n";
  return s;
}

std::string Colours() {
  return Join({"WorkedColor=255", "ConfirmedColor=4259584", "HeardColor=16711680", "QTHColor=65535",
               "OutlineColor=0", "MeridianColor=8421504", "LineColor=255"});
}

// Equality covers the whole file, so a key added, dropped or moved in LoadSettings must be matched
// here.
TEST(LoadSettings, FirstRunWritesEveryDefaultInOrder) {
  Fixture f;
  LoadSettings(f.session);
  const std::string expected =
      Join({"[Globals]", "MyCall=", "Latitude=0", "Longitude=0", "GCHeight=8000", "MlWidth=7000", "[Log]",
            "ADIFile=", "[GoogleMapOptions]"}) +
      FilterDefaults() + Join({"Marker=Large", "Call=1", "[GCMapOptions]"}) + FilterDefaults() +
      Join({"ShowComp=True", "15Deg=True", "45Deg=False", "ShowMe=True", "Marker=Large"}) + Colours() +
      Join({"Line=1", "[MCMapOptions]"}) + FilterDefaults() + Join({"Marker=Large"}) + Colours() +
      Join({"Line=1"});
  EXPECT_EQ(ReadFileBytes(f.dir.File("Tolvane.ini")), expected);
}

TEST(LoadSettings, LaterRunCompletesMissingKeysAndLoadsTheGoogleDialog) {
  Fixture f;
  LoadSettings(f.session);
  // Band0 deleted: the whole band group of that section gets its defaults again; Mode stays as stored.
  std::string text = ReadFileBytes(f.dir.File("Tolvane.ini"));
  // ASSERT_NE needs a function returning void and leaves only this lambda when it fails; the test
  // body goes on, with the failure recorded.
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  // The section name is part of the pattern because the same Band lines occur in three sections
  // and find stops at the first.
  replace("[GCMapOptions]\r\nBand0=1\r\nBand1=0\r\nBand2=0\r\nBand3=0",
          "[GCMapOptions]\r\nBand1=0\r\nBand2=0\r\nBand3=1");
  // This group is complete, with Band0 off and Band3 on, so it must survive, unlike the one above
  // that lacks Band0.
  replace("[GoogleMapOptions]\r\nBand0=1\r\nBand1=0\r\nBand2=0\r\nBand3=0",
          "[GoogleMapOptions]\r\nBand0=0\r\nBand1=0\r\nBand2=0\r\nBand3=1");
  // Marker followed by Call occurs only in the Google section, so no section name is needed here.
  replace("Marker=Large\r\nCall=1", "Marker=Small\r\nCall=");
  replace("MlWidth=7000", "MlWidth=");
  WriteFileBytes(f.dir.File("Tolvane.ini"), text);

  // A second session starts with nothing loaded, so what it holds afterwards comes from the edited
  // file and not from the first run.
  Fixture g;
  WriteFileBytes(g.dir.File("Tolvane.ini"), text);
  GoogleOptionsDialog google;
  LoadSettings(g.session, google);
  EXPECT_EQ(g.session.ReadIniString("GCMapOptions", "Band0"), "1");
  EXPECT_EQ(g.session.ReadIniString("GCMapOptions", "Band3"), "0")
      << "a missing group key restores the whole group";
  EXPECT_EQ(g.session.ReadIniString("Globals", "MlWidth"), "7000") << "an empty value is rewritten";
  EXPECT_EQ(g.session.ReadIniString("GoogleMapOptions", "Call"), "1");
  // The Google dialog follows the file: Band3 ticked, so OFF is unticked by the group rule.
  EXPECT_TRUE(google.filter.chkBand.IsSet(3));
  EXPECT_FALSE(google.filter.chkBand.IsSet(0));
  EXPECT_EQ(google.marker.Selected(), 0);
  EXPECT_TRUE(google.chkCall.IsSet());
}

TEST(LoadSettings, NonsenseValuesReadAsMissingAndChangeNothingElse) {
  Fixture f;
  LoadSettings(f.session);
  LoadSettings(f.session);  // the second run completes MCMapOptions' ShowMe, which the first does not write
  std::string text = ReadFileBytes(f.dir.File("Tolvane.ini"));
  const auto put = [&](const std::string& from, const std::string& to) {
    // If the pattern is absent, find gives npos and replace throws std::out_of_range, so the test
    // fails rather than passing on unedited text.
    text.replace(text.find(from), from.size(), to);
  };
  // The key is present but is neither 0 nor 1. Unlike a deleted key, it must not reset the group
  // in the file; it merely leaves Band3 unticked.
  put("[GoogleMapOptions]\r\nBand0=1\r\nBand1=0\r\nBand2=0\r\nBand3=0",
      "[GoogleMapOptions]\r\nBand0=1\r\nBand1=0\r\nBand2=0\r\nBand3=x");
  put("Marker=Large\r\nCall=1", "Marker=large\r\nCall=1");
  WriteFileBytes(f.dir.File("Tolvane.ini"), text);
  Fixture g;
  WriteFileBytes(g.dir.File("Tolvane.ini"), text);
  GoogleOptionsDialog google;
  LoadSettings(g.session, google);
  EXPECT_FALSE(google.filter.chkBand.IsSet(3));
  EXPECT_TRUE(google.filter.chkBand.IsSet(0));
  EXPECT_EQ(google.marker.Selected(), 2) << "'large' leaves the marker option as it was";
  EXPECT_EQ(ReadFileBytes(g.dir.File("Tolvane.ini")), text) << "a complete file is not rewritten";
}

// Positions from: the standard fields unless the file says otherwise. The old keys of each map and of the
// export are taken over once into [Globals]; an explicit Logger32 choice in any of them is kept.
TEST(LoadSettings, PositionsFromTakesOverTheOldKeysOnce) {
  struct Case {
    const char* name;
    std::string file;
    PositionFields expected;
    const char* written;  // [Globals] Positions afterwards; "" for none
  };
  // The file text and the choice in effect can differ: an unknown word under the new key reads as
  // Standard yet stays in the file, while an unknown old word is not carried over at all.
  const Case cases[] = {
      {"no keys: the default", "[Globals]\r\nMyCall=K1AB\r\n", PositionFields::Standard, ""},
      {"the new key", "[Globals]\r\nPositions=country\r\n", PositionFields::StandardAndCountry, "country"},
      {"an unknown word", "[Globals]\r\nPositions=grid\r\n", PositionFields::Standard, "grid"},
      {"one map's old key", "[MCMapOptions]\r\nPositions=standard\r\n", PositionFields::Standard, "standard"},
      {"the widest old key",
       "[GCMapOptions]\r\nPositions=standard\r\n[GoogleMapOptions]\r\nPositions=country\r\n",
       PositionFields::StandardAndCountry, "country"},
      {"an explicit logger32 is kept",
       "[GCMapOptions]\r\nPositions=country\r\n[GoogleMapOptions]\r\nPositions=logger32\r\n",
       PositionFields::Logger32, "logger32"},
      {"the new key wins over the old",
       "[Globals]\r\nPositions=standard\r\n[GCMapOptions]\r\nPositions=logger32\r\n",
       PositionFields::Standard, "standard"},
      {"an unknown old word is no choice", "[GCMapOptions]\r\nPositions=xyz\r\n", PositionFields::Standard,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    WriteFileBytes(f.dir.File("Tolvane.ini"), c.file);
    LoadSettings(f.session);
    EXPECT_EQ(SelectedPositionFields(f.session.positionsFrom), c.expected);
    EXPECT_EQ(f.session.ReadIniString("Globals", "Positions", ""), c.written);
  }
  // With no file to start from, the default applies without being stored. Getting "(none)" back
  // shows that the key is absent, which an empty fallback could not tell from an empty value.
  Fixture first;
  LoadSettings(first.session);
  EXPECT_EQ(SelectedPositionFields(first.session.positionsFrom), PositionFields::Standard);
  EXPECT_EQ(first.session.ReadIniString("Globals", "Positions", "(none)"), "(none)");
}

TEST(HomeStationDialog, BlanksInCoordinatesAreRefusedLatitudeFirst) {
  Fixture f;
  LoadSettings(f.session);
  const std::string before = ReadFileBytes(f.dir.File("Tolvane.ini"));
  HomeStationDialog d;
  d.Load(f.session.settings);
  EXPECT_EQ(d.txtLatitude.Text(), "0");
  d.txtCallSign.SetText("K1ABC");
  d.txtLatitude.SetText("42 21");
  // The trailing blank alone is enough for refusal: coordinates are not trimmed first, whereas the
  // call sign is.
  d.txtLongitude.SetText("-71.06 ");
  EXPECT_FALSE(d.Apply(f.session.settings, f.toolkit));
  // Both fields are checked even though the first already failed. The assertion also guards the
  // indexing below.
  ASSERT_EQ(f.toolkit.messages.size(), 2u);
  EXPECT_EQ(f.toolkit.messages[0].text, "Latitude Data Error\r\nPlease do not use a space as a delimiter.");
  EXPECT_EQ(f.toolkit.messages[1].text, "Longitude Data Error\r\nPlease do not use a space as a delimiter.");
  EXPECT_EQ(d.txtLatitude.Text(), "");
  EXPECT_EQ(d.txtLongitude.Text(), "");
  EXPECT_EQ(ReadFileBytes(f.dir.File("Tolvane.ini")), before) << "nothing written";
}

TEST(HomeStationDialog, ApplyStoresTrimmedValuesInPlace) {
  Fixture f;
  LoadSettings(f.session);
  HomeStationDialog d;
  d.Load(f.session.settings);
  d.txtCallSign.SetText("  K1ABC  ");
  d.txtLatitude.SetText("42.3601");
  // An empty coordinate is accepted and stored as an empty value.
  d.txtLongitude.SetText("");
  EXPECT_TRUE(d.Apply(f.session.settings, f.toolkit));
  EXPECT_TRUE(f.toolkit.messages.empty());
  const std::string text = ReadFileBytes(f.dir.File("Tolvane.ini"));
  // The 58 characters are 11 for the section line, 14 for MyCall, 18 for Latitude, 12 for
  // Longitude and the 3 of "GCH", which proves the keys kept their places.
  EXPECT_EQ(text.substr(0, 58), "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.3601\r\nLongitude=\r\nGCH");
}

// For FN42, longitude is -180 + 5*20 + 4*2 = -72 and latitude -90 + 13*10 + 2 = 42 at the
// south-west corner; half a square (1 and 0.5 degrees) gives -71 and 42.5. Longer locators narrow
// the cell, so the centre moves. Case and surrounding blanks do not matter.
TEST(HomeStationDialog, ALocatorFillsTheCoordinatesWithItsCentre) {
  const struct {
    const char* locator;
    bool ok;
    const char* latitude;
    const char* longitude;
  } cases[] = {
      {"FN42", true, "42.5", "-71"},
      {" fn42li ", true, "42.354167", "-71.041667"},
      {"FN42LI55XX", true, "42.358247", "-71.033507"},
      {"FN", false, "", ""},  // a field alone is too coarse for a home
      {"FN4", false, "", ""},
      {"ZZ99", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    Fixture f;
    LoadSettings(f.session);
    const std::string before = ReadFileBytes(f.dir.File("Tolvane.ini"));
    HomeStationDialog d;
    d.Load(f.session.settings);
    d.txtLocator.SetText(c.locator);
    EXPECT_EQ(d.Apply(f.session.settings, f.toolkit), c.ok);
    if (!c.ok) {
      ASSERT_EQ(f.toolkit.messages.size(), 1u);
      EXPECT_EQ(f.toolkit.messages[0].text, LocatorErrorMessage());
      EXPECT_EQ(ReadFileBytes(f.dir.File("Tolvane.ini")), before) << "nothing written";
      // A refused locator yields no coordinates, so the checks below apply to accepted ones only.
      continue;
    }
    EXPECT_TRUE(f.toolkit.messages.empty());
    EXPECT_EQ(d.txtLatitude.Text(), c.latitude);
    EXPECT_EQ(f.session.ReadIniString("Globals", "Latitude", ""), c.latitude);
    EXPECT_EQ(f.session.ReadIniString("Globals", "Longitude", ""), c.longitude);
  }
}

}  // namespace
}  // namespace tolvane
