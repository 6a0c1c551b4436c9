#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The closed polylines of a coastline file for the tests' own land and water: an even-odd test in the plane
// of latitude and unwrapped longitude, written apart from the program's so that the two check each other.
namespace tolvane::basemaptest {

struct GeoPoint {
  double lat, lon;
};

// One closed polyline of Mapper.pnt with its longitudes unwrapped, so that it crosses the date line without
// jumps; a ring round a pole (Antarctica) is closed over the pole.
struct Ring {
  std::vector<GeoPoint> points;
  double minLat = 90, maxLat = -90, minLon = 1e9, maxLon = -1e9;

  // Even-odd rule in the unwrapped plane, trying the point's longitude one turn either way too.
  bool Contains(double lat, double lon) const {
    if (lat < minLat || lat > maxLat) return false;
    for (double shift : {0.0, 360.0, -360.0}) {
      const double x = lon + shift;
      if (x < minLon || x > maxLon) continue;
      bool inside = false;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const GeoPoint& a = points[i];
        const GeoPoint& b = points[j];
        if ((a.lat > lat) != (b.lat > lat) && x < (b.lon - a.lon) * (lat - a.lat) / (b.lat - a.lat) + a.lon)
          inside = !inside;
      }
      if (inside) return true;
    }
    return false;
  }
};

inline std::vector<Ring> ReadRings(const std::string& bytes) {
  std::vector<Ring> rings;
  const auto i16 = [&](size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)));
  };
  for (size_t r = 0; r + 6 <= bytes.size(); r += 6) {
    const double lat = i16(r + 2) / 60.0, lon = i16(r + 4) / 60.0;
    if (i16(r) > 1000 || rings.empty()) rings.emplace_back();
    std::vector<GeoPoint>& p = rings.back().points;
    double unwrapped = lon;
    if (!p.empty()) {
      while (unwrapped - p.back().lon > 180) unwrapped -= 360;
      while (unwrapped - p.back().lon < -180) unwrapped += 360;
    }
    p.push_back({lat, unwrapped});
  }
  for (Ring& ring : rings) {
    std::vector<GeoPoint>& p = ring.points;
    const double turn = p.back().lon - p.front().lon;
    if (std::abs(turn) > 180) {
      double meanLat = 0;
      for (const GeoPoint& g : p) meanLat += g.lat;
      const double pole = meanLat < 0 ? -90 : 90;
      p.push_back({pole, p.back().lon});
      p.push_back({pole, p.front().lon});
    }
    for (const GeoPoint& g : p) {
      ring.minLat = std::min(ring.minLat, g.lat), ring.maxLat = std::max(ring.maxLat, g.lat);
      ring.minLon = std::min(ring.minLon, g.lon), ring.maxLon = std::max(ring.maxLon, g.lon);
    }
  }
  return rings;
}

// Land when an odd number of rings enclose the point.
inline bool RingsSayLand(const std::vector<Ring>& rings, double lat, double lon) {
  bool land = false;
  for (const Ring& ring : rings) land ^= ring.Contains(lat, lon);
  return land;
}

}  // namespace tolvane::basemaptest
