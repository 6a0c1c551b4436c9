#include "map/MapLayers.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "loginput/QsoClass.h"
#include "map/BaseMap.h"
#include "map/Decorations.h"
#include "map/LegendLayer.h"
#include "map/MapFrame.h"
#include "map/MapSession.h"
#include "map/ProjectionTable.h"
#include "map/QsoPlotting.h"

namespace tolvane {

namespace {

bool BuildRunning(const MapSession& session) {
  return session.running == LongWork::BaseMapBuild;
}

// A region of the map rather than the whole of it: its base map is drawn for the view.
bool Zoomed(const MapFrame& frame) {
  return !(frame.Region() == MapRegion{});
}

ShownBaseMap::Facts ShownBaseMapFacts(const MapSession& session, double deviceScale) {
  return {.projection = &session.frame.Facts(),
          .homeLatitude = session.mapGeometry.HomeLatitude,
          .homeLongitude = session.mapGeometry.HomeLongitude,
          .land = ShownLandColour(session.settings, session.frame),
          .water = ShownWaterColour(session.settings, session.frame),
          .relief = session.menus.mnuTopo.Checked(),
          .canvasBuild = session.layers.shownBaseMap.canvasBuilds,
          .deviceScale = deviceScale};
}

// The picture a raster map is composed from: the base map at the map's size when the window asks for one and
// the canvas does not fit (drawn now unless deferred; while deferred, the last one of another size
// stretched); the canvas, which the saved base map is read into, otherwise.
const RasterSurface& ShownBase(MapSession& session, const RasterSurface& visible) {
  const RasterSurface& canvas = session.baseCanvas;
  ShownBaseMap& shown = session.layers.shownBaseMap;
  const bool fits = visible.PixelWidth() == canvas.PixelWidth() &&
                    visible.PixelHeight() == canvas.PixelHeight() && visible.DeviceScale() == 1;
  shown.stretched = false;
  if (!shown.enabled || fits) return canvas;
  shown.stretched = true;
  if (BuildRunning(session)) return canvas;
  const ShownBaseMap::Facts facts = ShownBaseMapFacts(session, visible.DeviceScale());
  const bool sized = shown.picture.PixelWidth() == visible.PixelWidth() &&
                     shown.picture.PixelHeight() == visible.PixelHeight();
  const auto sizedLikeVisible = [&](const RasterSurface& p) {
    return p.PixelWidth() == visible.PixelWidth() && p.PixelHeight() == visible.PixelHeight();
  };
  if (!(shown.facts == facts) && shown.previousFacts == facts && sizedLikeVisible(shown.previousPicture)) {
    std::swap(shown.picture, shown.previousPicture);
    std::swap(shown.facts, shown.previousFacts);
  } else if ((!(shown.facts == facts) || !sized) && !shown.deferred) {
    RasterSurface drawn;
    if (BuildBaseMapAtSize(session, drawn, visible.PixelWidth(), visible.PixelHeight(),
                           visible.DeviceScale())) {
      if (sized && !(shown.facts == facts)) {
        shown.previousPicture = std::move(shown.picture);
        shown.previousFacts = shown.facts;
      }
      shown.picture = std::move(drawn);
      shown.facts = facts;
      ++shown.draws;
    }
  }
  if (!(shown.facts == facts) || shown.picture.Image().isNull()) return canvas;
  shown.stretched = !(shown.picture.PixelWidth() == visible.PixelWidth() &&
                      shown.picture.PixelHeight() == visible.PixelHeight());
  return shown.picture;
}

// The base map: on a raster the picture it is composed from, stretched to the target; beneath a picture of
// paths the fills at the picture's own resolution (a stretched canvas would show its pixels on a poster),
// built at that size unless the canvas has it; the canvas scaled only when no build can run now or the data
// files are missing.
class BaseMapLayer final : public MapLayer {
 public:
  explicit BaseMapLayer(MapSession& session) : MapLayer(layer_ids::kBaseMap, 0), session_(session) {}
  bool OnBaseMapPixels() const override { return true; }
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style&) override {
    RasterSurface* raster = target.Raster();
    if (raster == nullptr) return;
    if (Zoomed(frame)) {
      ShownBaseMap& shown = session_.layers.shownBaseMap;
      // A window being dragged to another size stretches the view's last picture until the size settles.
      const RasterSurface* held = shown.deferred ? HeldZoomedBaseMap(session_, frame) : nullptr;
      shown.stretched = held != nullptr;
      if (const RasterSurface* zoomed = held ? held
                                             : ZoomedBaseMap(session_, frame, raster->PixelWidth(),
                                                             raster->PixelHeight(), raster->DeviceScale())) {
        raster->StretchFrom(*zoomed);
        return;
      }
    }
    raster->StretchFrom(ShownBase(session_, *raster));
  }
  void DrawBeneathPaths(const MapFrame& frame, RasterSurface& beneath, const Style&) override {
    const RasterSurface& canvas = session_.baseCanvas;
    if (Zoomed(frame)) {
      RasterSurface zoomed;
      if (DrawZoomedBaseMap(session_, frame.WithPixels(beneath.PixelWidth(), beneath.PixelHeight(), 1),
                            zoomed, 1)) {
        RasterSurface fills = FillsOnly(zoomed);
        fills.SetScale(beneath.ScaleLeft(), beneath.ScaleTop(), beneath.ScaleWidth(), beneath.ScaleHeight());
        beneath = std::move(fills);
        return;
      }
    }
    const int width = beneath.PixelWidth(), height = beneath.PixelHeight();
    RasterSurface fills, built;
    if (canvas.PixelWidth() == width && canvas.PixelHeight() == height) {
      fills = FillsOnly(canvas);
    } else if (BuildBaseMapAtSize(session_, built, width, height, 1)) {
      fills = FillsOnly(built);
    } else {
      fills.SetSizePixels(width, height);
      fills.StretchFrom(FillsOnly(canvas));
    }
    // The fills keep their own twips: the aids drawn on them fall on the pixels they always did.
    fills.SetScale(beneath.ScaleLeft(), beneath.ScaleTop(), beneath.ScaleWidth(), beneath.ScaleHeight());
    beneath = std::move(fills);
  }

