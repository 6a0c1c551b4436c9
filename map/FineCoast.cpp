/*
 * Reads a fine coastline file cut into square tiles of latitude and longitude, and answers which
 * shoreline pieces lie in a box and whether a place is land. The header and tile directory are
 * read at first use; a tile is inflated and decoded when first needed, then kept. Methods ending
 * in Locked expect the caller to hold mutex_. Damage found at any time, even in a tile decoded
 * late, empties the object and makes it fail from then on.
 */
#include "map/FineCoast.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <system_error>
#include <utility>

namespace tolvane {

namespace {

constexpr char kMagic[4] = {'T', 'V', 'F', 'C'};
constexpr size_t kHeaderSize = 28;
constexpr size_t kEntrySize = 20;
// No tile of the high resolution comes near this; a damaged stream cannot make the reader take more.
constexpr size_t kMaxTileBytes = size_t{64} << 20;

std::uint32_t U32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// The whole zlib stream inflated, at most `limit` bytes; nothing when it is not a complete, intact stream.
std::optional<std::string> Inflate(const char* data, size_t size, size_t limit) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(size);
  std::string out;
  int rc = Z_OK;
  // The buffer doubles from 4096 bytes up to the limit. A stream still unfinished at the limit
  // leaves rc at Z_OK, and one cut short ends in a zlib error, so both fail the test below.
  while (rc == Z_OK) {
    const size_t had = out.size();
    if (had >= limit) break;
    out.resize(std::min(limit, std::max<size_t>(had * 2, 4096)));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
    z.avail_out = static_cast<uInt>(out.size() - had);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
  }
  const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

class Reader {
 public:
  explicit Reader(const std::string& s) : p_(s.data()), end_(s.data() + s.size()) {}
  bool AtEnd() const { return p_ == end_; }
  // Seven bits a byte, lowest first, the high bit set on all but the last byte: AC 02 is 44 + (2
  // << 7) = 300. More than ten bytes give nothing.
  std::optional<std::uint64_t> Varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (p_ == end_) return std::nullopt;
      const auto b = static_cast<unsigned char>(*p_++);
      v |= std::uint64_t{b & 0x7Fu} << shift;
      if (!(b & 0x80)) return v;
    }
    return std::nullopt;
  }
  // Signed values folded into unsigned ones: 0, 1, 2, 3 stand for 0, -1, 1, -2. The bound of 2^40
  // keeps the tile decoder's sums far from overflow.
  std::optional<std::int64_t> Zigzag() {
    const auto v = Varint();
    if (!v || *v > (std::uint64_t{1} << 40)) return std::nullopt;
    return (*v & 1) ? -static_cast<std::int64_t>(*v >> 1) - 1 : static_cast<std::int64_t>(*v >> 1);
  }
  std::optional<int> Byte() {
    if (p_ == end_) return std::nullopt;
    return static_cast<unsigned char>(*p_++);
  }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }

 private:
  const char* p_;
  const char* end_;
};

// The turn a -> b -> p, a zero counted as positive: with one rule for both ends, a way through a vertex
// crosses the shoreline once or not at all, as the line does.
bool Side(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax) >= 0;
}

// Brings a longitude into [-180, 180): 180 becomes -180 and -190 becomes 170. fmod keeps the sign
// of its argument, hence the turn added to a negative rest.
double NormalLongitude(double longitude) {
  double l = std::fmod(longitude + 180.0, 360.0);
  if (l < 0) l += 360.0;
  return l - 180.0;
}

}  // namespace

// One decoded tile. A piece's first and count are in points, so its coordinates start at xy[2 *
// first].
struct FineCoast::Tile {
  struct Piece {
    int level;
    std::int32_t minX, minY, maxX, maxY;
    size_t first, count;
  };
  std::vector<Piece> pieces;
  std::vector<std::int32_t> xy;  // x, y pairs in units from the tile's south-west corner
};

