#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "map/MapGeometry.h"
#include "map/MapSession.h"
#include "map/MapView.h"
#include "map/ProjectionTable.h"
#include "map/ShownFrame.h"
#include "map/TopoOverlay.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

// A session of the map benchmarks: the data files of the program folder (build/bin, or TOLVANE_BIN_DIR), no
// settings file, the map surfaces of a first start, one projection shown around a home.
namespace tolvane {

inline std::filesystem::path BenchProgramFolder() {
  if (const char* dir = std::getenv("TOLVANE_BIN_DIR")) return dir;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "bin";
}

struct MapBenchSession {
  explicit MapBenchSession(bool azimuthal, float latitude = 42.36f, float longitude = -71.06f)
      : settings((std::filesystem::temp_directory_path() / "tolvane-bench-none.ini").string(),
                 IniFile::Mode::MemoryOnly),
        session(toolkit, settings, BenchProgramFolder()) {
    SetUpMapSurfaces(session);
    ShowProjection(session, azimuthal ? AzimuthalMap() : MillerMap());
    SetHome(session, latitude, longitude);
    reliefLoaded = LoadBuiltInReliefPicture(session);
  }
  HeadlessToolkit toolkit;
  IniFile settings;
  MapSession session;
  bool reliefLoaded = false;
};

// The main of a map benchmark: the pictures need a GUI application, which runs offscreen.
inline int RunMapBenchmarks(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tolvane
