#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/MapGeometry.h"
#include "map/MapSession.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"
#include "testsupport/TempDir.h"

namespace tolvane::basemaptest {

// One record of Mapper.pnt.
struct PntRecord {
  int pen;
  int latitudeMinutes;
  int longitudeMinutes;
};

// Each record becomes six bytes: three signed 16-bit numbers, low byte first. A latitude of -60
// degrees is -3600 minutes, stored as F0 F1.
inline std::string PntBytes(const std::vector<PntRecord>& records) {
  std::string bytes;
  for (const PntRecord& r : records)
    for (int v : {r.pen, r.latitudeMinutes, r.longitudeMinutes}) {
      const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
  return bytes;
}

// A closed box coastline from (lat0, lon0) to (lat1, lon1), degrees, with a point every degree along each
// side.
inline std::vector<PntRecord> BoxCoastline(int lat0, int lon0, int lat1, int lon1, int pen = 1001) {
  std::vector<PntRecord> r;
  // Only the first point carries the pen code; the rest get 1, so boxes joined in one list stay
  // separate polylines as long as each pen is above 1000.
  const auto add = [&](int lat, int lon) { r.push_back({r.empty() ? pen : 1, lat * 60, lon * 60}); };
  for (int lon = lon0; lon < lon1; ++lon) add(lat0, lon);
  for (int lat = lat0; lat < lat1; ++lat) add(lat, lon1);
  for (int lon = lon1; lon > lon0; --lon) add(lat1, lon);
  // Runs down to lat0 itself, unlike the other sides, so the last point repeats the first and
  // closes the box. From (10, 10) to (20, 20) that makes 41 records.
  for (int lat = lat1; lat >= lat0; --lat) add(lat, lon0);
  return r;
}

// A program folder with its own settings file and a headless session as start-up leaves it: surfaces set up,
// the projection ticked, home at the given place.
class MapSessionTest : public ::testing::Test {
 protected:
  MapSessionTest() { Reset(); }

  void Reset() {
    session_.reset();
    settings_ = std::make_unique<IniFile>(dir_.File("Tolvane.ini"));
    toolkit_ = std::make_unique<HeadlessToolkit>();
    session_ = std::make_unique<MapSession>(*toolkit_, *settings_, dir_.Path());
    SetUpMapSurfaces(session());
    session().visibleMap.SetSizePixels(667, 667);
    UseAzimuthal();
  }

  MapSession& session() { return *session_; }
  HeadlessToolkit& toolkit() { return *toolkit_; }
  const std::filesystem::path& dir() const { return dir_.Path(); }
  std::string File(const std::string& name) const { return dir_.File(name); }

  void UseAzimuthal() { ShowProjection(session(), AzimuthalMap()); }
  void UseMiller() { ShowProjection(session(), MillerMap()); }
  void SetHome(float latitude, float longitude) {
    session().WriteIniString("Globals", "Latitude", std::to_string(latitude));
    session().WriteIniString("Globals", "Longitude", std::to_string(longitude));
    tolvane::SetHome(session(), latitude, longitude);
  }

  void WriteCoastlines(const std::vector<PntRecord>& records) {
    testing::WriteFileBytes(File("Mapper.pnt"), PntBytes(records));
  }
  void WriteSeeds(const std::string& text) { testing::WriteFileBytes(File("paintma.txt"), text); }

  // Pixel of the canvas at a map position (the surface's own conversion).
  Colour CanvasAt(double x, double y) const {
    const RasterSurface& s = session_->baseCanvas;
    return s.ReadPixel(static_cast<int>(std::nearbyint(s.ToPixelX(x))),
                       static_cast<int>(std::nearbyint(s.ToPixelY(y))));
  }
  // The visible map's pixel where the canvas has (x, y): a map of the canvas's size shows the compass there.
  Colour VisibleAt(double x, double y) const {
    const RasterSurface& s = session_->baseCanvas;
    return session_->visibleMap.ReadPixel(static_cast<int>(std::nearbyint(s.ToPixelX(x))),
                                          static_cast<int>(std::nearbyint(s.ToPixelY(y))));
  }

  testing::TempDir dir_;
  std::unique_ptr<IniFile> settings_;
  std::unique_ptr<HeadlessToolkit> toolkit_;
  std::unique_ptr<MapSession> session_;
};

inline long long CountPixels(const RasterSurface& s, Colour c) {
  long long n = 0;
  for (int y = 0; y < s.PixelHeight(); ++y)
    for (int x = 0; x < s.PixelWidth(); ++x) n += s.ReadPixel(x, y) == c;
  return n;
}

}  // namespace tolvane::basemaptest
