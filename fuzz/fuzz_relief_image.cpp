// Feeds arbitrary bytes to the picture loader as a custom relief picture; whatever loads is laid over a base
// map by the relief overlay on both maps.
#include <unistd.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "map/TopoOverlay.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace {

// Pictures above this size are refused here to keep each run short; the program's own limit is 100 M.
constexpr long long kFuzzPixelLimit = 4'000'000;

struct Fixture {
  Fixture()
      : folder([] {
          char name[] = "/tmp/tolvane-fuzz-relief-XXXXXX";
          return std::string(mkdtemp(name));
        }()),
        settings(folder + "/Tolvane.ini", tolvane::IniFile::Mode::MemoryOnly),
        session(toolkit, settings, folder) {
    tolvane::SetUpMapSurfaces(session);
    tolvane::SetHome(session, 42, -71);
  }
  std::string folder;
  tolvane::HeadlessToolkit toolkit;
  tolvane::IniFile settings;
  tolvane::MapSession session;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The image plugins (JPEG) are found through the application object.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static Fixture f;
  const std::string path = f.folder + "/relief.img";
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  tolvane::MapSession& s = f.session;
  s.reliefPicture = tolvane::RasterSurface();
  if (!s.reliefPicture.LoadPicture(path, kFuzzPixelLimit)) {
    if (s.reliefPicture.PixelWidth() != 0) std::abort();  // a refused picture leaves reliefPicture as it was
    return 0;
  }
  for (bool azimuthal : {true, false}) {
    tolvane::ShowProjection(s, azimuthal ? tolvane::AzimuthalMap() : tolvane::MillerMap());
    s.baseCanvas.SetBackColour(tolvane::kDefaultLandColour);
    s.baseCanvas.Clear();
    if (!tolvane::ApplyTopoOverlay(s, false)) std::abort();
  }
  return 0;
}
