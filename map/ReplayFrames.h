#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "map/LayerStack.h"
#include "map/MapFrame.h"
#include "map/ReplayTimeline.h"
#include "map/Style.h"
#include "platform/RasterSurface.h"

// The frames of a replay, drawn from the layer stack and the plot model: the layers under the markers are
// composed once, and each frame lays the markers of the QSOs before its instant over them, the newest
// highlighted and fading, with a caption. Frames are painted on any number of threads, each with a painter
// of its own.
namespace tolvane {

struct MapSession;

struct ReplayLook {
  // How long, in seconds of the replay, a new QSO's highlight takes to fade.
  double fadeSeconds = 1.5;
  // At most this many of the newest QSOs are highlighted at once.
  std::size_t mostHighlighted = 1000;
  // The gray line at each frame's instant (when the map shows it), instead of the one the map shows.
  bool grayLineFollows = false;
  // The caption's band at the foot of each frame (a video's; the window shows the caption beside the map).
  bool caption = true;
};

// What a frame shows: the QSOs before `instant`; `second` is the frame's time in the replay, which the
// highlights fade with, and `spanSecond` the time at which the replay reaches the span's end (the replay
// runs evenly through the span); `whole` shows the map of the whole span as the plot draws it (the last
// frame and those that hold it).
struct ReplayMoment {
  UtcSeconds instant = 0;
  double second = 0;
  double spanSecond = 0;
  bool whole = false;
};

// Made once on the session's thread, from the map shown and its plot model; neither may change while
// frames are painted from it.
class ReplayScene {
 public:
  // The map shown at the visible map's size, or `frame` (the map shown at another pixel size) at
  // `deviceScale`.
  ReplayScene(MapSession& session, const ReplayTimeline& timeline, ReplayLook look);
  ReplayScene(MapSession& session, const ReplayTimeline& timeline, ReplayLook look, const MapFrame& frame,
              double deviceScale);
  ReplayScene(const ReplayScene&) = delete;
  ReplayScene& operator=(const ReplayScene&) = delete;

  int Width() const { return under_.PixelWidth(); }
  int Height() const { return under_.PixelHeight(); }
  const ReplayTimeline& Timeline() const { return timeline_; }
  const ReplayLook& Look() const { return look_; }
  // The map of the whole span: the layer stack composed as the plot composes it, without a caption.
  const RasterSurface& Whole() const { return whole_; }
  // Whether the scene was made for this map, size and scale (the window's replay makes a new one when not).
  bool Shows(const MapFrame& frame, int width, int height, double deviceScale) const {
    return madeFor_ == frame && width == Width() && height == Height() && deviceScale == under_.DeviceScale();
  }

 private:
  friend class ReplayPainter;
  MapSession& session_;
  const ReplayTimeline& timeline_;
  ReplayLook look_;
  MapFrame frame_;
  MapFrame madeFor_;  // the session's frame when the scene was made
  Style style_;       // the map's, built once for every frame
  bool markersShown_ = false;
  bool grayLine_ = false;  // the gray line is drawn at each frame's instant
  RasterSurface under_;    // the layers under the markers (under the gray line when it follows)
  LayerStack between_;     // with the gray line following: the layers between it and the markers
  LayerStack over_;        // the layers over the markers, but a saved picture's caption
  RasterSurface whole_;
  // A colour no marker is drawn in: the empty pixels of a painter's plane of markers.
  Colour empty_ = 0;
  // The layers draw from the session: one frame at a time draws them.
  mutable std::mutex layers_;
};

class ReplayPainter {
 public:
  explicit ReplayPainter(const ReplayScene& scene);
  // The frame of `moment` on `target`, which takes the scene's size. The markers drawn for the painter's
  // last frame are kept: frames painted forward in time draw each marker once.
  void Paint(const ReplayMoment& moment, RasterSurface& target);

 private:
  void DrawMarkersUpTo(std::size_t shown);
  void DrawHighlights(const ReplayMoment& moment, std::size_t shown, RasterSurface& target) const;

  const ReplayScene& scene_;
  RasterSurface plane_;  // the markers of the first drawn_ QSOs in time, on the scene's empty colour
  std::size_t drawn_ = 0;
};

// The caption of the instant `t`: the newest QSO before it and the counts.
std::string ReplayCaptionAt(const PlotModel& model, const ReplayTimeline& timeline, UtcSeconds t);

// The caption's band at the foot of a frame of `height` pixels, and the caption drawn in it.
int ReplayCaptionHeight(int height);
void DrawReplayCaption(RasterSurface& target, const std::string& text);

}  // namespace tolvane
