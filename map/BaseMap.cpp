#include "map/BaseMap.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

#include "map/LongWorkScope.h"
#include "map/MapGeometry.h"
#include "map/TopoOverlay.h"
#include "map/WaterSeeds.h"
#include "platform/DecimalText.h"
#include "platform/SettingsValues.h"

namespace tolvane {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole file in one read; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::int16_t ReadInt16(const char* p) {
  const auto lo = static_cast<unsigned char>(p[0]);
  const auto hi = static_cast<unsigned char>(p[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// Whole-number rounding of a map x, halves to even; saturated so that nothing can overflow.
long long RoundMapUnits(double v) {
  if (!(v > -1e15)) return -1000000000000000LL;
  if (v > 1e15) return 1000000000000000LL;
  return static_cast<long long>(std::nearbyint(v));
}

void ShowNotFound(Session& session, const char* fileName) {
  session.toolkit.ShowMessage(std::string("The databse file '") + fileName + "' not found.",
                              MessageStyle::OkExclamation);
}

// An out-of-range decimal number that is too small rather than too large (it reads as 0).
bool UnderflowsToZero(const std::string& number) {
  const auto e = number.find_first_of("eE");
  return e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
}

constexpr double kCanvasCentrePixel = 333.33;  // the Miller water seeds' pixel conversion
constexpr double kSeedUnitsPerPixel = 66.66;
// The azimuthal water seeds go to the pixel where the canvas draws their point (333.33 + X / 66). The Miller
// seeds' factor of 66.66 puts a seed 1% closer to the centre than its point: on the azimuthal map that is up
// to 190 km near the rim, which depends on the home and would drop many seas' seeds onto land for some homes.
constexpr double kAzimuthalSeedUnitsPerPixel = 66;
constexpr double kIceCentrePixel = 333;  // the ice seed's (slightly different) conversion
constexpr double kIceUnitsPerPixel = 66;

// Azimuthal seeds farther from home than this are not used (see PaintWater): 600 km short of the cap's edge.
constexpr double kSeedMaxDistanceKm = 19131;
constexpr int kSeedCoastClearancePixels = 2;

// Whether a coastline (black) pixel lies within the clearance of a seed pixel.
bool NearCoastlinePixel(const Surface& canvas, int px, int py) {
  for (int dy = -kSeedCoastClearancePixels; dy <= kSeedCoastClearancePixels; ++dy)
    for (int dx = -kSeedCoastClearancePixels; dx <= kSeedCoastClearancePixels; ++dx)
      if (canvas.ReadPixel(px + dx, py + dy) == colours::kBlack) return true;
  return false;
}

// Bearing of a point from home in radians, clockwise from north, in double precision (also where the 32-bit
// conversion rejects the point).
double BearingFromHome(const MapGeometryState& g, double latitude, double longitude) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const double phi = latitude * kRad, phi0 = static_cast<double>(g.HomeLatitude) * kRad;
  const double dl = (longitude - static_cast<double>(g.HomeLongitude)) * kRad;
  return std::atan2(std::cos(phi) * std::sin(dl),
                    std::cos(phi0) * std::sin(phi) - std::sin(phi0) * std::cos(phi) * std::cos(dl));
}

}  // namespace

const char* BaseMapFileName(bool azimuthal) {
  return azimuthal ? "GCBaseMap.map" : "MillerBaseMap.map";
}

std::filesystem::path BaseMapFilePath(const Session& session) {
  return session.programDir / BaseMapFileName(session.AzimuthalShown());
}

Colour ShownLandColour(const Session& session) {
  return ParseColour(session.ReadIniString(session.ShownSection(), "LandColor")).value_or(kDefaultLandColour);
}

Colour ShownWaterColour(const Session& session) {
  return ParseColour(session.ReadIniString(session.ShownSection(), "WaterColor"))
      .value_or(kDefaultWaterColour);
}

std::optional<std::filesystem::path> FindProgramFile(const Session& session, const std::string& name) {
  std::error_code ec;
  const std::filesystem::path exact = session.programDir / name;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  const std::string wanted = Lower(name);
  for (std::filesystem::directory_iterator it(session.programDir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (Lower(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path();
  }
  return std::nullopt;
}

void FloodFillAt(double pixelX, double pixelY, Colour colour, Surface& surface) {
  if (!(std::abs(pixelX) < 1e9) || !(std::abs(pixelY) < 1e9)) return;
  surface.FloodFill(static_cast<int>(std::nearbyint(pixelX)), static_cast<int>(std::nearbyint(pixelY)),
                    colour);
}

void PlotBasePoint(Session& session) {
  MapGeometryState& g = session.geo;
  if (g.PenUp) {
    g.PenUp = false;
    session.picture1.Point(g.MapX, g.MapY);
  } else {
    session.picture1.LineTo(g.MapX, g.MapY);
  }
}

void DrawCoastlines(Session& session) {
  const auto path = FindProgramFile(session, kCoastlineFileName);
  if (!path) {
    ShowNotFound(session, kCoastlineFileName);
    return;
  }
  // An unreadable file draws nothing, like an empty one. A partial record at the end is ignored.
  const std::string data = ReadWholeFile(*path).value_or(std::string());
  const size_t records = data.size() / 6;
  MapGeometryState& g = session.geo;
  const bool azimuthal = session.AzimuthalShown();
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kArcStep = kPi / 180;  // the cap's edge is drawn in one-degree chords
  // The cap's edge: the largest distance the default antipodal limit accepts.
  const double capRadius = std::acos(static_cast<double>(g.AntipodeLimit)) * kEarthRadiusKm;
  bool inCap = false;
  double capBearing = 0;
  for (size_t r = 0; r < records; ++r) {
    const char* rec = data.data() + r * 6;
    const int pen = ReadInt16(rec);
    const double latitude = ReadInt16(rec + 2) / 60.0;
    const double longitude = ReadInt16(rec + 4) / 60.0;
    if (pen > 1000) {
      g.PenUp = true;
      session.toolkit.ProcessEventsIfDue();
    }
    if (azimuthal) {
      const bool startsLine = g.PenUp;
      int selector = 0;
      if (AzimuthalPosition(g, static_cast<float>(latitude), static_cast<float>(longitude), selector)) {
        PlotBasePoint(session);
        inCap = false;
        continue;
      }
      // A point in the rejected cap around the antipode is carried out to the cap's edge along its bearing,
      // and consecutive such points are joined along that edge. Breaking the line there instead would leave
      // the land open to the ring at the rim, and the water seeds would flood whole continents from some
      // homes.
      const double bearing = BearingFromHome(g, latitude, longitude);
      g.PenUp = startsLine;
      if (inCap && !startsLine) {
        double step = bearing - capBearing;
        while (step > kPi) step -= 2 * kPi;
        while (step < -kPi) step += 2 * kPi;
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(step) / kArcStep)));
        for (int i = 1; i <= pieces; ++i) {
          const double b = capBearing + step * i / pieces;
          g.MapX = capRadius * std::sin(b);
          g.MapY = capRadius * std::cos(b);
          PlotBasePoint(session);
        }
      } else {
        g.MapX = capRadius * std::sin(bearing);
        g.MapY = capRadius * std::cos(bearing);
        PlotBasePoint(session);
      }
      capBearing = bearing;
      inCap = true;
      continue;
    }
    g.MapX = longitude * 122;
    if (g.MapX >= 22000) g.MapX -= 44000;
    g.MapY = latitude * 240;
    // Date line: a jump of more than half the map from the previous point ends the line at the map edge on
    // the old side, and the polyline goes on from the edge on the new side, both at the new point's latitude.
    const long long previous = g.MillerPreviousX;
    if (!g.PenUp &&
        (g.MapX - static_cast<double>(previous) > 22000 || static_cast<double>(previous) - g.MapX > 22000)) {
      const long long s = RoundMapUnits(g.MapX);
      g.MapX = previous > 0 ? 23000 : -23000;
      PlotBasePoint(session);
      g.PenUp = true;
      g.MapX = s > 0 ? 23000 : -23000;
    }
    PlotBasePoint(session);
    g.MillerPreviousX = RoundMapUnits(g.MapX);
  }
}

namespace {

// Blanks and tabs around a seed value are no part of it.
std::string_view SeedText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

constexpr DecimalSyntax kSeedSyntax{.exponent = true};

}  // namespace

std::optional<float> ParseSeedNumber(const std::string& text) {
  const std::string_view t = SeedText(text);
  const auto reading = ReadLeadingDecimal(t, kSeedSyntax);
  if (!reading || reading->length != t.size()) return std::nullopt;
  if (reading->outOfRange) {
    if (UnderflowsToZero(std::string(t))) return 0.0f;
    return std::nullopt;
  }
  if (!(std::abs(reading->value) <= std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(reading->value);
}

std::optional<double> LeadingSeedNumber(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  const auto reading = ReadLeadingDecimal(t, kSeedSyntax);
  if (!reading) return 0.0;
  if (reading->outOfRange) {
    if (UnderflowsToZero(std::string(t.substr(0, reading->length)))) return 0.0;
    return std::nullopt;
  }
  return reading->value;
}

void PaintWater(Session& session) {
  const Colour water = ShownWaterColour(session);
  const auto path = FindProgramFile(session, kWaterSeedFileName);
  if (!path) {
    ShowNotFound(session, kWaterSeedFileName);
    return;
  }
  const auto data = ReadWholeFile(*path);
  if (!data) return;
  const bool azimuthal = session.AzimuthalShown();
  MapGeometryState& g = session.geo;
  const std::string& text = *data;
  size_t pos = 0;
  while (pos < text.size()) {
    // Lines end with CR LF, LF or a lone CR.
    size_t eol = text.find_first_of("\r\n", pos);
    if (eol == std::string::npos) eol = text.size();
    const std::string line = text.substr(pos, eol - pos);
    pos = eol;
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (pos < text.size()) {
      ++pos;
    }

    const size_t comma = line.find(',');
    if (line.empty() || comma == std::string::npos) continue;
    const std::string latText = line.substr(0, comma);
    const std::string lonText = line.substr(comma + 1);
    if (azimuthal) {
      // The seed file is ours and always written with "." as the decimal point, whatever the user's locale.
      const auto latitude = ParseSeedNumber(latText);
      const auto longitude = ParseSeedNumber(lonText);
      if (!latitude || !longitude) break;  // a line that is no seed ends the pass
      int selector = 0;
      if (!AzimuthalPosition(g, *latitude, *longitude, selector)) continue;  // in the cap around the antipode
      // Near the cap, coastlines drawn on the cap's edge stand up to 285 km away from the coasts they stand
      // for, and a seed of a narrow sea there could fall inside the land they outline: such seeds are left
      // out too.
      if (std::hypot(g.MapX, g.MapY) > kSeedMaxDistanceKm) continue;
      // A seed next to a drawn coastline would risk the wrong side of it; the other seeds of its water fill
      // it.
      const int px =
          static_cast<int>(std::nearbyint(kCanvasCentrePixel + g.MapX / kAzimuthalSeedUnitsPerPixel));
      const int py =
          static_cast<int>(std::nearbyint(kCanvasCentrePixel - g.MapY / kAzimuthalSeedUnitsPerPixel));
      if (NearCoastlinePixel(session.picture1, px, py)) continue;
    } else {
      const auto latitude = LeadingSeedNumber(latText);
      const auto longitude = LeadingSeedNumber(lonText);
      if (!latitude || !longitude) break;
      g.MapY = *latitude * 240;
      g.MapX = *longitude * 120;  // 120 per degree for the seeds, not the coastlines' 122
      if (g.MapX > 22000) g.MapX -= 44000;
    }
    const double unitsPerPixel = azimuthal ? kAzimuthalSeedUnitsPerPixel : kSeedUnitsPerPixel;
    FloodFillAt(kCanvasCentrePixel + g.MapX / unitsPerPixel, kCanvasCentrePixel - g.MapY / unitsPerPixel,
                water, session.picture1);
  }
}

bool BuildBaseMap(Session& session, const BaseMapBuildOptions& options) {
  if (session.running == LongWork::BaseMapBuild) return false;
  LongWorkScope scope(session, LongWork::BaseMapBuild);
  const bool azimuthal = session.AzimuthalShown();
  const Colour land = ShownLandColour(session);
  // Decided when the build starts: an options dialog opened while the coastlines yield loads the menus from
  // the settings, and the map must not change its mind half-way.
  const bool overlay = session.menus.mnuTopo.Checked();

  if (session.hooks.repaintMap) session.hooks.repaintMap();
  Surface& canvas = session.picture1;
  session.picture2.RemovePicture();
  canvas.SetBackColour(colours::kWhite);
  canvas.RemovePicture();
  canvas.SetForeColour(colours::kBlack);
  canvas.SetPenWidth(1);

  if (azimuthal) {
    const double radius = session.geo.MapRadius;
    canvas.Circle(0, 0, radius * 1.02);  // the ring between the circles carries the compass ticks
    canvas.Circle(0, 0, radius);
  }
  FloodFillAt(333, 333, land, canvas);
  DrawCoastlines(session);
  PaintWater(session);
  // The polygons' own seeds come in addition to the file's; with no seed file the map has no water, as
  // before.
  if (FindProgramFile(session, kWaterSeedFileName)) PaintPolygonWater(session);

  if (azimuthal) {
    int selector = 0;
    if (AzimuthalPosition(session.geo, -80.0f, 40.0f, selector))
      FloodFillAt(kIceCentrePixel + session.geo.MapX / kIceUnitsPerPixel,
                  kIceCentrePixel - session.geo.MapY / kIceUnitsPerPixel, kIceColour, canvas);
  } else {
    FloodFillAt(333, 660, kIceColour, canvas);
  }

  if (overlay) ApplyTopoOverlay(session, options.confirmOverlay);
  if (azimuthal) FloodFillAt(1, 1, kOutsideDiscColour, canvas);

  if (options.saveToProgramFolder) canvas.SaveImage(BaseMapFilePath(session).string());
  session.toolkit.SetBusyPointer(false);
  return true;
}

}  // namespace tolvane
