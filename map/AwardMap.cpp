/*
 * Draws one award's regions on the session's map and keeps the count behind them up to date.
 * ShowAward records the choice and calls CountShownAwards, which loads the tables on first need
 * and reads the log again only when its key has changed. Tables, regions, tally and choice are
 * kept in session.awards. The three registered layers read that state at each draw and draw
 * nothing until AwardLayersShown holds, so a failed count hides them all.
 */
#include "map/AwardMap.h"

#include <filesystem>
#include <system_error>

#include "awards/AwardPass.h"
#include "awards/AwardSettings.h"
#include "loginput/DateChoice.h"
#include "map/GridOverlay.h"
#include "map/MapLayers.h"
#include "map/ProjectionTable.h"
#include "map/Style.h"

namespace tolvane {
namespace {

// The class colours of the picture's style.
AwardColours ColoursOf(const Style& style) {
  AwardColours colours;
  colours.confirmed = style.confirmed;
  colours.worked = style.worked;
  return colours;
}

// What a count depends on: the log as it stands on disk, the options of the map shown and the accepted
// confirmations.
std::string CountKey(const MapSession& session) {
  // The key must hold whatever can change the count, since an equal key makes CountShownAwards
  // keep the old tally.
  std::string key = session.AdifFileName;
  std::error_code ec;
  // A failed size or time query counts as 0, so a log that disappears changes the key instead of
  // throwing.
  const auto size = std::filesystem::file_size(session.AdifFileName, ec);
  key += "\n" + std::to_string(ec ? 0 : size);
  const auto written = std::filesystem::last_write_time(session.AdifFileName, ec);
  key += "\n" + std::to_string(ec ? 0 : written.time_since_epoch().count());
  const MapOptionsDialog& options = ShownOptions(session);
  key += "\n" + PlottingOptionsKey(options, session.positionsFrom);
  const DateChoice& d = options.dates;
  for (const std::string* v : {&d.preset, &d.from, &d.to, &d.hours}) key += "\n" + *v;
  for (Award a : kAllAwards) key += "\n" + session.ReadIniString(kAwardsSection, InfoOf(a).settingsKey, "");
  return key;
}

class AwardFillLayer final : public MapLayer {
 public:
  explicit AwardFillLayer(MapSession& session) : MapLayer(layer_ids::kAwardFill, 15), session_(session) {}
  bool OnBaseMapPixels() const override { return true; }
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) override {
    const AwardMapState& a = session_.awards;
    // A target without a raster surface gets no fill, while the outlines and the legend are still
    // drawn.
    RasterSurface* raster = target.Raster();
    if (raster == nullptr || !AwardLayersShown(session_)) return;
    FillAwardRegions(*raster, frame, *a.shown, {a.regions.get(), a.tally.get(), ColoursOf(style)});
  }

 private:
  MapSession& session_;
};

class AwardOutlineLayer final : public MapLayer {
 public:
  explicit AwardOutlineLayer(MapSession& session)
      : MapLayer(layer_ids::kAwardOutlines, 26), session_(session) {}
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) override {
    const AwardMapState& a = session_.awards;
    if (!AwardLayersShown(session_)) return;
    const AwardColours colours = ColoursOf(style);
    // The shown award is skipped here and drawn last, so its own colour and names lie over the
    // neighbours' outlines.
    for (const AwardLayerKind other : a.outlined)
      if (other != *a.shown) DrawAwardOutlines(target, frame, other, *a.regions, colours.otherOutline, false);
    DrawAwardOutlines(target, frame, *a.shown, *a.regions, colours.outline, true);
  }

 private:
  MapSession& session_;
};

}  // namespace

