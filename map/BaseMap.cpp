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
#include "map/ProjectionTable.h"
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

void ShowNotFound(MapSession& session, const char* fileName) {
  session.toolkit.ShowMessage(std::string("The databse file '") + fileName + "' not found.",
                              MessageStyle::OkExclamation);
}

// An out-of-range decimal number that is too small rather than too large (it reads as 0).
bool UnderflowsToZero(const std::string& number) {
  const auto e = number.find_first_of("eE");
  return e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
}

// The seeds' pixel conversions are those of the canvas of 10000 twips (667 x 667 pixels); a canvas of another
// size scales them by its width and its height in pixels over 667 (factors of exactly 1 at 667, so that map
// stays as it was; a Miller canvas drawn at its own shape is half as high as wide).

}  // namespace

CanvasFactors ClassicCanvasFactors(const RasterSurface& canvas) {
  constexpr double classic = kClassicCanvasPixels;
  return {canvas.PixelWidth() / classic, canvas.PixelHeight() / classic};
}

std::filesystem::path BaseMapFilePath(const std::filesystem::path& programDir,
                                      const ProjectionFacts& projection) {
  return programDir / projection.baseMapFile;
}

Colour ShownLandColour(const IniFile& settings, const MapFrame& frame) {
  return ParseColour(settings.ReadIniString(frame.Facts().section, "LandColor", ""))
      .value_or(kDefaultLandColour);
}

Colour ShownWaterColour(const IniFile& settings, const MapFrame& frame) {
  return ParseColour(settings.ReadIniString(frame.Facts().section, "WaterColor", ""))
      .value_or(kDefaultWaterColour);
}