namespace {

// A ring wholly inside its tile: leaving it out leaves no gap in a shoreline that goes on in a neighbour.
bool ClosedWithin(const FineCoast::Tile& tile, const FineCoast::Tile::Piece& piece, std::int64_t tileUnits) {
  if (piece.minX <= 0 || piece.minY <= 0 || piece.maxX >= tileUnits || piece.maxY >= tileUnits) return false;
  const std::int32_t* first = &tile.xy[2 * piece.first];
  const std::int32_t* last = &tile.xy[2 * (piece.first + piece.count - 1)];
  return first[0] == last[0] && first[1] == last[1];
}

}  // namespace

FineCoast::FineCoast(std::filesystem::path file) : file_(std::move(file)) {}
FineCoast::~FineCoast() = default;

// Only the first failure is worded, and a non-empty error_ makes LoadLocked return false from then
// on. References into entries_ and Tile pointers are dead after this call, so callers must return
// at once.
void FineCoast::FailLocked(const std::string& why) {
  if (error_.empty())
    error_ = "The fine coastline file '" + file_.filename().string() + "' " + why +
             "; the zoomed map shows the whole-world coastlines.";
  bytes_.clear();
  entries_.clear();
  tiles_.clear();
}

bool FineCoast::LoadLocked() {
  if (loaded_) return error_.empty();
  // Set before reading, so the file is tried once per object; later calls only report whether an
  // error has been recorded.
  loaded_ = true;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    FailLocked("was not found");
    return false;
  }
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    FailLocked("cannot be read");
    return false;
  }
  const auto damaged = [&] {
    FailLocked("is damaged");
    return false;
  };
  if (bytes_.size() < kHeaderSize || std::memcmp(bytes_.data(), kMagic, 4) != 0 || U32(&bytes_[4]) != 1)
    return damaged();
  const std::uint32_t units = U32(&bytes_[8]), tile = U32(&bytes_[12]), cols = U32(&bytes_[16]),
                      rows = U32(&bytes_[20]), dirSize = U32(&bytes_[24]);
  // The bounds on units and tile keep a tile at most 90 * 1000000 units wide, which fits its
  // 32-bit coordinates.
  if (units == 0 || units > 1000000 || tile == 0 || tile > 90 || cols * tile != 360 || rows * tile != 180 ||
      dirSize > bytes_.size() - kHeaderSize)
    return damaged();
  const size_t entries = size_t{cols} * rows;
  // Tiles of 10 degrees make 36 * 18 = 648 entries, so 12960 bytes. The extra byte of room lets
  // zlib reach the end of the stream, and a longer directory is caught by its size.
  const auto dir = Inflate(&bytes_[kHeaderSize], dirSize, entries * kEntrySize + 1);
  if (!dir || dir->size() != entries * kEntrySize) return damaged();
  unitsPerDegree_ = static_cast<int>(units);
  tileDegrees_ = static_cast<int>(tile);
  columns_ = static_cast<int>(cols);
  rows_ = static_cast<int>(rows);
  streamsStart_ = kHeaderSize + dirSize;
  const size_t streams = bytes_.size() - streamsStart_;
  const std::int64_t tileUnits = std::int64_t{units} * tile;
  entries_.resize(entries);
  for (size_t i = 0; i < entries; ++i) {
    const char* e = dir->data() + i * kEntrySize;
    Entry& entry = entries_[i];
    entry.offset = U32(e);
    entry.size = U32(e + 4);
    const std::uint32_t rx = U32(e + 8), ry = U32(e + 12);
    entry.level = static_cast<unsigned char>(e[16]);
    // Offsets count from streamsStart_. The size is compared with what remains after the offset,
    // which avoids a sum that could wrap.
    if (entry.offset > streams || entry.size > streams - entry.offset || rx > tileUnits || ry > tileUnits ||
        entry.level > 4)
      return damaged();
    entry.refX = static_cast<std::int32_t>(rx);
    entry.refY = static_cast<std::int32_t>(ry);
  }
  tiles_.resize(entries);
  return true;
}