void RegisterAwardLayers(MapSession& session) {
  session.menus.mnuAwardNone.SetChecked(true);
  // The layers hold the session by reference, so it must outlive them.
  session.layers.stack.Add(std::make_shared<AwardFillLayer>(session));
  session.layers.stack.Add(std::make_shared<AwardOutlineLayer>(session));
  // The legend over the meridians: what the layer counts and which confirmations it accepts.
  const MapSession& s = session;
  session.layers.stack.Add(std::make_shared<DrawingLayer>(
      layer_ids::kAwardLegend, 45, [&s](const MapFrame&, DrawingSurface& target, const Style& style) {
        if (!AwardLayersShown(s)) return;
        FontSpec font;
        font.heightPixels = target.DevicePixels(11);
        // The target's own colour is put back after the text, so the legend's colour does not
        // carry over to what is drawn next.
        const Colour fore = target.ForeColour();
        target.SetForeColour(ColoursOf(style).outline);
        // Bottom left: the top-left corner holds the legend of the marker colours.
        const double top = target.PixelHeight() - target.DevicePixels(6) - font.heightPixels;
        PrintWithHalo(target, target.FromPixelX(target.DevicePixels(6)), target.FromPixelY(top),
                      AwardLegendText(*s.awards.shown, *s.awards.tally), font);
        target.SetForeColour(fore);
      }));
}

bool LoadSessionAwardTables(MapSession& session, std::string& problem) {
  AwardMapState& a = session.awards;
  // Only success is remembered: after a failure the next call reads the files again.
  if (a.tables) return true;
  auto tables = std::make_shared<AwardTables>();
  if (!LoadAwardTables(session.programDir, *tables, problem)) {
    a.tablesProblem = problem;
    return false;
  }
  // AwardRegions keeps a reference to the tables, so both go into the session together; moving the
  // shared pointer leaves the tables at the same address.
  a.regions = std::make_shared<AwardRegions>(*tables);
  a.tables = std::move(tables);
  a.tablesProblem.clear();
  return true;
}

bool CountShownAwards(MapSession& session, std::string& problem) {
  if (!LoadSessionAwardTables(session, problem)) return false;
  AwardMapState& a = session.awards;
  const std::string key = CountKey(session);
  if (a.tally && a.countedFor == key) return true;
  // The old count goes first, so a failure below leaves no tally that belongs to other options.
  a.tally.reset();
  a.countedFor.clear();
  if (session.AdifFileName.empty()) {
    problem = "no log is plotted";
    return false;
  }
  const MapOptionsDialog& options = ShownOptions(session);
  AwardPassJob job;
  job.log = session.AdifFileName;
  job.programDir = session.programDir;
  job.toolkit = &session.toolkit;
  job.positions = ShownPositionResolver(session);
  job.filter = &options.filter;
  DateFilterOf(options.dates, UtcNow(), job.dates);
  // The tally is sized by the number of entities, which is why the tables must be loaded before
  // this point.
  auto tally = std::make_shared<AwardTally>(ReadAwardRules(session.settings),
                                            static_cast<int>(a.tables->countries->EntityCount()));
  const AwardPassResult result = CountAwards(job, *a.tables, *tally);
  if (!result.read) {
    problem = "cannot read " + session.AdifFileName + ": " + result.error;
    return false;
  }
  // Tally and key are stored together, and only after the log was read.
  a.tally = std::move(tally);
  a.countedFor = key;
  return true;
}

// The result keeps the order of kAllAwardLayers: CqZones gives Fields, ItuZones, Dxcc, States,
// Continents.
std::vector<AwardLayerKind> OtherAwardLayers(AwardLayerKind kind) {
  std::vector<AwardLayerKind> others;
  for (const AwardLayerKind other : kAllAwardLayers)
    if (other != kind && other != AwardLayerKind::Squares) others.push_back(other);
  return others;
}

bool ShowAward(MapSession& session, std::optional<AwardLayerKind> kind, std::vector<AwardLayerKind> outlined,
               std::string& problem) {
  AwardMapState& a = session.awards;
  a.outlined = std::move(outlined);
  a.shown = kind;
  // Switching off keeps the tally, so showing an award again with an unchanged key needs no new
  // count.
  if (!kind) return true;
  if (CountShownAwards(session, problem)) return true;
  a.shown.reset();
  return false;
}

// The draw code dereferences shown, regions and tally without further checks, so it must ask this
// first.
bool AwardLayersShown(const MapSession& session) {
  const AwardMapState& a = session.awards;
  return a.shown && a.regions && a.tally;
}

}  // namespace tolvane