 private:
  MapSession& session_;
};

// The disc and the coastlines as paths, over the fills of a picture of paths; a raster has them in its base
// map.
class OutlineLayer final : public MapLayer {
 public:
  explicit OutlineLayer(MapSession& session) : MapLayer(layer_ids::kOutline, 5), session_(session) {}
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style&) override {
    if (target.Raster() != nullptr) return;
    target.SetForeColour(colours::kBlack);
    target.SetPenWidth(1);
    frame.Facts().drawOutline(target, frame.Geometry());
    if (Zoomed(frame)) {
      const GeoBox box = BoxInView(frame);
      if (const auto coast = CoastSourceFor(session_, box, frame.Region().zoom)) {
        DrawCoastSource(frame, *coast, box, target, session_.CoastlinePreviousX);
        return;
      }
    }
    long long dateLineMemory = session_.CoastlinePreviousX;
    DrawCoastlines(session_, target, dateLineMemory, false);
  }

 private:
  MapSession& session_;
};

// The compass rose, its labels as large against the map as on the canvas. On a raster of the canvas's size
// it is drawn in the canvas's own units (its 10000 twips are 666.67 pixels, not 667), where the canvas would
// have it; a picture of paths has the labels at their own size.
class CompassLayer final : public MapLayer {
 public:
  explicit CompassLayer(MapSession& session) : MapLayer(layer_ids::kCompass, 10), session_(session) {}
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) override {
    target.SetForeColour(colours::kBlack);
    RasterSurface* raster = target.Raster();
    // A picture drawn larger than the screen's map (its device scale) has its labels as much larger.
    if (raster == nullptr) {
      DrawCompass(session_.menus, frame.Geometry(), target, style.penScale);
      return;
    }
    const RasterSurface& canvas = session_.baseCanvas;
    const bool canvasSize =
        raster->PixelWidth() == canvas.PixelWidth() && raster->PixelHeight() == canvas.PixelHeight();
    const int twipsWide = raster->WidthTwips(), twipsHigh = raster->HeightTwips();
    if (canvasSize) raster->SetSizeTwips(canvas.WidthTwips(), canvas.HeightTwips());
    DrawCompass(session_.menus, frame.Geometry(), *raster,
                std::max(raster->PixelWidth() / static_cast<double>(canvas.PixelWidth()), style.penScale));
    if (canvasSize) raster->SetSizeTwips(twipsWide, twipsHigh);
  }

 private:
  MapSession& session_;
};

