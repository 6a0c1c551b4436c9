/*
 * Builds the pictures of a replay from two rasters that a scene composes in advance and a plane of
 * markers that each painter keeps. For a moment inside the span, Paint copies the lower picture,
 * adds the following gray line and the layers above it, lays the plane's markers over that and
 * composes the upper layers. A moment of the whole span starts from the finished map instead.
 * Highlights and then the caption are drawn last in both cases. Painters share the scene and take
 * its mutex around layer drawing, while the plane and its count belong to one painter.
 */
#include "map/ReplayFrames.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/GrayLineOverlay.h"
#include "map/MapLayers.h"
#include "map/MapSession.h"
#include "map/QsoPlotting.h"
#include "map/SolarPosition.h"

namespace tolvane {

namespace {

constexpr int kGrayLineLevel = 20;
constexpr Colour kHighlight = MakeColour(255, 214, 0);

int LevelOf(const LayerStack& stack, const char* id, int otherwise) {
  const MapLayer* layer = stack.Find(id);
  return layer ? layer->Level() : otherwise;
}

// Gives a picture the frame's map units, so that positions from the plot model come out at the
// right pixels.
void TakeFrameScale(DrawingSurface& surface, const MapFrame& frame, double deviceScale) {
  const MapScale scale = frame.Scale();
  surface.SetScale(scale.left, scale.top, scale.width, scale.height);
  surface.SetDeviceScale(deviceScale);
}

Colour Blend(Colour under, Colour over, double alpha) {
  const auto mix = [alpha](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * alpha)); };
  return MakeColour(mix(RedOf(under), RedOf(over)), mix(GreenOf(under), GreenOf(over)),
                    mix(BlueOf(under), BlueOf(over)));
}

}  // namespace

ReplayScene::ReplayScene(MapSession& session, const ReplayTimeline& timeline, ReplayLook look)
    : ReplayScene(session, timeline, look,
                  session.frame.WithPixels(session.visibleMap.PixelWidth(), session.visibleMap.PixelHeight(),
                                           session.visibleMap.DeviceScale()),
                  session.visibleMap.DeviceScale()) {}

ReplayScene::ReplayScene(MapSession& session, const ReplayTimeline& timeline, ReplayLook look,
                         const MapFrame& frame, double deviceScale)
    : session_(session), timeline_(timeline), look_(look), frame_(frame), madeFor_(session.frame) {
  ShowTickedLayers(session);
  const LayerStack& stack = session.layers.stack;
  const int markers = LevelOf(stack, layer_ids::kQsoMarkers, 50);
  const MapLayer* grayLine = stack.Find(layer_ids::kGrayLine);
  grayLine_ = look.grayLineFollows && grayLine && grayLine->Visible();
  markersShown_ = QsoMarkersShown(session);
  const int grayLevel = grayLine_ ? grayLine->Level() : kGrayLineLevel;
  const auto isCaption = [](const MapLayer& l) { return l.Id() == layer_ids::kCaption; };
  // With layers at levels 10, 30 and 60, a following gray line at 20 and markers at 50, the fixed
  // picture takes 10, the between stack 30 and the over stack 60. When the gray line does not
  // follow, all the layers below 50 go into the fixed picture.
  const LayerStack under = stack.Where(
      [&](const MapLayer& l) { return l.Level() < markers && !(grayLine_ && l.Level() >= grayLevel); });
  if (grayLine_)
    between_ = stack.Where([&](const MapLayer& l) {
      return l.Level() > grayLevel && l.Level() < markers && l.Id() != layer_ids::kGrayLine;
    });
  over_ = stack.Where([&](const MapLayer& l) { return l.Level() > markers && !isCaption(l); });

  const int width = frame.PixelWidth(), height = frame.PixelHeight();
  style_ = ShownStyle(session, deviceScale);
  for (RasterSurface* picture : {&under_, &whole_}) {
    picture->SetSizePixels(width, height);
    TakeFrameScale(*picture, frame_, deviceScale);
  }
  ComposeMap(session, under, frame_, under_);
  // The last frame is the map as the plot composes it; its gray line stands at the end of the span.
  const std::optional<double> grayLineTime = session.aids.grayLineTime;
  // The session's gray line time is borrowed for this one composition and put back right after it,
  // so the map shown keeps its own time.
  if (grayLine_) session.aids.grayLineTime = static_cast<double>(timeline.End());
  ComposeMap(session, stack.Where([&](const MapLayer& l) { return !isCaption(l); }), frame_, whole_);
  session.aids.grayLineTime = grayLineTime;

  // The empty colour differs from every colour a marker is drawn in (and from a hollow marker's hole).
  std::vector<Colour> taken = {style_.confirmed, style_.worked, style_.heard, style_.outline,
                               MakeColour(1, 2, 3)};
  taken.insert(taken.end(), style_.palette.bands.begin(), style_.palette.bands.end());
  taken.insert(taken.end(), style_.palette.modes.begin(), style_.palette.modes.end());
  // Each clash changes the middle byte by one and the search starts again over all the taken
  // colours, so the loop ends on a colour that none of them has.
  empty_ = MakeColour(254, 3, 251);
  while (std::find(taken.begin(), taken.end(), empty_) != taken.end()) empty_ += 0x000100;
}

