#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "map/PlotModel.h"

namespace tolvane {

// A plot canvas for tests: each QSO goes to the next scripted map position (nothing: not placed), and the
// markers drawn are recorded in order.
class ScriptedPlotCanvas final : public PlotCanvas {
 public:
  ScriptedPlotCanvas& Then(std::optional<MapPoint> at) {
    script_.push_back(at);
    return *this;
  }
  std::optional<MapPoint> Place(float, float) override {
    if (script_.empty()) return MapPoint{};
    const std::optional<MapPoint> at = script_.front();
    script_.pop_front();
    return at;
  }
  void DrawQsoMarker(const MapPoint& at, const MarkerKind& kind) override {
    markers.emplace_back(at, kind.Class);
  }

  std::vector<std::pair<MapPoint, QsoClass>> markers;

 private:
  std::deque<std::optional<MapPoint>> script_;
};

// A QSO as the model holds it.
inline CollectedQso QsoAt(std::string call, QsoClass cls, float latitude = 0, float longitude = 0,
                          std::string country = "") {
  CollectedQso q;
  q.Latitude = latitude;
  q.Longitude = longitude;
  q.Call = std::move(call);
  q.Class = cls;
  q.Country = std::move(country);
  return q;
}

}  // namespace tolvane