// Meridians and parallels, letting the window system run after every meridian.
class GraticuleLayer final : public MapLayer {
 public:
  explicit GraticuleLayer(MapSession& session) : MapLayer(layer_ids::kGraticule, 30), session_(session) {}
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) override {
    DrawGraticule(session_, frame.Projection(), style.meridian, target);
  }

 private:
  MapSession& session_;
};

// The home marker; `overMarkers`: the one drawn again over the QSO markers, while they are shown.
class HomeLayer final : public MapLayer {
 public:
  HomeLayer(MapSession& session, bool overMarkers)
      : MapLayer(overMarkers ? layer_ids::kHomeOverMarkers : layer_ids::kHome, overMarkers ? 55 : 40),
        session_(session),
        overMarkers_(overMarkers) {}
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) override {
    if (overMarkers_ && !QsoMarkersShown(session_)) return;
    const MapPoint home = frame.Projection().Home();
    DrawMarker(style.Marker(), target, home.x, home.y, style.home);
  }

 private:
  MapSession& session_;
  bool overMarkers_;
};

// The plot model's markers, class by class (Heard, Worked, Confirmed on top); nothing when the map shown or
// its home is not the one they were placed on.
class QsoMarkersLayer final : public MapLayer {
 public:
  explicit QsoMarkersLayer(MapSession& session) : MapLayer(layer_ids::kQsoMarkers, 50), session_(session) {}
  void Draw(const MapFrame&, DrawingSurface& target, const Style& style) override {
    if (!QsoMarkersShown(session_)) return;
    ShownMapCanvas canvas(session_, target, style);
    session_.plot.DrawMarkers(canvas);
  }

 private:
  MapSession& session_;
};

// The model's QSOs are recorded as standing on the map shown around the current home.
void StandOnShownMap(const MapSession& session, QsoMarkerStanding& standing) {
  standing.projection = &session.frame.Facts();
  standing.homeLatitude = session.mapGeometry.HomeLatitude;
  standing.homeLongitude = session.mapGeometry.HomeLongitude;
}

}  // namespace

void RegisterMapLayers(MapSession& session) {
  LayerStack& stack = session.layers.stack;
  stack.Add(std::make_shared<BaseMapLayer>(session));
  stack.Add(std::make_shared<OutlineLayer>(session));
  stack.Add(std::make_shared<CompassLayer>(session));
  stack.Add(std::make_shared<GraticuleLayer>(session));
  stack.Add(std::make_shared<HomeLayer>(session, false));
  stack.Add(std::make_shared<QsoMarkersLayer>(session));
  stack.Add(std::make_shared<HomeLayer>(session, true));
  RegisterLegendLayer(session);
}

void ShowTickedLayers(MapSession& session) {
  const ViewMenus& m = session.menus;
  const ProjectionFacts& shown = session.frame.Facts();
  LayerStack& stack = session.layers.stack;
  stack.SetVisible(layer_ids::kCompass, shown.compass && m.mnuShowCompass.Checked());
  stack.SetVisible(layer_ids::kGraticule, m.mnuMeridian.Checked());
  stack.SetVisible(layer_ids::kHome, m.mnuShowMe.Checked());
  stack.SetVisible(layer_ids::kHomeOverMarkers, m.mnuShowMe.Checked());
  stack.SetVisible(layer_ids::kGrayLine, m.mnuGrayLine.Checked());
  stack.SetVisible(layer_ids::kGridSquares, m.mnuGridSquares.Checked());
  stack.SetVisible(layer_ids::kDistanceRings, shown.distancesFromHome && m.mnuDistanceRings.Checked());
}

