/*
 * Reads the coastline file of the program folder into polylines for drawing and polygons for
 * telling land from water, and chooses between that coast and a finer one. CoastSourceFor tries
 * the finer coast first when the zoom is high enough and otherwise falls back to WholeWorldCoast,
 * which reads the file at each call but builds a new FileCoast only when the bytes differ. Once
 * built, a FileCoast does not change.
 */
#include "map/CoastSource.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "map/BaseMap.h"
#include "map/CoastPolygons.h"
#include "map/FineCoastSource.h"
#include "map/MapSession.h"

namespace tolvane {

namespace {

std::int16_t ReadInt16(const char* p) {
  // Little-endian, by way of unsigned char so that a high bit does not spread: FF FF gives 65535
  // and then, as a signed value, -1.
  const auto lo = static_cast<unsigned char>(p[0]);
  const auto hi = static_cast<unsigned char>(p[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

// Mapper.pnt as polylines (a record whose pen is above 1000 starts one) with the box of each, and its rings
// as polygons.
class FileCoast final : public CoastSource {
 public:
  explicit FileCoast(const std::string& bytes) : polygons_(bytes) {
    const auto finish = [&] {
      if (starts_.empty() || starts_.back() == points_.size()) return;
      // An inside-out box, so that the first point sets all four sides.
      GeoBox box{90, 180, -90, -180};
      for (size_t i = starts_.back(); i < points_.size(); ++i) {
        const GeoPoint& p = points_[i];
        box.south = std::min(box.south, p.latitude);
        box.north = std::max(box.north, p.latitude);
        box.west = std::min(box.west, p.longitude);
        box.east = std::max(box.east, p.longitude);
      }
      boxes_.push_back(box);
    };
    starts_.push_back(0);
    for (size_t at = 0; at + 6 <= bytes.size(); at += 6) {
      const char* rec = bytes.data() + at;
      // A line without points is not closed here, so the pen of the file's first record does not
      // leave an empty line at index 0.
      if (ReadInt16(rec) > 1000 && points_.size() > starts_.back()) {
        finish();
        starts_.push_back(points_.size());
      }
      points_.push_back({ReadInt16(rec + 2) / 60.0, ReadInt16(rec + 4) / 60.0});
    }
    finish();
    // Without a single whole record, the start pushed above has no box; dropping it keeps starts_
    // and boxes_ the same length.
    if (boxes_.size() < starts_.size()) starts_.pop_back();
  }

  void ForEachLine(const GeoBox& box,
                   const std::function<void(std::span<const GeoPoint>)>& visit) const override {
    for (size_t k = 0; k < boxes_.size(); ++k) {
      if (!box.Meets(boxes_[k])) continue;
      const size_t end = k + 1 < starts_.size() ? starts_[k + 1] : points_.size();
      visit(std::span<const GeoPoint>(points_.data() + starts_[k], end - starts_[k]));
    }
  }
  bool IsLand(double latitude, double longitude) const override {
    return polygons_.IsLand(latitude, longitude);
  }

 private:
  CoastPolygons polygons_;
  std::vector<GeoPoint> points_;
  std::vector<size_t> starts_;
  std::vector<GeoBox> boxes_;
};

}  // namespace

bool GeoBox::Meets(const GeoBox& line) const {
  if (line.north < south || line.south > north) return false;
  if (west <= -180 && east >= 180) return true;
  // The line's longitudes may run past +-180 (the file's own); compare them a turn either way.
  const auto overlaps = [&](double w, double e) {
    // A line from 175 to 190 meets a box from -180 to -170 by the shift of -360, which puts it at
    // -185 to -170.
    for (double shift : {-360.0, 0.0, 360.0}) {
      const double lw = line.west + shift, le = line.east + shift;
      if (le >= w && lw <= e) return true;
    }
    return false;
  };
  if (west <= east) return overlaps(west, east);
  // A box from 170 to -170 is tested as 170 to 180 and -180 to -170.
  return overlaps(west, 180) || overlaps(-180, east);
}

std::shared_ptr<const CoastSource> WholeWorldCoast(const MapSession& session) {
  const auto path = FindProgramFile(session.programDir, kCoastlineFileName);
  if (!path) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Building the polygons takes a few milliseconds, comparing the bytes a fraction of one.
  static std::mutex mutex;
  static std::string cachedBytes;
  static std::shared_ptr<const CoastSource> cached;
  std::lock_guard lock(mutex);
  if (!cached || bytes != cachedBytes) {
    // Callers still holding the earlier coast keep it alive through their own pointers. The bytes
    // may be moved only after the coast is built from them.
    cached = std::make_shared<const FileCoast>(bytes);
    cachedBytes = std::move(bytes);
  }
  return cached;
}

std::shared_ptr<const CoastSource> CoastSourceFor(const MapSession& session, const GeoBox& box, double zoom) {
  if (zoom >= kFineCoastZoom)
    if (auto fine = FineCoastSourceFor(session, box)) return fine;
  return WholeWorldCoast(session);
}

}  // namespace tolvane
