#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "loginput/FilterOptions.h"
#include "loginput/QsoClass.h"
#include "platform/Colour.h"

// How the map is drawn, apart from where: the colours, the markers' size and the scale of pens and marks.
// Built once for a picture from the settings and the user's choices, and handed to every layer that draws,
// so that drawing reads no settings or session pieces of its own.
namespace tolvane {

class DrawingSurface;
class IniFile;
struct MapSession;

// What a QSO marker's colour tells: its class (the classic map), its band or its mode class.
enum class ColourScheme : unsigned char { ByClass, ByBand, ByMode };
inline constexpr int kColourSchemes = 3;
// "class", "band", "mode": the words of the settings key and the command line.
std::string_view ColourSchemeWord(ColourScheme scheme);
std::optional<ColourScheme> ParseColourSchemeWord(std::string_view word);
// The scheme of a map's settings section (ColourBy); by class when the key is missing or unreadable.
ColourScheme ReadColourScheme(const IniFile& settings, const char* section);
// Writes the key only when the scheme is not the classic one or the key is in the file already, so that a
// settings file of a user who never chose another keeps its bytes.
void SaveColourScheme(IniFile& settings, const char* section, ColourScheme scheme);

// A marker's size: the marker option of the map shown (Small, Medium, Large as 0, 1, 2; nothing is drawn
// for another) and the outline colour (cmdPlotOutline).
struct MarkerStyle {
  int markerOption = -1;
  Colour outline = 0;
};

// The colours of the bands (by BandCaptions index; 0, OFF, is a QSO of no ADIF band) and of the mode classes
// (by ModeCaptions index: Phone, CW, Digital; 0 is unused), as the settings give them or by default.
struct MarkerPalette {
  static constexpr std::size_t kBands = 34;
  static constexpr std::size_t kModes = 4;
  std::array<Colour, kBands> bands{};
  std::array<Colour, kModes> modes{};

  // The default palette: a colour of its own for every band and mode class, dark and saturated enough to
  // stand out on the default land and water.
  static const MarkerPalette& Default();
  bool operator==(const MarkerPalette&) const = default;
};
// The [MarkerColours] keys (Band20M, Band1.25CM, BandOther for no ADIF band, ModeCW, ...): every key that
// reads replaces the default.
MarkerPalette ReadMarkerPalette(const IniFile& settings);
// Writes the keys of the colours that differ from the default, and resets a key the file has whose colour is
// the default again; a file that never had another colour keeps its bytes.
void SaveMarkerPalette(IniFile& settings, const MarkerPalette& palette);
inline constexpr const char* kMarkerColoursSection = "MarkerColours";
// "Band20M", "BandOther" (index 0), "ModePhone": the key of a band or mode-class colour.
std::string BandColourKey(std::size_t band);
std::string ModeColourKey(std::size_t mode);

// What a QSO marker is, for its colour: the class, whether its position is approximate, its band and mode
// class (indices as in MarkerPalette).
struct MarkerKind {
  QsoClass Class = QsoClass::Worked;
  bool Approximate = false;
  std::uint8_t Band = 0;
  std::uint8_t Mode = 0;
};

struct Style {
  // The class colours and the other colours of the statistics window's buttons.
  Colour confirmed = 4259584, worked = 255, heard = 16711680;
  Colour home = 65535, outline = 0, plotLine = 255, meridian = 8421504;
  // The land and water of the map shown, as its settings section gives them.
  Colour land = 12648384, water = 16698789;
  int markerOption = -1;
  // Pens, markers and labels are drawn this many times their size on a plain screen: the device scale of the
  // picture (the screen's pixel ratio, a picture's width against the window's map, or --marker-scale). The
  // surfaces apply it to pen widths; what sizes marks itself (labels, rings of a hollow marker) reads it
  // here.
  double penScale = 1;
  ColourScheme scheme = ColourScheme::ByClass;
  MarkerPalette palette = MarkerPalette::Default();

  MarkerStyle Marker() const { return {markerOption, outline}; }
  Colour ClassColour(QsoClass c) const {
    return c == QsoClass::Confirmed ? confirmed : c == QsoClass::Worked ? worked : heard;
  }
  // The colour of a marker by the scheme.
  Colour MarkerColour(const MarkerKind& kind) const;
};

// The style of the map shown, from the session's colour buttons, options, palette and settings, its pens
// `penScale` times as wide.
Style ShownStyle(const MapSession& session, double penScale = 1);

}  // namespace tolvane
