#include "map/PlotModel.h"

#include <cmath>

#include "map/QsoPlotting.h"

namespace tolvane {

namespace {

constexpr QsoClass kClassDrawingOrder[] = {QsoClass::Heard, QsoClass::Worked, QsoClass::Confirmed};

std::int64_t& CountOf(ClassCounts& counts, QsoClass c) {
  return c == QsoClass::Confirmed ? counts.Confirmed : c == QsoClass::Worked ? counts.Worked : counts.Heard;
}

}  // namespace

CollectedQso CollectQso(const Qso& qso) {
  CollectedQso q;
  if (qso.Position) {
    q.Latitude = qso.Position->At.Latitude;
    q.Longitude = qso.Position->At.Longitude;
  }
  q.Call = std::string(qso.Call);
  q.Class = qso.Class;
  q.Country = std::string(qso.Country);
  if (qso.Position) {
    q.Source = qso.Position->Source;
    q.Approximate = qso.Position->Approximate;
    q.SourceLabel = qso.Position->Label;
  }
  return q;
}

void PlotModel::Clear() {
  // The memory goes too: a pass collects its QSOs beside the model and hands them over at the end, and
  // the old ones' room would be held twice meanwhile.
  std::vector<CollectedQso>().swap(qsos_);
  std::vector<PlotPoint>().swap(points_);
  std::vector<MapPoint>().swap(positions_);
  counts_ = {};
  Notify();
}

void PlotModel::Place(PlotCanvas& canvas, std::size_t i) {
  const CollectedQso& q = qsos_[i];
  const std::optional<MapPoint> at = canvas.Place(q.Latitude, q.Longitude);
  positions_[i] = at.value_or(MapPoint{});
  PlotPoint& point = points_[i];
  point.Y = std::nearbyint(positions_[i].y);  // the default rounding mode takes halves to even
  point.X = std::nearbyint(positions_[i].x);
  point.Call = q.Call;
  point.Class = q.Class;
  point.Country = q.Country;
  point.Latitude = RoundToFourDecimals(q.Latitude);
  point.Longitude = RoundToFourDecimals(q.Longitude);
  point.Placed = at.has_value();
  point.SourceLabel = q.SourceLabel;
  if (!point.Placed) ++counts_.NotPlaced;
}

void PlotModel::Show(PlotCanvas& canvas, std::size_t i) {
  const CollectedQso& q = qsos_[i];
  ++CountOf(counts_, q.Class);
  const MapPoint& at = positions_[i];
  lists_.Of(q.Class).AddItem(FormatListEntry(q.Call, at.y, at.x));
  if (points_[i].Placed) canvas.DrawQsoMarker(at, q.Class, q.Approximate);
}

void PlotModel::Append(PlotCanvas& canvas, CollectedQso qso) {
  const std::size_t i = qsos_.size();
  qsos_.push_back(std::move(qso));
  points_.emplace_back();
  positions_.emplace_back();
  Place(canvas, i);
  Show(canvas, i);
}

void PlotModel::AddQso(PlotCanvas& canvas, CollectedQso qso) {
  Append(canvas, std::move(qso));
  Notify();
}

void PlotModel::AddQsos(PlotCanvas& canvas, std::vector<CollectedQso> qsos) {
  if (qsos.empty()) return;
  for (CollectedQso& qso : qsos) Append(canvas, std::move(qso));
  Notify();
}

bool PlotModel::AddQso(PlotCanvas& canvas, const Qso& qso) {
  if (!qso.Position) return false;
  AddQso(canvas, CollectQso(qso));
  return true;
}

ClassCounts PlotModel::Plot(PlotCanvas& canvas, std::vector<CollectedQso> qsos) {
  qsos_ = std::move(qsos);
  points_.assign(qsos_.size(), PlotPoint{});
  positions_.assign(qsos_.size(), MapPoint{});
  counts_ = {};
  // Placed in the log's order, so that the map's conversions run as they always have; then shown class by
  // class.
  for (std::size_t i = 0; i < qsos_.size(); ++i) Place(canvas, i);
  for (const QsoClass c : kClassDrawingOrder)
    for (std::size_t i = 0; i < qsos_.size(); ++i)
      if (qsos_[i].Class == c) Show(canvas, i);
  Notify();
  return counts_;
}

void PlotModel::DrawMarkers(PlotCanvas& canvas) const {
  for (const QsoClass c : kClassDrawingOrder)
    for (std::size_t i = 0; i < qsos_.size(); ++i)
      if (qsos_[i].Class == c && points_[i].Placed)
        canvas.DrawQsoMarker(positions_[i], c, qsos_[i].Approximate);
}

}  // namespace tolvane
