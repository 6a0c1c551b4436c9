/*
 * Decides the colours the map is drawn with and keeps the marker colours in the settings file.
 * Reading starts from the built-in palette and lays the stored colours over it; saving leaves out
 * defaults that have no stored entry. ShownStyle gathers the session's current choices into one
 * Style, and MarkerColour then picks a marker's colour from it by the chosen scheme.
 */
#include "map/Style.h"

#include "map/BaseMap.h"
#include "map/MapSession.h"
#include "map/ProjectionTable.h"
#include "platform/IniFile.h"
#include "platform/SettingsValues.h"

namespace tolvane {

namespace {

// The position of each word is the numeric value of its ColourScheme, since both conversions cast
// between them. The words are also what the settings store, so changing one makes saved choices
// unreadable.
constexpr const char* kSchemeWords[kColourSchemes] = {"class", "band", "mode"};
constexpr const char* kColourByKey = "ColourBy";

// Picked for the default land and water: each at least 2.5 times the luminance contrast of the land, 2.2
// of the water, 2 of the black outline, and every two at least 20 apart in CIELAB; the busiest HF bands
// first, in hues of their own.
MarkerPalette MakeDefaultPalette() {
  MarkerPalette p;
  // Finds the slot by caption, so the calls below may stand in any order; a caption that
  // BandCaptions lacks is passed over silently.
  const auto band = [&p](std::string_view caption, Colour c) {
    const auto& captions = BandCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i)
      if (captions[i] == caption) p.bands[i] = c;
  };
  band("OFF", MakeColour(102, 102, 102));  // a QSO of no ADIF band
  band("2M", MakeColour(51, 51, 153));
  band("6M", MakeColour(255, 0, 102));
  band("10M", MakeColour(221, 0, 187));
  band("12M", MakeColour(0, 136, 170));
  band("15M", MakeColour(0, 153, 0));
  band("17M", MakeColour(204, 102, 0));
  band("20M", MakeColour(221, 0, 0));
  band("30M", MakeColour(136, 85, 0));
  band("40M", MakeColour(0, 68, 221));
  band("60M", MakeColour(0, 119, 85));
  band("80M", MakeColour(119, 0, 187));
  band("160M", MakeColour(153, 0, 51));
  band("2190M", MakeColour(0, 136, 238));
  band("630M", MakeColour(0, 0, 255));
  band("560M", MakeColour(119, 136, 17));
  band("8M", MakeColour(34, 68, 119));
  band("5M", MakeColour(221, 0, 255));
  band("4M", MakeColour(68, 68, 17));
  band("1.25M", MakeColour(187, 102, 85));
  band("70CM", MakeColour(187, 102, 170));
  band("33CM", MakeColour(102, 51, 85));
  band("23CM", MakeColour(119, 0, 119));
  band("13CM", MakeColour(17, 85, 0));
  band("9CM", MakeColour(221, 34, 136));
  band("6CM", MakeColour(170, 102, 221));
  band("3CM", MakeColour(136, 34, 0));
  band("1.25CM", MakeColour(136, 136, 85));
  band("6MM", MakeColour(102, 51, 34));
  band("4MM", MakeColour(221, 68, 68));
  band("2.5MM", MakeColour(136, 119, 170));
  band("2MM", MakeColour(0, 85, 85));
  band("1MM", MakeColour(136, 0, 85));
  band("SUBMM", MakeColour(204, 85, 119));
  // Set by position, in the slot order of the modes; the grey in slot 0 is also what MarkerColour
  // falls back on for a mode out of range.
  p.modes = {MakeColour(102, 102, 102), MakeColour(204, 0, 0), MakeColour(0, 68, 221), MakeColour(0, 136, 0)};
  return p;
}

}  // namespace

std::string_view ColourSchemeWord(ColourScheme scheme) {
  // There is no range check here, so the scheme must be one of the kColourSchemes values.
  return kSchemeWords[static_cast<int>(scheme)];
}

std::optional<ColourScheme> ParseColourSchemeWord(std::string_view word) {
  // The match is exact, case included: "band" is found, "Band" is not.
  for (int i = 0; i < kColourSchemes; ++i)
    if (word == kSchemeWords[i]) return static_cast<ColourScheme>(i);
  return std::nullopt;
}

ColourScheme ReadColourScheme(const IniFile& settings, const char* section) {
  // A missing entry and an unknown word both end as ByClass.
  return ParseColourSchemeWord(settings.ReadIniString(section, kColourByKey, ""))
      .value_or(ColourScheme::ByClass);
}

