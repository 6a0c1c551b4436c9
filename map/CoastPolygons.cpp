#include "map/CoastPolygons.h"

#include <cmath>
#include <cstdlib>

namespace tolvane {

namespace {

constexpr int kHalfTurn = 180 * 60;  // minutes
constexpr int kMinutesPerColumn = 2 * kHalfTurn / 1440;

std::int16_t ReadInt16(const char* p) {
  const auto lo = static_cast<unsigned char>(p[0]);
  const auto hi = static_cast<unsigned char>(p[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// A longitude difference in minutes taken the short way round, in (-180, 180] degrees.
double WrapMinutes(double d) {
  d = std::fmod(d, 2.0 * kHalfTurn);
  if (d > kHalfTurn) d -= 2.0 * kHalfTurn;
  if (d <= -kHalfTurn) d += 2.0 * kHalfTurn;
  return d;
}

// The same for a difference already within one turn either way.
double WrapNear(double d) {
  if (d > kHalfTurn) return d - 2.0 * kHalfTurn;
  if (d <= -kHalfTurn) return d + 2.0 * kHalfTurn;
  return d;
}

int ColumnOf(double lonMinutes) {
  const double from = WrapMinutes(lonMinutes) + kHalfTurn;  // (0, 360] degrees
  int c = static_cast<int>(std::floor(from / kMinutesPerColumn));
  return c % 1440;
}

struct Point {
  std::int16_t lat, lon;
};

}  // namespace

CoastPolygons::CoastPolygons(std::string_view records) {
  std::vector<Edge> all;
  std::vector<Point> line;
  const auto finishLine = [&] {
    // A closed ring repeats its first point at its end; open polylines enclose nothing.
    if (line.size() >= 4 && line.front().lat == line.back().lat && line.front().lon == line.back().lon) {
      long long turn = 0;
      long long latSum = 0;
      for (size_t i = 1; i < line.size(); ++i) {
        const Point a = line[i - 1], b = line[i];
        turn += static_cast<long long>(WrapMinutes(b.lon - a.lon));
        latSum += a.lat;
        // Longitudes within one turn of the point's, whatever the file holds.
        const auto lonA = static_cast<std::int16_t>(WrapMinutes(a.lon));
        const auto lonB = static_cast<std::int16_t>(WrapMinutes(b.lon));
        if (lonA != lonB) all.push_back({a.lat, lonA, b.lat, lonB});
      }
      if (std::llabs(turn) >= kHalfTurn && latSum > 0) baseParity_ = !baseParity_;
    }
    line.clear();
  };
  for (size_t at = 0; at + 6 <= records.size(); at += 6) {
    const char* rec = records.data() + at;
    if (ReadInt16(rec) > 1000) finishLine();
    line.push_back({ReadInt16(rec + 2), ReadInt16(rec + 4)});
  }
  finishLine();

  // Each edge goes into every column that its longitude span touches.
  const auto forColumns = [](const Edge& e, auto&& visit) {
    const double d = WrapMinutes(e.lonB - e.lonA);
    const double lo = d > 0 ? e.lonA : e.lonA + d;
    const int first = ColumnOf(lo);
    const int count = static_cast<int>(std::floor((lo + std::abs(d) + kHalfTurn) / kMinutesPerColumn)) -
                      static_cast<int>(std::floor((lo + kHalfTurn) / kMinutesPerColumn)) + 1;
    for (int k = 0; k < count; ++k) visit((first + k) % kColumns);
  };
  std::vector<std::uint32_t> counts(kColumns + 1, 0);
  for (const Edge& e : all) forColumns(e, [&](int c) { ++counts[static_cast<size_t>(c) + 1]; });
  for (int c = 0; c < kColumns; ++c) counts[static_cast<size_t>(c) + 1] += counts[static_cast<size_t>(c)];
  columnStart_ = counts;
  edges_.resize(counts[kColumns]);
  for (const Edge& e : all) forColumns(e, [&](int c) { edges_[counts[static_cast<size_t>(c)]++] = e; });
}

bool CoastPolygons::IsLand(double latitude, double longitude) const {
  if (edges_.empty() || !std::isfinite(latitude) || !std::isfinite(longitude)) return baseParity_;
  const double lat = latitude * 60, lon = WrapMinutes(longitude * 60);
  const int column = ColumnOf(lon);
  bool land = baseParity_;
  for (std::uint32_t i = columnStart_[static_cast<size_t>(column)],
                     end = columnStart_[static_cast<size_t>(column) + 1];
       i < end; ++i) {
    const Edge& e = edges_[i];
    // Each end's side of the meridian from its own longitude alone, so that the two edges meeting at a vertex
    // always agree about it.
    const double ua = WrapNear(e.lonA - lon), ub = WrapNear(e.lonB - lon);
    if ((ua > 0) == (ub > 0)) continue;
    if (std::abs(ua) + std::abs(ub) >= kHalfTurn) continue;  // crosses the opposite meridian
    const double crossing = e.latA + (e.latB - e.latA) * ua / (ua - ub);
    if (crossing > lat) land = !land;
  }
  return land;
}

}  // namespace tolvane
