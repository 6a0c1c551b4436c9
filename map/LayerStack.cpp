/*
 * Keeps map layers sorted by level and composes a picture by drawing the visible ones. Derived
 * stacks copy shared pointers rather than layers, so hiding a layer through one stack hides it in
 * the others that hold it. Composing takes one of two routes, depending on whether the target
 * keeps pixels or holds paths.
 */
#include "map/LayerStack.h"

#include <algorithm>
#include <new>

#include "map/MapFrame.h"
#include "platform/RasterSurface.h"

namespace tolvane {

void MapLayer::DrawBeneathPaths(const MapFrame& frame, RasterSurface& beneath, const Style& style) {
  Draw(frame, beneath, style);
}

void LayerStack::Add(std::shared_ptr<MapLayer> layer) {
  if (!layer) return;
  for (auto& held : layers_)
    if (held->Id() == layer->Id() && held->Level() == layer->Level()) {
      held = std::move(layer);
      return;
    }
  // Reached when the id is new or its level changed: an old entry goes, and the layer lands behind
  // its equals, so level 20 joins 10, 20, 20, 60 at index 3.
  Remove(layer->Id());
  const auto after = std::upper_bound(layers_.begin(), layers_.end(), layer->Level(),
                                      [](int level, const auto& held) { return level < held->Level(); });
  layers_.insert(after, std::move(layer));
}

void LayerStack::Remove(std::string_view id) {
  std::erase_if(layers_, [&](const auto& held) { return held->Id() == id; });
}

MapLayer* LayerStack::Find(std::string_view id) const {
  for (const auto& held : layers_)
    if (held->Id() == id) return held.get();
  return nullptr;
}

void LayerStack::SetVisible(std::string_view id, bool visible) {
  if (MapLayer* layer = Find(id)) layer->SetVisible(visible);
}

LayerStack LayerStack::Only(std::initializer_list<std::string_view> ids) const {
  LayerStack part;
  // Walks the stack rather than ids, so the part stays sorted by level whatever order the ids come
  // in.
  for (const auto& held : layers_)
    if (std::find(ids.begin(), ids.end(), held->Id()) != ids.end()) part.layers_.push_back(held);
  return part;
}

LayerStack LayerStack::Where(const std::function<bool(const MapLayer&)>& keep) const {
  LayerStack part;
  for (const auto& held : layers_)
    if (keep(*held)) part.layers_.push_back(held);
  return part;
}

LayerStack LayerStack::With(std::shared_ptr<MapLayer> layer) const {
  LayerStack more = *this;
  more.Add(std::move(layer));
  return more;
}

std::vector<std::string> LayerStack::Ids() const {
  std::vector<std::string> ids;
  for (const auto& held : layers_) ids.push_back(held->Id());
  return ids;
}

void LayerStack::Compose(const MapFrame& frame, DrawingSurface& target, const Style& style) const {
  if (target.Raster() != nullptr) {
    for (const auto& layer : layers_)
      if (layer->Visible()) layer->Draw(frame, target, style);
    return;
  }
  // Takes the target's size, scale and device scale, so that the raster lines up with the paths
  // drawn over it.
  RasterSurface beneath;
  beneath.SetSizePixels(target.PixelWidth(), target.PixelHeight());
  beneath.SetScale(target.ScaleLeft(), target.ScaleTop(), target.ScaleWidth(), target.ScaleHeight());
  beneath.SetDeviceScale(target.DeviceScale());
  bool anyBeneath = false;
  for (const auto& layer : layers_)
    if (layer->Visible() && layer->OnBaseMapPixels()) {
      layer->DrawBeneathPaths(frame, beneath, style);
      anyBeneath = true;
    }
  // Fills that found no memory leave no pixels: a picture without its land is no picture.
  if (anyBeneath && beneath.Image().isNull()) throw std::bad_alloc();
  if (anyBeneath) target.DrawPicture(beneath);
  // Layers on the base map's pixels are skipped because the raster already holds them; here they
  // lie beneath the others whatever their level.
  for (const auto& layer : layers_)
    if (layer->Visible() && !layer->OnBaseMapPixels()) layer->Draw(frame, target, style);
}

}  // namespace tolvane