// The painter holds a reference to the scene, which therefore has to outlive it. Its plane starts
// out wholly in the empty colour, matching a count of 0 markers drawn.
ReplayPainter::ReplayPainter(const ReplayScene& scene) : scene_(scene) {
  plane_.SetSizePixels(scene.Width(), scene.Height());
  TakeFrameScale(plane_, scene.frame_, scene.under_.DeviceScale());
  plane_.SetBackColour(scene.empty_);
  plane_.Clear();
}

void ReplayPainter::DrawMarkersUpTo(std::size_t shown) {
  // Markers cannot be taken off the plane, so a step back in time starts it afresh. After 500
  // markers, a request for 520 draws 20 more, while one for 480 clears the plane and draws 480.
  if (shown < drawn_) {
    plane_.Clear();
    drawn_ = 0;
  }
  // With the markers hidden the count still moves on, but the plane stays empty.
  if (shown == drawn_ || !scene_.markersShown_) {
    drawn_ = shown;
    return;
  }
  const ReplayTimeline& timeline = scene_.timeline_;
  const PlotModel& model = scene_.session_.plot;
  ShownMapCanvas canvas(scene_.session_, plane_, scene_.style_);
  // Drawing in time order puts newer markers over older ones, the same whether the plane is filled
  // in one step or in many.
  for (std::size_t k = drawn_; k < shown; ++k) model.DrawMarker(canvas, timeline.QsoAt(k));
  drawn_ = shown;
}

void ReplayPainter::DrawHighlights(const ReplayMoment& moment, std::size_t shown,
                                   RasterSurface& target) const {
  if (!scene_.markersShown_ || scene_.look_.fadeSeconds <= 0) return;
  const ReplayTimeline& timeline = scene_.timeline_;
  const PlotPointsView points = scene_.session_.plot.PlotPoints();
  MarkerWidths widths;
  if (!MarkerWidthsFor(scene_.style_.markerOption, widths)) return;
  const double span = static_cast<double>(timeline.End() - timeline.Start());
  // The highlight is a ring just outside the marker. An outline of 7 at scale 1 gives an outer
  // radius of 3 + 4 = 7 and an inner one of 4.
  const int outer = target.DevicePixels(widths.outline / 2 + 4), inner = outer - target.DevicePixels(3);
  RasterSurface::PixelWriter pixels = target.Pixels();
  if (pixels.Width() == 0) return;
  std::size_t lit = 0;
  // Runs from the newest shown QSO backwards, so the limit on highlights drops the oldest ones.
  for (std::size_t k = shown; k-- > 0 && lit < scene_.look_.mostHighlighted;) {
    const double appeared =
        span > 0 ? static_cast<double>(timeline.InstantAt(k) - timeline.Start()) / span * moment.spanSecond
                 : 0;
    // The QSO's place in the span is scaled to replay seconds: one a fifth of the way through a 50
    // second replay appeared at 10, so at second 11 its age is 1. Rounding may put the appearance
    // slightly after the moment, and the age is then held at 0.
    const double age = std::max(0.0, moment.second - appeared);
    // Earlier QSOs are at least as old, so the first faded one ends the search.
    if (age >= scene_.look_.fadeSeconds) break;
    const std::size_t i = timeline.QsoAt(k);
    // A QSO without a place on the map is passed over before the count, so it uses up none of the
    // allowed highlights.
    if (!points.Placed(i)) continue;
    ++lit;
    // Bright for most of its time, then fading quickly.
    const double fraction = age / scene_.look_.fadeSeconds;
    // Halfway through the fade alpha is still 0.75, and at nine tenths it is 0.19.
    const double alpha = 1 - fraction * fraction;
    const int cx = static_cast<int>(std::lround(target.ToPixelX(points.X(i))));
    const int cy = static_cast<int>(std::lround(target.ToPixelY(points.Y(i))));
    for (int dy = -outer; dy <= outer; ++dy)
      for (int dx = -outer; dx <= outer; ++dx) {
        const int d2 = dx * dx + dy * dy;
        const int px = cx + dx, py = cy + dy;
        // Squared distances pick out the ring without a root, and pixels beyond the picture's
        // edges are skipped before any read or write.
        if (d2 > outer * outer || d2 < inner * inner || px < 0 || py < 0 || px >= pixels.Width() ||
            py >= pixels.Height())
          continue;
        pixels.Write(px, py, Blend(pixels.Read(px, py), kHighlight, alpha));
      }
  }
}