void SaveColourScheme(IniFile& settings, const char* section, ColourScheme scheme) {
  // The default is left out only while no entry exists. Once "band" is stored, going back to
  // ByClass must write "class", or the next read would bring the bands back.
  if (scheme == ColourScheme::ByClass && settings.ReadIniString(section, kColourByKey, "").empty()) return;
  settings.WriteIniString(section, kColourByKey, std::string(ColourSchemeWord(scheme)));
}

const MarkerPalette& MarkerPalette::Default() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const MarkerPalette palette = MakeDefaultPalette();
  return palette;
}

std::string BandColourKey(std::size_t band) {
  // Slot 0 has a fixed key of its own and does not consult the captions; for other slots at()
  // throws when the index is past them.
  return band == 0 ? "BandOther" : "Band" + BandCaptions().at(band);
}

std::string ModeColourKey(std::size_t mode) {
  return "Mode" + ModeCaptions().at(mode);
}

MarkerPalette ReadMarkerPalette(const IniFile& settings) {
  MarkerPalette p = MarkerPalette::Default();
  // An entry that is missing or does not parse leaves that slot's default in place, so one bad
  // value does not spoil the rest.
  for (std::size_t i = 0; i < MarkerPalette::kBands; ++i)
    if (const auto c = ParseColour(settings.ReadIniString(kMarkerColoursSection, BandColourKey(i), "")))
      p.bands[i] = *c;
  // Starts at 1 because mode slot 0 is not stored: it keeps its default here, and
  // SaveMarkerPalette skips it too.
  for (std::size_t i = 1; i < MarkerPalette::kModes; ++i)
    if (const auto c = ParseColour(settings.ReadIniString(kMarkerColoursSection, ModeColourKey(i), "")))
      p.modes[i] = *c;
  return p;
}

void SaveMarkerPalette(IniFile& settings, const MarkerPalette& palette) {
  const MarkerPalette& d = MarkerPalette::Default();
  const auto save = [&settings](const std::string& key, Colour c, Colour byDefault) {
    // Same rule as for the scheme: a default colour is written only over an existing entry, which
    // would otherwise bring the old colour back.
    if (c == byDefault && settings.ReadIniString(kMarkerColoursSection, key, "").empty()) return;
    settings.WriteIniString(kMarkerColoursSection, key, std::to_string(c));
  };
  for (std::size_t i = 0; i < MarkerPalette::kBands; ++i)
    save(BandColourKey(i), palette.bands[i], d.bands[i]);
  for (std::size_t i = 1; i < MarkerPalette::kModes; ++i)
    save(ModeColourKey(i), palette.modes[i], d.modes[i]);
}

Colour Style::MarkerColour(const MarkerKind& kind) const {
  switch (scheme) {
    case ColourScheme::ByBand:
      // A band index past the palette takes slot 0 rather than reading beyond the array.
      return palette.bands[kind.Band < MarkerPalette::kBands ? kind.Band : 0];
    case ColourScheme::ByMode:
      return palette.modes[kind.Mode < MarkerPalette::kModes ? kind.Mode : 0];
    case ColourScheme::ByClass:
      break;
  }
  // Reached by ByClass, and by a scheme value that none of the cases names.
  return ClassColour(kind.Class);
}

Style ShownStyle(const MapSession& session, double penScale) {
  const StatsWindowState& stats = session.stats;
  const MapOptionsDialog& options = ShownOptions(session);
  Style s;
  s.confirmed = stats.cmdConfirmed.BackColour();
  s.worked = stats.cmdWorked.BackColour();
  s.heard = stats.cmdHeard.BackColour();
  s.home = stats.cmdHome.BackColour();
  s.outline = stats.cmdPlotOutline.BackColour();
  s.plotLine = stats.cmdLine.BackColour();
  s.meridian = stats.cmdMeridian.BackColour();
  // Land and water depend on the frame as well as the settings, unlike the colours above, which
  // come from the statistics window's buttons.
  s.land = ShownLandColour(session.settings, session.frame);
  s.water = ShownWaterColour(session.settings, session.frame);
  s.markerOption = options.marker.Selected();
  s.penScale = penScale;
  // A negative selection, meaning no choice is made, becomes 0, the scheme stored as "class".
  s.scheme = static_cast<ColourScheme>(options.colourBy.Selected() < 0 ? 0 : options.colourBy.Selected());
  s.palette = session.markerPalette;
  return s;
}

}  // namespace tolvane