std::optional<std::filesystem::path> FindProgramFile(const std::filesystem::path& programDir,
                                                     const std::string& name) {
  std::error_code ec;
  const std::filesystem::path exact = programDir / name;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  const std::string wanted = Lower(name);
  for (std::filesystem::directory_iterator it(programDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (Lower(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path();
  }
  return std::nullopt;
}

void FloodFillAt(double pixelX, double pixelY, Colour colour, RasterSurface& surface) {
  if (!(std::abs(pixelX) < 1e9) || !(std::abs(pixelY) < 1e9)) return;
  surface.FloodFill(static_cast<int>(std::nearbyint(pixelX)), static_cast<int>(std::nearbyint(pixelY)),
                    colour);
}

void DrawCoastlines(MapSession& session) {
  DrawCoastlines(session, session.baseCanvas, session.CoastlinePreviousX, true);
}

void DrawCoastlines(MapSession& session, DrawingSurface& target, long long& dateLineMemory, bool yield) {
  const auto path = FindProgramFile(session.programDir, kCoastlineFileName);
  if (!path) {
    ShowNotFound(session, kCoastlineFileName);
    return;
  }
  // An unreadable file draws nothing, like an empty one. A partial record at the end is ignored.
  const std::string data = ReadWholeFile(*path).value_or(std::string());
  const size_t records = data.size() / 6;
  const Projection& projection = session.frame.Projection();
  // The pen starts down: a file that begins in the middle of a line goes on from where the last one ended
  // (on the Miller map, checked against the date-line memory of the last build).
  MapPolyline line(target, target.ForeColour(), false);
  const auto tracer = projection.CoastlineTracer(line, dateLineMemory);
  for (size_t r = 0; r < records; ++r) {
    const char* rec = data.data() + r * 6;
    const int pen = ReadInt16(rec);
    if (pen > 1000) {
      line.Lift();
      if (yield) session.toolkit.ProcessEventsIfDue();
    }
    tracer->Add(ReadInt16(rec + 2) / 60.0, ReadInt16(rec + 4) / 60.0);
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

void PaintWater(MapSession& session) {
  PaintWater(session, session.baseCanvas);
}

void PaintWater(MapSession& session, RasterSurface& canvas) {
  const Colour water = ShownWaterColour(session.settings, session.frame);
  const auto path = FindProgramFile(session.programDir, kWaterSeedFileName);
  if (!path) {
    ShowNotFound(session, kWaterSeedFileName);
    return;
  }
  const auto data = ReadWholeFile(*path);
  if (!data) return;
  const ProjectionFacts& facts = session.frame.Facts();
  const auto projection = facts.make(session.mapGeometry);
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
    const SeedPlacement seed =
        facts.waterSeed(line.substr(0, comma), line.substr(comma + 1), *projection, canvas);
    if (seed.verdict == SeedVerdict::Stop) break;
    if (seed.verdict == SeedVerdict::Fill) FloodFillAt(seed.pixelX, seed.pixelY, water, canvas);
  }
}

namespace {

// The drawing of a build on a canvas of the map shown (the base canvas, or one of another size) at the size
// it has: land, coastlines, water, ice, the relief (by `relief`) and the grey round the disc.
template <typename Relief>
void PaintBaseMap(MapSession& session, RasterSurface& canvas, long long& dateLineMemory, bool yield,
                  Relief relief) {
  const ProjectionFacts& facts = session.frame.Facts();
  const Colour land = ShownLandColour(session.settings, session.frame);
  canvas.SetBackColour(colours::kWhite);
  canvas.RemovePicture();
  canvas.SetForeColour(colours::kBlack);
  canvas.SetPenWidth(1);

  facts.drawOutline(canvas, session.mapGeometry);
  FloodFillAt(ClassicCanvasFactors(canvas).x * 333, ClassicCanvasFactors(canvas).y * 333, land, canvas);
  DrawCoastlines(session, canvas, dateLineMemory, yield);
  PaintWater(session, canvas);
  // The polygons' own seeds come in addition to the file's; with no seed file the map has no water, as
  // before.
  if (FindProgramFile(session.programDir, kWaterSeedFileName)) PaintPolygonWater(session, canvas);

  if (const auto ice = facts.iceSeed(*facts.make(session.mapGeometry), canvas))
    FloodFillAt(ice->x, ice->y, kIceColour, canvas);

  relief();
  if (facts.outsideColour) FloodFillAt(1, 1, *facts.outsideColour, canvas);
}

}  // namespace

bool BuildBaseMap(MapSession& session, const BaseMapBuildOptions& options) {
  if (session.running == LongWork::BaseMapBuild) return false;
  LongWorkScope scope(session.running, LongWork::BaseMapBuild);
  // Decided when the build starts: an options dialog opened while the coastlines yield loads the menus from
  // the settings, and the map must not change its mind half-way.
  bool overlay = session.menus.mnuTopo.Checked();
  // The relief's question is asked while the old map is still shown.
  if (overlay && options.confirmOverlay) overlay = AskForTopoOverlay(session);

  if (session.hooks.repaintMap) session.hooks.repaintMap();
  session.visibleMap.RemovePicture();
  ++session.layers.shownBaseMap.canvasBuilds;
  PaintBaseMap(session, session.baseCanvas, session.CoastlinePreviousX, true, [&] {
    if (overlay) ApplyTopoOverlay(session, false);
  });

  if (options.saveToProgramFolder)
    session.baseCanvas.SaveImage(BaseMapFilePath(session.programDir, session.frame.Facts()).string());
  session.toolkit.SetBusyPointer(false);
  return true;
}

bool BuildBaseMapAtSize(MapSession& session, RasterSurface& target, int width, int height,
                        double deviceScale) {
  if (session.running == LongWork::BaseMapBuild || width <= 0 || height <= 0) return false;
  // A missing data file: the build of the canvas has said so, and the stretched canvas is what there is.
  if (!FindProgramFile(session.programDir, kCoastlineFileName) ||
      !FindProgramFile(session.programDir, kWaterSeedFileName))
    return false;
  RasterSurface canvas;
  canvas.SetSizePixels(width, height);
  const RasterSurface& shape = session.baseCanvas;
  canvas.SetScale(shape.ScaleLeft(), shape.ScaleTop(), shape.ScaleWidth(), shape.ScaleHeight());
  canvas.SetDeviceScale(deviceScale);
  // The Miller coastlines' date-line memory is the canvas's: this build goes on from a copy.
  long long dateLineMemory = session.CoastlinePreviousX;
  const bool overlay = session.menus.mnuTopo.Checked();
  PaintBaseMap(session, canvas, dateLineMemory, false, [&] {
    if (overlay) SampleTopoOverlay(session, canvas);
  });
  target = std::move(canvas);
  return true;
}

}  // namespace tolvane
