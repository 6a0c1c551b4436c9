// Feeds arbitrary text to the water painter as paintma.txt, on both maps: seeds are parsed, placed and
// flooded on a base map with a few coastlines, and a line that is no seed ends the pass.
#include <unistd.h>

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace {

std::string Record(int pen, int latMinutes, int lonMinutes) {
  std::string r;
  for (int v : {pen, latMinutes, lonMinutes}) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    r += static_cast<char>(u & 0xFF);
    r += static_cast<char>(u >> 8);
  }
  return r;
}

struct Fixture {
  Fixture()
      : folder([] {
          char name[] = "/tmp/tolvane-fuzz-seeds-XXXXXX";
          return std::string(mkdtemp(name));
        }()),
        settings(folder + "/Tolvane.ini", tolvane::IniFile::Mode::MemoryOnly),
        session(toolkit, settings, folder) {
    tolvane::SetUpMapSurfaces(session);
    // Two boxes of coastline: enough regions for the seeds to find.
    std::string pnt;
    for (int box = 0; box < 2; ++box) {
      const int lat0 = box ? -40 : 10, lon0 = box ? -100 : 20;
      pnt += Record(1001 + box, lat0 * 60, lon0 * 60);
      pnt += Record(1, lat0 * 60, (lon0 + 30) * 60);
      pnt += Record(1, (lat0 + 20) * 60, (lon0 + 30) * 60);
      pnt += Record(1, (lat0 + 20) * 60, lon0 * 60);
      pnt += Record(1, lat0 * 60, lon0 * 60);
    }
    if (std::FILE* out = std::fopen((folder + "/Mapper.pnt").c_str(), "wb")) {
      std::fwrite(pnt.data(), 1, pnt.size(), out);
      std::fclose(out);
    }
    for (bool azimuthal : {true, false}) {
      tolvane::ShowProjection(session, azimuthal ? tolvane::AzimuthalMap() : tolvane::MillerMap());
      tolvane::SetHome(session, 42, -71);
      session.baseCanvas.SetBackColour(tolvane::colours::kWhite);
      session.baseCanvas.Clear();
      tolvane::FloodFillAt(333, 333, tolvane::kDefaultLandColour, session.baseCanvas);
      tolvane::DrawCoastlines(session);
      (azimuthal ? azimuthalMap : millerMap) = session.baseCanvas;
    }
  }
  std::string folder;
  tolvane::HeadlessToolkit toolkit;
  tolvane::IniFile settings;
  tolvane::MapSession session;
  tolvane::RasterSurface azimuthalMap, millerMap;  // the coastlines of each map, before the water
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static Fixture f;
  if (size < 1) return 0;
  const bool azimuthal = data[0] & 1;
  if (std::FILE* out = std::fopen((f.folder + "/paintma.txt").c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);
  }
  tolvane::MapSession& s = f.session;
  tolvane::ShowProjection(s, azimuthal ? tolvane::AzimuthalMap() : tolvane::MillerMap());
  s.baseCanvas = azimuthal ? f.azimuthalMap : f.millerMap;
  tolvane::PaintWater(s);
  if (!f.toolkit.messages.empty()) std::abort();
  if (s.baseCanvas.PixelWidth() != 667 || s.baseCanvas.PixelHeight() != 667) std::abort();
  return 0;
}