// Needs a successful LoadLocked and a row and column within the grid. Null means that the file has
// just failed; a tile without a stream is valid and has no pieces, so its directory entry alone
// decides between land and water.
const FineCoast::Tile* FineCoast::TileLocked(int row, int column) {
  const size_t index = static_cast<size_t>(row) * columns_ + column;
  if (tiles_[index]) return tiles_[index].get();
  auto tile = std::make_unique<Tile>();
  const Entry& entry = entries_[index];
  if (entry.size > 0) {
    const auto raw = Inflate(&bytes_[streamsStart_ + entry.offset], entry.size, kMaxTileBytes);
    if (!raw) {
      FailLocked("is damaged");
      return nullptr;
    }
    const std::int64_t tileUnits = std::int64_t{unitsPerDegree_} * tileDegrees_;
    Reader r(*raw);
    const auto pieces = r.Varint();
    // Every piece takes at least a level, a count and two points.
    if (!pieces || *pieces > r.Left() / 6) {
      FailLocked("is damaged");
      return nullptr;
    }
    for (std::uint64_t p = 0; p < *pieces; ++p) {
      const auto level = r.Byte();
      const auto count = r.Varint();
      // A point takes at least two bytes, so a count beyond what the remaining bytes can hold is
      // refused before any point is stored.
      if (!level || *level < 1 || *level > 4 || !count || *count < 2 || *count > r.Left() / 2) {
        FailLocked("is damaged");
        return nullptr;
      }
      Tile::Piece piece{*level,
                        INT32_MAX,
                        INT32_MAX,
                        INT32_MIN,
                        INT32_MIN,
                        tile->xy.size() / 2,
                        static_cast<size_t>(*count)};
      // Each point is a step from the one before, the first from the tile's south-west corner:
      // steps (100, 50) and (-3, 4) give points (100, 50) and (97, 54).
      std::int64_t x = 0, y = 0;
      for (std::uint64_t i = 0; i < *count; ++i) {
        const auto dx = r.Zigzag();
        const auto dy = r.Zigzag();
        if (!dx || !dy) {
          FailLocked("is damaged");
          return nullptr;
        }
        x += *dx;
        y += *dy;
        if (x < 0 || y < 0 || x > tileUnits || y > tileUnits) {
          FailLocked("is damaged");
          return nullptr;
        }
        const auto ix = static_cast<std::int32_t>(x), iy = static_cast<std::int32_t>(y);
        tile->xy.push_back(ix);
        tile->xy.push_back(iy);
        piece.minX = std::min(piece.minX, ix);
        piece.minY = std::min(piece.minY, iy);
        piece.maxX = std::max(piece.maxX, ix);
        piece.maxY = std::max(piece.maxY, iy);
      }
      tile->pieces.push_back(piece);
    }
    if (!r.AtEnd()) {
      FailLocked("is damaged");
      return nullptr;
    }
  }
  tiles_[index] = std::move(tile);
  return tiles_[index].get();
}