void ReplayPainter::Paint(const ReplayMoment& moment, RasterSurface& target) {
  const ReplayScene& s = scene_;
  const ReplayTimeline& timeline = s.timeline_;
  // The whole map counts all QSOs as shown, so the newest can still be fading on the last frames.
  const std::size_t shown = moment.whole ? timeline.size() : timeline.ShownBefore(moment.instant);
  const double deviceScale = s.under_.DeviceScale();
  if (moment.whole) {
    // The plane is left alone here, so its markers and count still agree if an earlier moment is
    // painted next.
    target = s.whole_;
  } else {
    DrawMarkersUpTo(shown);
    target = s.under_;
    TakeFrameScale(target, s.frame_, deviceScale);
    if (s.grayLine_) {
      DrawGrayLine(target, s.frame_.Projection(), SunPositionAt(static_cast<double>(moment.instant)));
      std::lock_guard lock(s.layers_);
      s.between_.Compose(s.frame_, target, s.style_);
    }
    if (s.markersShown_) {
      // Pixels in the empty colour are skipped so the map stays visible between markers. The
      // middle of a hollow marker gets the plane's earlier pixels back, so the map shows through
      // there too, unless another marker lies beneath.
      const RasterSurface::PixelReader from = plane_.Pixels();
      RasterSurface::PixelWriter to = target.Pixels();
      for (int y = 0; y < to.Height(); ++y)
        for (int x = 0; x < to.Width(); ++x)
          if (const Colour c = from.Read(x, y); c != s.empty_) to.Write(x, y, c);
    }
    // The lock taken for the between layers ended with its block. The two must stay in separate
    // scopes, because one thread may not lock a std::mutex twice.
    std::lock_guard lock(s.layers_);
    s.over_.Compose(s.frame_, target, s.style_);
  }
  // The highlights convert map positions to pixels through this scale, so it is set before they
  // are drawn.
  TakeFrameScale(target, s.frame_, deviceScale);
  DrawHighlights(moment, shown, target);
  if (!s.look_.caption) return;
  const UtcSeconds at = moment.whole ? timeline.End() : moment.instant;
  DrawReplayCaption(target, ReplayCaptionAt(s.session_.plot, timeline, at));
}

std::string ReplayCaptionAt(const PlotModel& model, const ReplayTimeline& timeline, UtcSeconds t) {
  const std::size_t shown = timeline.ShownBefore(t);
  // The count of QSOs before the instant is also the index just past the newest one; with none
  // yet, the call is empty.
  const std::string_view newest =
      shown > 0 ? model.Qsos()[timeline.QsoAt(shown - 1)].Call : std::string_view{};
  return ReplayCaption(t, newest, timeline.CountsBefore(t));
}

int ReplayCaptionHeight(int height) {
  // A picture 1080 high gets a band of 49 pixels; one of 200 would get 9 and is raised to 12.
  return std::max(12, static_cast<int>(std::lround(height * 0.045)));
}

void DrawReplayCaption(RasterSurface& target, const std::string& text) {
  const int band = ReplayCaptionHeight(target.PixelHeight());
  const int top = std::max(0, target.PixelHeight() - band);
  RasterSurface::PixelWriter pixels = target.Pixels();
  for (int y = top; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) pixels.Write(x, y, MakeColour(24, 28, 36));
  // As large as the band allows, and smaller where the text would run off a narrow picture.
  FontSpec font;
  font.heightPixels = std::max(8, band * 6 / 10);
  // Leaves 0.4 of the band free on each side and converts pixels to twips at 15 each. For a width
  // of 1920 and a band of 49 that is 1880.8 pixels, or 28212 twips. The shrinking stops at a
  // height of 8, even if the text is still wider.
  const double room = (target.PixelWidth() - band * 0.8) * 15;  // twips
  while (font.heightPixels > 8 && DrawingSurface::TextWidthTwips(text, font) > room) --font.heightPixels;
  target.SetForeColour(colours::kWhite);
  target.SetCurrentPosition(target.FromPixelX(band * 0.4),
                            target.FromPixelY(top + (band - font.heightPixels) / 2.0 - 1));
  target.PrintText(text, font);
}

}  // namespace tolvane
