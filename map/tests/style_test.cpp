/*
 * Checks how marker colours are chosen, stored and explained, with one index running through it
 * all: a band or mode text becomes an index, and that index picks the caption, the palette colour
 * and the settings key. The helpers at the top turn colours into measures of contrast and
 * perceived distance, so that the default palette can be judged by numbers. The other tests follow
 * an index from the QSO's text into the collection, through the style's scheme to the marker's
 * colour, and on to the legend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "loginput/FilterOptions.h"
#include "loginput/Qso.h"
#include "loginput/QsoFilter.h"
#include "map/BaseMap.h"
#include "map/LegendLayer.h"
#include "map/PlotModel.h"
#include "map/Style.h"
#include "platform/IniFile.h"
#include "testsupport/ScriptedPlotCanvas.h"
#include "testsupport/TempDir.h"

namespace tolvane {
namespace {

using tolvane::testing::ReadFileBytes;
using tolvane::testing::TempDir;
using tolvane::testing::WriteFileBytes;

// Undoes the sRGB curve, giving linear light from 0 to 1. Channels up to 10 (10 / 255 = 0.039)
// take the straight piece near black, those from 11 up the power curve.
double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The three weights add up to 1, so black gives 0 and white 1.
double Luminance(Colour c) {
  return 0.2126 * Linear(RedOf(c)) + 0.7152 * Linear(GreenOf(c)) + 0.0722 * Linear(BlueOf(c));
}
// The luminance contrast of two colours, 1 (none) to 21.
double Contrast(Colour a, Colour b) {
  // Larger over smaller makes the order of the arguments irrelevant. The 0.05 keeps black from
  // dividing by zero and sets the upper end: white on black is 1.05 / 0.05 = 21.
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// CIE Lab: l is lightness from 0 to 100, a runs from green to red and b from blue to yellow.
struct Lab {
  double l, a, b;
};
Lab ToLab(Colour c) {
  const double r = Linear(RedOf(c)), g = Linear(GreenOf(c)), b = Linear(BlueOf(c));
  // The divisors are the x and z of the white point, so that white comes out near 1 on all three
  // axes and a and b are then about 0 for any gray.
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
               z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // The straight piece replaces the cube root near black and meets it at about 0.207, so there is
  // no jump. At 0 it gives 16 / 116, which makes the lightness of black 0.
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
// Straight-line distance in Lab, where equal steps look roughly equally different, unlike steps in
// RGB.
double Distance(Colour p, Colour q) {
  const Lab a = ToLab(p), b = ToLab(q);
  return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

// Every ADIF band and every mode class has a colour of its own that reads on the default land and water and
// stands apart from the markers' black outline.
TEST(MarkerPalette, EveryBandAndModeClassHasADistinctReadableColour) {
  const MarkerPalette& p = MarkerPalette::Default();
  // The loops below index the captions by palette position, so a difference in size has to stop
  // the test here.
  ASSERT_EQ(p.bands.size(), BandCaptions().size());
  ASSERT_EQ(p.modes.size(), ModeCaptions().size());
  const auto check = [](const std::vector<std::pair<std::string, Colour>>& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const auto& [name, c] = colours[i];
      EXPECT_GE(Contrast(c, kDefaultLandColour), 2.5) << name;
      EXPECT_GE(Contrast(c, kDefaultWaterColour), 2.2) << name;
      // Against black the contrast is (luminance + 0.05) / 0.05, so 2.0 asks for a luminance of at
      // least 0.05.
      EXPECT_GE(Contrast(c, colours::kBlack), 2.0) << name << " against the outline";
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_GE(Distance(c, colours[j].second), 20) << name << " and " << colours[j].first;
    }
  };
  std::vector<std::pair<std::string, Colour>> bands, modes;
  for (std::size_t i = 0; i < p.bands.size(); ++i) bands.emplace_back(BandCaptions()[i], p.bands[i]);
  // Starts at 1: entry 0 is the colour for an index outside the palette, and even a blank mode has
  // class 3.
  for (std::size_t i = 1; i < p.modes.size(); ++i) modes.emplace_back(ModeCaptions()[i], p.modes[i]);
  check(bands);  // OFF among them: a QSO of no ADIF band
  check(modes);
}

TEST(BandAndModeIndex, AdifEnumerationsInAnyCaseAndBlanks) {
  const auto& bands = BandCaptions();
  // Looks the expected index up by caption, so the cases don't depend on the order of the bands.
  const auto band = [&](const char* caption) {
    return static_cast<unsigned char>(std::find(bands.begin(), bands.end(), caption) - bands.begin());
  };
  // Case and surrounding blanks don't count, but the rest must match whole: a band name repeated
  // three times is no band. Index 0 stands for no known band.
  const std::pair<const char*, unsigned char> cases[] = {{"20M", band("20M")},
                                                         {"20m", band("20M")},
                                                         {" 1.25cm ", band("1.25CM")},
                                                         {"submm", band("SUBMM")},
                                                         {"2190M", band("2190M")},
                                                         {"21M", 0},
                                                         {"", 0},
                                                         {"OFF", 0},
                                                         {"20M20M20M", 0}};
  for (const auto& [text, index] : cases) EXPECT_EQ(BandIndexOf(text), index) << '"' << text << '"';
  // A mode that is neither SSB nor CW falls to class 3, USB and a blank one included.
  for (const auto& [text, index] :
       {std::pair{"SSB", 1}, {"ssb ", 1}, {"Cw", 2}, {"FT8", 3}, {"", 3}, {"USB", 3}})
    EXPECT_EQ(ModeClassIndexOf(text), index) << text;
}

// The model keeps each QSO's band, mode and mode class; the mode is kept upper-cased and short.
TEST(PlotModelBandAndMode, KeptForEachQsoAndReadBack) {
  CollectedQsos qsos;
  const char* rows[][2] = {{"20m", "ft8"}, {"2M", " SSB"}, {"", ""}, {"21M", "AVERYLONGMODENAMEINDEED"}};
  for (const auto& [b, m] : rows) {
    Qso q;
    q.Call = "K1ABC";
    q.Band = b;
    q.Mode = m;
    q.Position = ResolvedPosition{};
    // The checks below read row k as qsos[k], so a row that was not taken would shift them all.
    ASSERT_TRUE(qsos.Add(q));
  }
  // A CollectedQso added directly has to be normalised as a Qso is: "cw" becomes "CW" with class
  // 2.
  CollectedQso live;
  live.Band = "40M";
  live.Mode = "cw";
  qsos.Add(live);
  ASSERT_EQ(qsos.size(), 5u);
  EXPECT_EQ(BandCaptions()[qsos[0].Band], "20M");
  EXPECT_EQ(qsos[0].Mode, "FT8");
  EXPECT_EQ(qsos[0].ModeClass, 3);
  EXPECT_EQ(BandCaptions()[qsos[1].Band], "2M");
  EXPECT_EQ(qsos[1].Mode, "SSB");
  EXPECT_EQ(qsos[1].ModeClass, 1);
  EXPECT_EQ(qsos[2].Band, 0);
  EXPECT_EQ(qsos[2].Mode, "");
  EXPECT_EQ(qsos[3].Band, 0);
  // The 23 characters are cut to the first 15.
  EXPECT_EQ(qsos[3].Mode, "AVERYLONGMODENA");
  EXPECT_EQ(qsos[4].Mode, "CW");
  EXPECT_EQ(qsos[4].ModeClass, 2);
  // Moved whole, and forgotten by Clear.
  CollectedQsos moved = std::move(qsos);
  EXPECT_EQ(moved[0].Mode, "FT8");
  // The slot is filled again after Clear and must show the new mode, not the FT8 it held before.
  moved.Clear();
  moved.Add(live);
  EXPECT_EQ(moved[0].Mode, "CW");
}

// Written only where they differ from the defaults, read back as written; a file of defaults keeps its
// bytes.
TEST(StyleSettings, SchemeAndPaletteRoundTrip) {
  TempDir dir;
  const std::string path = dir.File("Tolvane.ini");
  WriteFileBytes(path, "[GCMapOptions]\r\nMarker=Large\r\n");
  IniFile ini(path);
  SaveColourScheme(ini, "GCMapOptions", ColourScheme::ByClass);
  SaveMarkerPalette(ini, MarkerPalette::Default());
  EXPECT_EQ(ReadFileBytes(path), "[GCMapOptions]\r\nMarker=Large\r\n");
  EXPECT_EQ(ReadColourScheme(ini, "GCMapOptions"), ColourScheme::ByClass);

  // ByClass comes last: the key holds another scheme by then, so saving the default has to
  // overwrite it, or ByMode would be read back.
  for (const ColourScheme s : {ColourScheme::ByBand, ColourScheme::ByMode, ColourScheme::ByClass}) {
    SaveColourScheme(ini, "GCMapOptions", s);
    EXPECT_EQ(ReadColourScheme(ini, "GCMapOptions"), s);
    EXPECT_EQ(ReadColourScheme(ini, "MCMapOptions"), ColourScheme::ByClass) << "a setting of each map";
  }
  EXPECT_EQ(ini.ReadIniString("GCMapOptions", "ColourBy", ""), "class") << "once written, the key follows";

  MarkerPalette mine = MarkerPalette::Default();
  mine.bands[7] = MakeColour(1, 2, 3);
  mine.modes[2] = MakeColour(4, 5, 6);
  mine.bands[0] = MakeColour(7, 8, 9);  // a QSO of no ADIF band
  SaveMarkerPalette(ini, mine);
  EXPECT_EQ(ini.ReadIniString(kMarkerColoursSection, BandColourKey(7), ""),
            std::to_string(MakeColour(1, 2, 3)));
  EXPECT_EQ(BandColourKey(7), "Band20M");
  EXPECT_EQ(ModeColourKey(2), "ModeCW");
  EXPECT_EQ(ini.ReadIniString(kMarkerColoursSection, "BandOther", ""), std::to_string(MakeColour(7, 8, 9)));
  EXPECT_EQ(ReadMarkerPalette(ini), mine);
  // Back to the default: the key is reset, not left with the old colour.
  SaveMarkerPalette(ini, MarkerPalette::Default());
  EXPECT_EQ(ReadMarkerPalette(ini), MarkerPalette::Default());
  // 16777216 is one more than 0xFFFFFF, the largest colour. A value that is no colour gives that
  // band its default.
  for (const char* bad : {"-1", "16777216", "red", ""}) {
    ini.WriteIniString(kMarkerColoursSection, "Band20M", bad);
    EXPECT_EQ(ReadMarkerPalette(ini).bands[7], MarkerPalette::Default().bands[7]) << bad;
  }
  ini.WriteIniString("GCMapOptions", "ColourBy", "rainbow");
  EXPECT_EQ(ReadColourScheme(ini, "GCMapOptions"), ColourScheme::ByClass);
}

TEST(Style, MarkerColourFollowsTheScheme) {
  Style style;
  // One marker with a class, a band index and a mode class, so that the scheme alone decides the
  // colour.
  const MarkerKind kind{QsoClass::Heard, false, 7, 2};
  EXPECT_EQ(style.MarkerColour(kind), style.heard);
  style.scheme = ColourScheme::ByBand;
  EXPECT_EQ(style.MarkerColour(kind), style.palette.bands[7]);
  style.scheme = ColourScheme::ByMode;
  EXPECT_EQ(style.MarkerColour(kind), style.palette.modes[2]);
  EXPECT_EQ(style.MarkerColour({QsoClass::Heard, false, 200, 200}), style.palette.modes[0])
      << "an index out of the palette";
}

// The legend lists what the placed markers have, in the dialogs' band order with no band last, or the
// mode classes in their order; nothing by class.
TEST(Legend, ListsTheBandsOrModesOfThePlacedQsos) {
  CollectedQsos qsos;
  const char* rows[][2] = {{"160M", "CW"}, {"20M", "FT8"}, {"bogus", "SSB"}, {"20m", "CW"}, {"6M", "RTTY"}};
  for (const auto& [b, m] : rows) {
    CollectedQso q;
    q.Band = b;
    q.Mode = m;
    qsos.Add(q);
  }
  // The only QSO on 40M, and the one without a place on the map: 40M in the legend would mean that
  // unplaced QSOs are counted.
  CollectedQso unplaced;
  unplaced.Band = "40M";
  unplaced.Mode = "SSB";
  qsos.Add(unplaced);
  PlotModel model;
  ScriptedPlotCanvas canvas;
  // Queued before the plot asks: a place for each of the five rows, then none for the sixth QSO.
  for (int i = 0; i < 5; ++i) canvas.Then(MapPoint{1.0 * i, 0});
  canvas.Then(std::nullopt);
  model.Plot(canvas, std::move(qsos));

  Style style;
  EXPECT_TRUE(LegendEntries(model.Qsos(), style).empty());
  style.scheme = ColourScheme::ByBand;
  std::vector<std::string> labels;
  for (const LegendEntry& e : LegendEntries(model.Qsos(), style)) labels.push_back(e.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"6M", "20M", "160M", "Other"}));
  style.scheme = ColourScheme::ByMode;
  // A colour unlike the default shows that the legend reads the palette of the style it is given.
  style.palette.modes[2] = MakeColour(9, 9, 9);
  const std::vector<LegendEntry> modes = LegendEntries(model.Qsos(), style);
  // Five placed QSOs give three entries, as the two CW ones share one and so do FT8 and RTTY.
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(modes[0], (LegendEntry{"Phone", style.palette.modes[1]}));
  EXPECT_EQ(modes[1], (LegendEntry{"CW", MakeColour(9, 9, 9)}));
  EXPECT_EQ(modes[2].label, "Digital");
}

}  // namespace
}  // namespace tolvane