// Calls visit for pieces whose own box meets the given one, with the south and west edges of their
// tile. False means the file failed, perhaps after some visits; a box with south above north or a
// longitude that is not finite gives true and no visits.
template <typename Visit>
bool FineCoast::ForEachPieceLocked(const GeoBox& box, Visit visit) {
  if (!LoadLocked()) return false;
  if (!(box.south <= box.north) || !std::isfinite(box.west) || !std::isfinite(box.east)) return true;
  const double west = NormalLongitude(box.west);
  double width = box.east - box.west;
  // From 170 to -170 the width is -340 + 360 = 20, and east becomes 190. With tiles of 10 degrees
  // the columns are 35 to 37, which the remainder below turns into tiles 35, 0 and 1.
  if (width < 0) width += 360.0;  // across the date line
  width = std::min(width, 360.0);
  const double east = west + width;
  const double south = std::max(-90.0, box.south), north = std::min(90.0, box.north);
  const double deg = tileDegrees_;
  const int rowA = std::clamp(static_cast<int>(std::floor((south + 90.0) / deg)), 0, rows_ - 1);
  const int rowB = std::clamp(static_cast<int>(std::floor((north + 90.0) / deg)), 0, rows_ - 1);
  // Tile columns in the box's own longitudes: from the one holding the west edge on, past 180 if need be.
  const int colA = static_cast<int>(std::floor((west + 180.0) / deg));
  // At most one turn of columns, so none comes twice: from -180 to 180, the east edge alone would
  // give column 36 of a 10-degree grid, which is column 0 again.
  const int colB = std::min(colA + columns_ - 1, static_cast<int>(std::floor((east + 180.0) / deg)));
  const double units = unitsPerDegree_;
  // A tile whose centre lies farther from the box's cap than the cap's radius and half the tile's diagonal
  // has nothing in the cap.
  const double tileReachKm = deg * 111.2 * 0.7072 + 1;
  for (int row = rowA; row <= rowB; ++row) {
    const double tileSouth = row * deg - 90.0;
    for (int c = colA; c <= colB; ++c) {
      if (box.within &&
          GreatCircleDistanceKm(box.within->centre, {tileSouth + deg / 2, c * deg - 180.0 + deg / 2}) >
              box.within->radiusKm + tileReachKm)
        continue;
      const Tile* tile = TileLocked(row, c % columns_);
      if (!tile) return false;
      const double tileWest = c * deg - 180.0;  // in the box's longitudes
      // The box in the tile's units.
      const double bx0 = (west - tileWest) * units, bx1 = (east - tileWest) * units;
      const double by0 = (south - tileSouth) * units, by1 = (north - tileSouth) * units;
      for (const Tile::Piece& piece : tile->pieces) {
        if (piece.maxX < bx0 || piece.minX > bx1 || piece.maxY < by0 || piece.minY > by1) continue;
        visit(*tile, piece, tileSouth, tileWest);
      }
    }
  }
  return true;
}

std::optional<std::vector<FineCoastPiece>> FineCoast::PiecesInBox(const GeoBox& box) {
  std::lock_guard lock(mutex_);
  std::vector<FineCoastPiece> out;
  const bool read =
      ForEachPieceLocked(box, [&](const Tile& tile, const Tile::Piece& piece, double south, double west) {
        const double units = unitsPerDegree_;  // known once the file is read
        if (box.kmPerPixel && ClosedWithin(tile, piece, std::int64_t{unitsPerDegree_} * tileDegrees_)) {
          const double kmPerUnit = 111.2 / units;
          const GeoPoint middle{south + (piece.minY + piece.maxY) / 2.0 / units,
                                west + (piece.minX + piece.maxX) / 2.0 / units};
          // Degrees of longitude shrink with the cosine of the latitude, to half at 60 N. The
          // larger side counts, so a long narrow lake can stay. At 1.5 km per pixel a ring 2.5 km
          // across is left out, being under 3 km; an unknown scale of 0 leaves out nothing.
          const double across = std::max(
              (piece.maxY - piece.minY) * kmPerUnit,
              (piece.maxX - piece.minX) * kmPerUnit * std::cos(middle.latitude * std::numbers::pi / 180));
          if (across < 2 * box.kmPerPixel(middle)) return;
        }
        FineCoastPiece& shown = out.emplace_back();
        shown.level = piece.level;
        shown.points.reserve(piece.count);
        for (size_t i = 0; i < piece.count; ++i) {
          const std::int32_t* p = &tile.xy[2 * (piece.first + i)];
          // The longitudes follow the box and may pass 180, so a shoreline across the date line
          // stays in one run.
          shown.points.push_back({south + p[1] / units, west + p[0] / units});
        }
      });
  // Pieces gathered before a damaged tile turned up are dropped with it.
  if (!read) return std::nullopt;
  return out;
}

// The walk itself reads the file and decodes the tiles, which later calls for the same box then
// find ready.
bool FineCoast::Prepare(const GeoBox& box) {
  std::lock_guard lock(mutex_);
  return ForEachPieceLocked(box, [](const Tile&, const Tile::Piece&, double, double) {});
}

