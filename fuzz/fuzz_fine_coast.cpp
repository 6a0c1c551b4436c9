// Feeds arbitrary bytes to the fine shorelines as the inflated contents of a FineCoast.dat of 90-degree
// tiles: the first byte is the reference point's level, the rest the stream of the tile 0..90 N, 0..90 E,
// compressed here so that the reader's own checks meet the bytes rather than zlib's checksum. A place has one
// class whatever turn its longitude is given in, and every piece of a box lies in the box's tiles.
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "map/FineCoast.h"

namespace {

void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string Compress(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  out.resize(size);
  return out;
}

const std::string& Path() {
  static const std::string path = [] {
    char name[] = "/tmp/tolvane-fuzz-fine-XXXXXX";
    return std::string(mkdtemp(name)) + "/FineCoast.dat";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string stream = Compress(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::string dir;
  for (int t = 0; t < 8; ++t) {
    const bool ours = t == 6;
    Put32(dir, 0);
    Put32(dir, ours ? static_cast<std::uint32_t>(stream.size()) : 0);
    Put32(dir, 4500);
    Put32(dir, 4500);
    dir.push_back(static_cast<char>(ours ? data[0] : 0));
    dir.append(3, '\0');
  }
  const std::string packed = Compress(dir);
  std::string file = "TVFC";
  for (const std::uint32_t v : {1u, 100u, 90u, 4u, 2u, static_cast<std::uint32_t>(packed.size())})
    Put32(file, v);
  {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out << file << packed << stream;
  }
  tolvane::FineCoast coast(Path());
  for (double lat = 0.375; lat < 90; lat += 7.5)
    for (double lon = 0.40625; lon < 90; lon += 7.5) {
      const auto land = coast.IsLand(lat, lon);
      if (!land) return 0;  // damaged: nothing more to ask
      if (coast.IsLand(lat, lon + 360) != land || coast.IsLand(lat, lon - 720) != land) std::abort();
    }
  const auto pieces = coast.PiecesInBox({10, 10, 80, 80});
  if (!pieces) return 0;
  for (const tolvane::FineCoastPiece& p : *pieces)
    for (const tolvane::GeoPoint& g : p.points)
      if (!(g.latitude >= 0 && g.latitude <= 90 && g.longitude >= 0 && g.longitude <= 90)) std::abort();
  return 0;
}
