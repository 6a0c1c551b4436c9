#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map/CoastSource.h"
#include "map/GreatCircle.h"

// The fine shorelines of the zoomed maps (FineCoast.dat, made by tools/make_fine_coast.py from GSHHG at its
// high resolution): in tiles of a few degrees, each shoreline cut at the tile edges, with one reference point
// of known level per tile. A point is land when the reference's level is odd and the way from the reference
// to the point crosses the tile's shorelines an even number of times (or even and odd), so lakes are water
// and islands in lakes land again. The file is read on first use and a tile decoded when it is first asked
// for; a missing or damaged file answers nothing from then on, and the caller draws the whole-world coast.
namespace tolvane {

inline constexpr const char* kFineCoastFileName = "FineCoast.dat";

// One shoreline piece: the level of the area it encloses (1 land, 2 lake, 3 island in a lake, 4 pond in
// such an island) and its points. A box runs from its west edge eastwards to its east edge. Longitudes run on
// from the box's west edge without a jump, so a piece east of the date line in a box across it has longitudes
// past 180.
struct FineCoastPiece {
  int level = 0;
  std::vector<GeoPoint> points;
};

class FineCoast {
 public:
  explicit FineCoast(std::filesystem::path file);
  ~FineCoast();
  FineCoast(const FineCoast&) = delete;
  FineCoast& operator=(const FineCoast&) = delete;

  // The pieces of the tiles the box touches whose extent meets the box (of those tiles, only the ones
  // that reach into the box's cap when it has one), less the rings inside a tile under two of the box's
  // pixels across; nothing when the file is missing or damaged (Error() says why).
  std::optional<std::vector<FineCoastPiece>> PiecesInBox(const GeoBox& box);
  // Reads the tiles the box touches, as PiecesInBox does, without handing out their points: false when the
  // file is missing or damaged.
  bool Prepare(const GeoBox& box);
  // Degrees, any longitude; nothing when the file is missing or damaged.
  std::optional<bool> IsLand(double latitude, double longitude);
  std::optional<bool> IsWater(double latitude, double longitude) {
    const auto land = IsLand(latitude, longitude);
    return land ? std::optional<bool>(!*land) : std::nullopt;
  }

  bool Failed();
  // Why the file cannot be used, as a message for the user; empty while it can.
  std::string Error();
  // The message the first time it is asked for after a failure, empty every other time: the zoomed map says
  // it once.
  std::string TakeErrorOnce();

  struct Tile;

 private:
  bool LoadLocked();
  // Each piece of the box's tiles whose extent meets the box, in tile units with the tile's corner in
  // degrees (the box's longitudes); false when a tile is damaged.
  template <typename Visit>
  bool ForEachPieceLocked(const GeoBox& box, Visit visit);
  const Tile* TileLocked(int row, int column);
  void FailLocked(const std::string& why);

  std::filesystem::path file_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::string error_;
  bool errorTaken_ = false;
  std::string bytes_;
  struct Entry {
    std::uint32_t offset, size;
    std::int32_t refX, refY;
    int level;
  };
  int unitsPerDegree_ = 0, tileDegrees_ = 0, columns_ = 0, rows_ = 0;
  size_t streamsStart_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<Tile>> tiles_;
};

// The fine coast of the file in the program folder, one for each folder, shared by every map drawn.
std::shared_ptr<FineCoast> FineCoastOf(const std::filesystem::path& programDir);

}  // namespace tolvane