// Follows the straight way from the tile's reference point, whose level the directory gives, to
// the place asked about. An odd level is land and each shoreline crossed changes sides: from level
// 1, one crossing ends in water, two on land. Nothing, unlike false, means the file cannot be
// used.
std::optional<bool> FineCoast::IsLand(double latitude, double longitude) {
  std::lock_guard lock(mutex_);
  if (!LoadLocked()) return std::nullopt;
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  const double lat = std::clamp(latitude, -90.0, 90.0);
  const double lon = NormalLongitude(longitude);
  const double deg = tileDegrees_;
  const int row = std::clamp(static_cast<int>(std::floor((lat + 90.0) / deg)), 0, rows_ - 1);
  const int col = std::clamp(static_cast<int>(std::floor((lon + 180.0) / deg)), 0, columns_ - 1);
  const Tile* tile = TileLocked(row, col);
  if (!tile) return std::nullopt;
  // Taken only after TileLocked has succeeded, since a failure empties entries_.
  const Entry& entry = entries_[static_cast<size_t>(row) * columns_ + col];
  const double units = unitsPerDegree_;
  const double qx = (lon - (col * deg - 180.0)) * units, qy = (lat - (row * deg - 90.0)) * units;
  const double rx = entry.refX, ry = entry.refY;
  const double loX = std::min(qx, rx), hiX = std::max(qx, rx), loY = std::min(qy, ry), hiY = std::max(qy, ry);
  bool land = entry.level % 2 == 1;
  for (const Tile::Piece& piece : tile->pieces) {
    if (piece.maxX < loX || piece.minX > hiX || piece.maxY < loY || piece.minY > hiY) continue;
    const std::int32_t* p = &tile->xy[2 * piece.first];
    for (size_t i = 1; i < piece.count; ++i) {
      const double ax = p[2 * i - 2], ay = p[2 * i - 1], bx = p[2 * i], by = p[2 * i + 1];
      if (std::max(ax, bx) < loX || std::min(ax, bx) > hiX || std::max(ay, by) < loY ||
          std::min(ay, by) > hiY)
        continue;
      if (Side(rx, ry, qx, qy, ax, ay) != Side(rx, ry, qx, qy, bx, by) &&
          Side(ax, ay, bx, by, rx, ry) != Side(ax, ay, bx, by, qx, qy))
        land = !land;
    }
  }
  return land;
}

// The answer can turn from false to true later, when a damaged tile is first decoded.
bool FineCoast::Failed() {
  std::lock_guard lock(mutex_);
  return !LoadLocked();
}

std::string FineCoast::Error() {
  std::lock_guard lock(mutex_);
  LoadLocked();
  return error_;
}

std::string FineCoast::TakeErrorOnce() {
  std::lock_guard lock(mutex_);
  LoadLocked();
  // An empty answer does not use up the one turn, so an error found later is still handed out.
  if (error_.empty() || errorTaken_) return {};
  errorTaken_ = true;
  return error_;
}

std::shared_ptr<FineCoast> FineCoastOf(const std::filesystem::path& programDir) {
  // A file put in place, replaced or removed while the program runs is read anew.
  const std::filesystem::path file = programDir / kFineCoastFileName;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  const auto time = ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(file, ec);
  // A missing file is stamped with the largest size, so its failed object is kept as well and
  // gives way once the file appears.
  const std::pair<std::uintmax_t, std::filesystem::file_time_type> stamp{ec ? ~std::uintmax_t{0} : size,
                                                                         time};
  static std::mutex mutex;
  struct Held {
    std::pair<std::uintmax_t, std::filesystem::file_time_type> stamp;
    std::shared_ptr<FineCoast> coast;
  };
  static std::map<std::filesystem::path, Held> coasts;
  std::lock_guard lock(mutex);
  Held& held = coasts[programDir];
  // Size and time are compared, not contents. Callers holding the old object keep it until they
  // let go of it.
  if (!held.coast || held.stamp != stamp) held = {stamp, std::make_shared<FineCoast>(file)};
  return held.coast;
}

}  // namespace tolvane
