#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every picture of the map is one composition of layers: the visible map, Save Map and Save Map As, the
// pictures of tolvane-cli. A layer draws itself from what it keeps or reads (a picture, a model, the user's
// choices) in the frame's map units on the surface it is given, in the style's colours and sizes
// (map/Style.h), built once for the picture; a view item only makes a layer visible or not, and the picture
// is composed again.
namespace tolvane {

class DrawingSurface;
class MapFrame;
class RasterSurface;
struct Style;

class MapLayer {
 public:
  MapLayer(std::string id, int level) : id_(std::move(id)), level_(level) {}
  virtual ~MapLayer() = default;
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  const std::string& Id() const { return id_; }
  // Lower levels are drawn first.
  int Level() const { return level_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // A layer that works on the base map's pixels (the base map itself, a shade laid over it): a picture of
  // paths (SVG, PDF) cannot hold such work, so it gets these layers as one raster beneath all of its paths.
  virtual bool OnBaseMapPixels() const { return false; }
  virtual void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) = 0;
  // Such a layer's drawing on the raster beneath a picture of paths (of the picture's pixel size and scale);
  // Draw unless the layer draws something else there.
  virtual void DrawBeneathPaths(const MapFrame& frame, RasterSurface& beneath, const Style& style);

 private:
  std::string id_;
  int level_;
  bool visible_ = true;
};

// A layer that is one drawing function (a picture's caption, a test's mark).
class DrawingLayer final : public MapLayer {
 public:
  using Drawing = std::function<void(const MapFrame& frame, DrawingSurface& target, const Style& style)>;
  DrawingLayer(std::string id, int level, Drawing draw, bool onBaseMapPixels = false)
      : MapLayer(std::move(id), level), draw_(std::move(draw)), onBaseMapPixels_(onBaseMapPixels) {}
  bool OnBaseMapPixels() const override { return onBaseMapPixels_; }
  void Draw(const MapFrame& frame, DrawingSurface& target, const Style& style) override {
    draw_(frame, target, style);
  }

 private:
  Drawing draw_;
  bool onBaseMapPixels_;
};

class LayerStack {
 public:
  // Adds a layer; one of the same id is replaced, keeping its place among the layers of its level.
  void Add(std::shared_ptr<MapLayer> layer);
  void Remove(std::string_view id);
  MapLayer* Find(std::string_view id) const;
  // Nothing for an id the stack does not hold.
  void SetVisible(std::string_view id, bool visible);
  // The layers of these ids alone, shared with this stack (a picture that shows part of the map).
  LayerStack Only(std::initializer_list<std::string_view> ids) const;
  // The layers `keep` says yes to, shared with this stack (a replay composes those under its markers once).
  LayerStack Where(const std::function<bool(const MapLayer&)>& keep) const;
  // This stack with one more layer, the others shared.
  LayerStack With(std::shared_ptr<MapLayer> layer) const;
  // The ids, lowest level first.
  std::vector<std::string> Ids() const;
  std::size_t size() const { return layers_.size(); }

  // Draws the visible layers on `target`, whose scale the caller has set to the frame's, lowest level first.
  // On a surface that keeps pixels every layer draws on it in turn. On a picture of paths the layers on the
  // base map's pixels are first drawn on a raster of its pixel size, which is laid down whole; the other
  // layers are then drawn over it as paths.
  void Compose(const MapFrame& frame, DrawingSurface& target, const Style& style) const;

 private:
  std::vector<std::shared_ptr<MapLayer>> layers_;  // by level; within a level in the order added
};

}  // namespace tolvane
