#include "map/MapView.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/HomeMarker.h"
#include "map/MapGeometry.h"
#include "map/MapLayers.h"
#include "map/OperatingAids.h"
#include "map/PositionOption.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "map/Style.h"
#include "platform/SettingsValues.h"

namespace tolvane {

namespace {

constexpr int kCanvasTwips = 10000;

bool BuildRunning(const MapSession& session) {
  return session.running == LongWork::BaseMapBuild;
}

void Repaint(MapSession& session) {
  if (session.hooks.repaintMap) session.hooks.repaintMap();
}

void LayOut(MapSession& session) {
  if (session.hooks.layoutMainWindow)
    session.hooks.layoutMainWindow();
  else
    RefreshVisibleMap(session);
}

struct FlagRow {
  const char* key;
  MenuItem ViewMenus::*menu;
  bool missing;  // the check mark when the key is empty
};

// In the order the loader reads them.
constexpr FlagRow kSharedFlags[] = {
    {"Topo", &ViewMenus::mnuTopo, false},
    {"ShowMe", &ViewMenus::mnuShowMe, true},
    {"Meridian", &ViewMenus::mnuMeridian, false},
};
constexpr FlagRow kCompassFlags[] = {
    {"ShowComp", &ViewMenus::mnuShowCompass, false}, {"CompNorm", &ViewMenus::mnuLightCompass, true},
    {"CompBold", &ViewMenus::mnuBoldCompass, false}, {"15Deg", &ViewMenus::mnu15Degrees, false},
    {"45Deg", &ViewMenus::mnu45Degrees, false},
};

struct GroupKeys {
  const char* prefix;
  CheckGroup FilterOptionSet::*group;
};
constexpr GroupKeys kGroups[] = {{"Band", &FilterOptionSet::chkBand},
                                 {"Mode", &FilterOptionSet::chkMode},
                                 {"IOTA", &FilterOptionSet::chkIOTA}};

constexpr const char* kMarkerWords[] = {"Small", "Medium", "Large"};

// The date choice's keys; a settings file that never had one keeps none.
struct DateKey {
  const char* key;
  std::string DateChoice::*text;
};
constexpr DateKey kDateKeys[] = {{"DatePreset", &DateChoice::preset},
                                 {"DateFrom", &DateChoice::from},
                                 {"DateTo", &DateChoice::to},
                                 {"DateHours", &DateChoice::hours}};
constexpr const char* kLineWords[] = {"1", "2", "3"};

// The match is exact; an empty or unknown value gives -1, and the callers then leave the selection
// alone.
int WordIndex(const std::string& value, const char* const (&words)[3]) {
  for (int i = 0; i < 3; ++i)
    if (value == words[i]) return i;
  return -1;
}

void LoadFlags(MapSession& session, const char* section, const FlagRow* begin, const FlagRow* end) {
  for (const FlagRow* row = begin; row != end; ++row) {
    const auto flag = ParseFlag(session.ReadIniString(section, row->key));
    (session.menus.*(row->menu)).SetChecked(flag.value_or(row->missing));
  }
}

void LoadViewOptions(MapSession& session, const ProjectionFacts& facts) {
  const char* section = facts.section;
  LoadFlags(session, section, std::begin(kSharedFlags), std::end(kSharedFlags));
  if (facts.compass) LoadFlags(session, section, std::begin(kCompassFlags), std::end(kCompassFlags));
  LoadHome(session);
  bool anyTicked = false;
  for (const ProjectionFacts* p : AllProjections())
    anyTicked = anyTicked || (session.menus.*(p->menu)).Checked();
  if (!anyTicked) ShowProjection(session, facts);

  ReadMapOptionsDialog(session.settings, section, session.*(facts.options));
  LoadOperatingAids(session.menus, session.aids, session.settings, section);
}

void SaveViewOptions(MapSession& session, const ProjectionFacts& facts) {
  const char* section = facts.section;
  const ViewMenus& m = session.menus;
  const auto flag = [&](const char* key, const MenuItem& item) {
    session.WriteIniString(section, key, FlagText(item.Checked()));
  };
  flag("Topo", m.mnuTopo);
  flag("ShowMe", m.mnuShowMe);
  flag("Meridian", m.mnuMeridian);
  if (facts.compass) {
    flag("ShowComp", m.mnuShowCompass);
    flag("CompBold", m.mnuBoldCompass);
    flag("CompNorm", m.mnuLightCompass);
    flag("15Deg", m.mnu15Degrees);
    flag("45Deg", m.mnu45Degrees);
  }
  MapOptionsDialog& dialog = session.*(facts.options);
  for (const GroupKeys& g : kGroups) {
    const CheckGroup& group = dialog.filter.*(g.group);
    for (int i = 0; i < group.Count(); ++i) {
      const std::string key = g.prefix + std::to_string(i);
      if (StoresBoxKey(i, group.Value(i), !session.ReadIniString(section, key).empty()))
        session.WriteIniString(section, key, std::to_string(group.Value(i)));
    }
  }
  for (const DateKey& d : kDateKeys)
    if (!(dialog.dates.*(d.text)).empty() || !session.ReadIniString(section, d.key).empty())
      session.WriteIniString(section, d.key, dialog.dates.*(d.text));
  session.WriteIniString(section, "Call", std::to_string(dialog.chkCall.Value()));
  session.WriteIniString(section, "LatLong", std::to_string(dialog.chkLatLong.Value()));
  session.WriteIniString(section, "Country", std::to_string(dialog.chkCountry.Value()));
  // With no option selected the stored choice stays as it is.
  if (const int i = dialog.marker.Selected(); i >= 0)
    session.WriteIniString(section, "Marker", kMarkerWords[i]);
  if (const int i = dialog.line.Selected(); i >= 0) {
    session.WriteIniString(section, "Line", kLineWords[i]);
    session.stats.PlotLineWidth = i + 1;
  }
  if (const int i = dialog.colourBy.Selected(); i >= 0)
    SaveColourScheme(session.settings, section, static_cast<ColourScheme>(i));
}

// The base map of the projection switched to, its saved picture read once; the model's QSOs are placed on it
// before the one compose, so that compose shows them. True when they were placed.
bool ShowBaseMapOfSwitch(MapSession& session) {
  session.baseCanvas.RemovePicture();
  session.visibleMap.RemovePicture();
  if (session.hooks.centreMainWindow) session.hooks.centreMainWindow();
  if (!LoadSavedBaseMap(session)) {
    // Built and saved, then read back from the file as every reload does.
    session.menus.mnuMeridian.SetChecked(false);
    session.menus.mnuTopo.SetChecked(false);
    BuildBaseMap(session);
    ReloadBaseMap(session);
    return false;
  }
  session.plotLine.Hide();
  // A pass that is still running places its own QSOs; the model is placed again only when none runs.
  const bool place =
      session.LogPlotted && session.running == LongWork::None && ModelPlottedWithShownOptions(session);
  if (place) PlaceModelOnShownMap(session);
  LayOut(session);
  return place;
}

void SwitchProjection(MapSession& session, const ProjectionFacts& to) {
  if (BuildRunning(session)) return;
  ShellHooks& h = session.hooks;
  ViewMenus& m = session.menus;
  const bool statsWasOpen = h.statsWindowVisible && h.statsWindowVisible();
  if (statsWasOpen && h.hideStatsWindow) h.hideStatsWindow();
  m.mnuCompass.SetEnabled(to.compass);
  if (h.setMainWindowVisible) h.setMainWindowVisible(false);
  LoadViewOptions(session, to);

  bool placed = false;
  if (!(m.*(to.menu)).Checked()) {
    ShowProjection(session, to);
    if (h.setMainWindowTitle) h.setMainWindowTitle(to.caption);
    const auto size = ParseWholeNumber(session.ReadIniString("Globals", to.windowSizeKey));
    const int twips =
        size && *size > 0 && *size < 1000000 ? static_cast<int>(*size) : to.defaultWindowSizeTwips;
    const bool byHeight = to.shape == PictureShape::Square;
    if (byHeight && h.setMainWindowHeight) h.setMainWindowHeight(twips);
    if (!byHeight && h.setMainWindowWidth) h.setMainWindowWidth(twips);
    if (h.fitWindowToProjection) h.fitWindowToProjection();
    placed = ShowBaseMapOfSwitch(session);
    SaveViewOptions(session, to);
    session.WriteIniString("Globals", "Display", to.displayValue);
  }
  if (h.setMainWindowVisible) h.setMainWindowVisible(true);
  if (statsWasOpen) {
    if (h.closeStatsWindow) h.closeStatsWindow();
    if (h.viewStatistics) h.viewStatistics();
  }
  // The QSOs plotted are placed again on this map; only a filter or position option of its own, which keeps
  // other QSOs, has the log read again.
  if (session.LogPlotted && !placed) {
    if (ModelPlottedWithShownOptions(session)) {
      PlaceModelOnShownMap(session);
      ComposeVisibleMap(session);
    } else if (h.loadAdif) {
      h.loadAdif();
    }
  }
}

void ChangeBaseColour(MapSession& session, const char* key, Colour defaultColour) {
  if (BuildRunning(session)) return;
  const char* section = session.frame.Facts().section;
  const Colour inEffect = ParseColour(session.ReadIniString(section, key)).value_or(defaultColour);
  const auto chosen = session.toolkit.ChooseColour(inEffect);
  if (!chosen) return;
  session.WriteIniString(section, key, std::to_string(*chosen));
  if (*chosen != inEffect) RecreateBaseMap(session);
}

}  // namespace

void SetUpMapSurfaces(MapSession& session) {
  SetMapShape(session, -0.999f, 20000);
  session.baseCanvas.SetSizeTwips(kCanvasTwips, kCanvasTwips);
  for (RasterSurface* s : {&session.baseCanvas, &session.visibleMap})
    s->SetScale(-kCanvasHalfExtent, kCanvasHalfExtent, 2 * kCanvasHalfExtent, -2 * kCanvasHalfExtent);
}

void ReadMapOptionsDialog(const IniFile& settings, const char* section, MapOptionsDialog& dialog) {
  for (const GroupKeys& g : kGroups) {
    CheckGroup& group = dialog.filter.*(g.group);
    const std::string prefix = g.prefix;
    if (settings.ReadIniString(section, prefix + "0", "").empty()) {
      group.SetValue(0, 1);
      continue;
    }
    // Box by box from 0; the group's click rule keeps OFF consistent with the others.
    for (int i = 0; i < group.Count(); ++i)
      group.SetValue(i, ParseCheckState(settings.ReadIniString(section, prefix + std::to_string(i), "")));
  }
  if (const int i = WordIndex(settings.ReadIniString(section, "Marker", ""), kMarkerWords); i >= 0)
    dialog.marker.Select(i);
  if (const int i = WordIndex(settings.ReadIniString(section, "Line", ""), kLineWords); i >= 0)
    dialog.line.Select(i);
  for (const DateKey& d : kDateKeys) dialog.dates.*(d.text) = settings.ReadIniString(section, d.key, "");
  dialog.chkCall.SetValue(ParseCheckState(settings.ReadIniString(section, "Call", "")));
  dialog.chkLatLong.SetValue(ParseCheckState(settings.ReadIniString(section, "LatLong", "")));
  dialog.chkCountry.SetValue(ParseCheckState(settings.ReadIniString(section, "Country", "")));
  dialog.colourBy.Select(static_cast<int>(ReadColourScheme(settings, section)));
}

void LoadGCViewOptions(MapSession& session) {
  LoadViewOptions(session, AzimuthalMap());
}
void LoadMCViewOptions(MapSession& session) {
  LoadViewOptions(session, MillerMap());
}
void SaveGCViewOptions(MapSession& session) {
  SaveViewOptions(session, AzimuthalMap());
}
void SaveMCViewOptions(MapSession& session) {
  SaveViewOptions(session, MillerMap());
}
void SaveShownViewOptions(MapSession& session) {
  SaveViewOptions(session, session.frame.Facts());
}

void ShowAzimuthalMap(MapSession& session) {
  SwitchProjection(session, AzimuthalMap());
}
void ShowMillerMap(MapSession& session) {
  SwitchProjection(session, MillerMap());
}

bool LoadSavedBaseMap(MapSession& session) {
  const std::filesystem::path path = BaseMapFilePath(session.programDir, session.frame.Facts());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  RasterSurface& canvas = session.baseCanvas;
  if (!canvas.LoadPicture(path.string())) return false;
  // The picture brings its pixel size; the canvas keeps its twips, so its scale stays exact.
  canvas.SetSizeTwips(kCanvasTwips, kCanvasTwips);
  return true;
}

void ShowSavedBaseMap(MapSession& session) {
  if (BuildRunning(session)) return;
  session.baseCanvas.RemovePicture();
  session.visibleMap.RemovePicture();
  if (session.hooks.centreMainWindow) session.hooks.centreMainWindow();
  if (LoadSavedBaseMap(session)) {
    LayOut(session);
    return;
  }
  session.menus.mnuMeridian.SetChecked(false);
  session.menus.mnuTopo.SetChecked(false);
  BuildBaseMap(session);
}

void ReloadBaseMap(MapSession& session) {
  // A tick in the middle of a build would wipe the canvas the build is drawing on.
  if (BuildRunning(session)) return;
  session.plotLine.Hide();
  session.baseCanvas.Clear();
  // The saved base map may have been deleted since it was written: build it again (it is then saved anew).
  if (!LoadSavedBaseMap(session)) BuildBaseMap(session);
  LayOut(session);
}

void RefreshVisibleMap(MapSession& session) {
  RasterSurface& visible = session.visibleMap;
  // A resize comes through here: the frame takes the visible map's pixels.
  FitFrameToPicture(session, visible);
  // On the Miller map the home marker's position comes from the settings, read again.
  if (session.menus.mnuShowMe.Checked()) RefreshHomeReference(session);
  ComposeMap(session, session.layers.stack, session.frame, visible);
  Repaint(session);
  session.plotLine.Hide();
}

void RecreateBaseMap(MapSession& session) {
  if (BuildRunning(session)) return;
  LoadHome(session);
  session.toolkit.SetBusyPointer(true);
  Repaint(session);
  session.baseMapRefreshTimer.SetEnabled(false);
  session.baseCanvas.RemovePicture();
  BuildBaseMap(session);
  session.baseMapRefreshTimer.SetEnabled(true);
  ReloadBaseMap(session);
  SaveShownViewOptions(session);
  session.toolkit.SetBusyPointer(false);
}

void ComposeVisibleMap(MapSession& session) {
  // Long work draws on the visible map (a pass's markers, a build's coastlines): it is composed when that
  // ends.
  if (session.running != LongWork::None) return;
  PlotLine& line = session.plotLine;
  const PlotLine kept = line;
  RefreshVisibleMap(session);
  if (kept.visible) {
    line.Show(kept.x1, kept.y1, kept.x2, kept.y2, kept.width, kept.colour);
    line.SetPaths(kept.shortPath, kept.longPath);
  }
  Repaint(session);
}

void RebuildMap(MapSession& session) {
  if (BuildRunning(session)) return;
  session.toolkit.SetBusyPointer(true);
  Repaint(session);
  session.baseCanvas.RemovePicture();
  BuildBaseMap(session);
  ReloadBaseMap(session);
  SaveShownViewOptions(session);
  session.toolkit.SetBusyPointer(false);
}

namespace {

// What the canvas is built from, but for the build that drew it.
ShownBaseMap::Facts CanvasFacts(const MapSession& session) {
  return {.projection = &session.frame.Facts(),
          .homeLatitude = session.mapGeometry.HomeLatitude,
          .homeLongitude = session.mapGeometry.HomeLongitude,
          .land = ShownLandColour(session.settings, session.frame),
          .water = ShownWaterColour(session.settings, session.frame),
          .relief = session.menus.mnuTopo.Checked(),
          .canvasBuild = -1,
          .deviceScale = 1};
}

}  // namespace

void ToggleRelief(MapSession& session) {
  if (BuildRunning(session)) return;
  ShownBaseMap& shown = session.layers.shownBaseMap;
  KeptReliefBaseMap& kept = session.layers.keptRelief;
  const bool to = !session.menus.mnuTopo.Checked();
  const ShownBaseMap::Facts now = CanvasFacts(session);
  ShownBaseMap::Facts wanted = now;
  wanted.relief = to;
  if (kept.held && kept.validWhile == shown.canvasBuilds && kept.facts == wanted &&
      kept.canvas.PixelWidth() == session.baseCanvas.PixelWidth() &&
      kept.canvas.PixelHeight() == session.baseCanvas.PixelHeight()) {
    // The map of that setting was built before and nothing has been built since: it comes back (saved
    // again as the base-map file), and the one shown is kept in its place.
    session.menus.mnuTopo.SetChecked(to);
    const long long putAway = shown.canvasBuilds;
    const long long restored = kept.canvasBuild;
    std::swap(kept.canvas, session.baseCanvas);
    std::swap(kept.shown, shown.picture);
    std::swap(kept.shownFacts, shown.facts);
    kept.facts = now;
    kept.canvasBuild = putAway;
    // The canvas is another one: a build number of its own, which the picture drawn from it takes too.
    ++shown.canvasBuilds;
    if (shown.facts.canvasBuild == restored) shown.facts.canvasBuild = shown.canvasBuilds;
    kept.validWhile = shown.canvasBuilds;
    session.baseCanvas.SaveImage(BaseMapFilePath(session.programDir, session.frame.Facts()).string());
    ReloadBaseMap(session);
    SaveShownViewOptions(session);
    return;
  }
  kept.held = true;
  kept.facts = now;
  kept.canvasBuild = shown.canvasBuilds;
  kept.canvas = session.baseCanvas;
  kept.shown = shown.picture;
  kept.shownFacts = shown.facts;
  session.menus.mnuTopo.SetChecked(to);
  RebuildMap(session);
  SaveShownViewOptions(session);
  // A relief declined at its question builds the map without it: there is nothing to switch back to.
  kept.held = session.menus.mnuTopo.Checked() == to;
  kept.validWhile = shown.canvasBuilds;
}

void ChooseLandColour(MapSession& session) {
  ChangeBaseColour(session, "LandColor", kDefaultLandColour);
}

void ChooseWaterColour(MapSession& session) {
  ChangeBaseColour(session, "WaterColor", kDefaultWaterColour);
}

void ResetBaseColours(MapSession& session) {
  if (BuildRunning(session)) return;
  const char* section = session.frame.Facts().section;
  session.WriteIniString(section, "LandColor", std::to_string(kDefaultLandColour));
  session.WriteIniString(section, "WaterColor", std::to_string(kDefaultWaterColour));
  RecreateBaseMap(session);
}

void ChooseCustomReliefPicture(MapSession& session) {
  // The relief overlay reads reliefPicture while it runs.
  if (BuildRunning(session)) return;
  OpenFileRequest request;
  request.title = session.frame.Facts().customMapTitle;
  request.filter = "JPG Files (*.JPG)|*.JPG|BMP Files (*.BMP)|*.BMP";
  request.initialFolder = session.programDir.string();
  const auto chosen = session.toolkit.ChooseOpenFile(request);
  if (!chosen || chosen->empty()) return;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(*chosen, ec);
  if (ec) full = *chosen;
  if (!session.reliefPicture.LoadPicture(full.string())) {
    session.toolkit.ShowMessage(
        "The picture '" + full.string() +
            "' cannot be used as a base map: it is not a JPG or BMP picture that can be "
            "read, or it is too large. The current base map picture stays.",
        MessageStyle::OkExclamation);
    return;
  }
  session.reliefPictureLoaded = true;
  session.WriteIniString(session.frame.Facts().section, "BaseMap", full.string());
  RecreateBaseMap(session);
}

bool LoadBuiltInReliefPicture(MapSession& session) {
  const auto path = FindProgramFile(session.programDir, kReliefPictureFileName);
  const std::string name = std::string("the file '") + kReliefPictureFileName + "'";
  std::string reason;
  if (!path) {
    session.reliefPictureProblem = name + " is missing";
    return false;
  }
  if (!session.reliefPicture.LoadPicture(path->string(), reason)) {
    session.reliefPictureProblem = name + " cannot be used: " + reason;
    return false;
  }
  session.reliefPictureProblem.clear();
  session.reliefPictureLoaded = true;
  return true;
}

bool LoadStoredReliefPicture(MapSession& session) {
  const std::string stored = session.ReadIniString(session.frame.Facts().section, "BaseMap");
  std::error_code ec;
  if (stored.empty() || !std::filesystem::is_regular_file(stored, ec)) return false;
  if (!session.reliefPicture.LoadPicture(stored)) return false;
  session.reliefPictureLoaded = true;
  return true;
}

}  // namespace tolvane