void ComposeMap(MapSession& session, const LayerStack& stack, const MapFrame& frame, DrawingSurface& target) {
  ShowTickedLayers(session);
  const MapScale scale = frame.Scale();
  target.SetScale(scale.left, scale.top, scale.width, scale.height);
  stack.Compose(frame, target, ShownStyle(session, target.DeviceScale()));
}

void FollowPlotModel(MapSession& session) {
  QsoMarkerStanding& standing = session.layers.markers;
  if (session.plot.Qsos().empty()) {
    standing.Clear();
    standing.modelWasEmpty = true;
    return;
  }
  if (!standing.modelWasEmpty) return;
  standing.modelWasEmpty = false;
  standing.plottedWith = PlottingOptionsKey(ShownOptions(session), session.positionsFrom);
  StandOnShownMap(session, standing);
}

bool QsoMarkersShown(const MapSession& session) {
  const QsoMarkerStanding& standing = session.layers.markers;
  return standing.projection == &session.frame.Facts() && !session.plot.Qsos().empty() &&
         standing.homeLatitude == session.mapGeometry.HomeLatitude &&
         standing.homeLongitude == session.mapGeometry.HomeLongitude;
}

std::string PlottingOptionsKey(const MapOptionsDialog& options, const OptionGroup& positionsFrom) {
  std::string key;
  for (const CheckGroup* group :
       {&options.filter.chkBand, &options.filter.chkMode, &options.filter.chkIOTA}) {
    for (int i = 0; i < group->Count(); ++i) key += group->IsSet(i) ? '1' : '0';
    key += '|';
  }
  key += std::to_string(positionsFrom.Selected());
  // Another date choice keeps other QSOs (a preset is the same choice whatever day it is).
  for (const std::string* text :
       {&options.dates.preset, &options.dates.from, &options.dates.to, &options.dates.hours})
    key += '|' + *text;
  return key;
}

bool ModelPlottedWithShownOptions(const MapSession& session) {
  return !session.plot.Qsos().empty() && session.layers.markers.plottedWith ==
                                             PlottingOptionsKey(ShownOptions(session), session.positionsFrom);
}

void PlaceModelOnShownMap(MapSession& session) {
  ShownMapCanvas canvas(session);
  // The map placed on: its projection and the home and shape it was made around.
  const MapGeometryState& g = session.frame.Geometry();
  char key[160];
  std::snprintf(key, sizeof key, "%s|%a|%a|%a|%d", session.frame.Facts().section,
                static_cast<double>(g.HomeLatitude), static_cast<double>(g.HomeLongitude),
                static_cast<double>(g.AntipodeLimit), g.MapRadius);
  session.plot.PlaceAgain(canvas, key);
  StandOnShownMap(session, session.layers.markers);
}

RasterSurface FillsOnly(const RasterSurface& canvas) {
  RasterSurface out = canvas;
  const int w = out.PixelWidth(), h = out.PixelHeight();
  // Each pass gives a black pixel the colour of a neighbour that was not black before the pass; coastlines
  // are a pixel or two wide, compass labels a few.
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<std::pair<int, int>> black;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (out.ReadPixel(x, y) == colours::kBlack) black.emplace_back(x, y);
    if (black.empty()) break;
    std::vector<Colour> chosen(black.size(), colours::kBlack);
    constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (std::size_t i = 0; i < black.size(); ++i)
      for (const auto& step : kSteps) {
        const Colour c = out.ReadPixel(black[i].first + step[0], black[i].second + step[1]);
        if (c != colours::kBlack && c != RasterSurface::kNoPixel) {
          chosen[i] = c;
          break;
        }
      }
    for (std::size_t i = 0; i < black.size(); ++i) out.WritePixel(black[i].first, black[i].second, chosen[i]);
  }
  return out;
}

}  // namespace tolvane
