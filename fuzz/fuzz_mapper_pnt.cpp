// Feeds arbitrary bytes to the coastline drawer as Mapper.pnt, on both maps and from a home chosen by the
// input: every record is drawn on the canvas, nothing is read past the last whole record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "map/BaseMap.h"
#include "map/MapGeometry.h"
#include "map/MapView.h"
#include "platform/IniFile.h"
#include "platform/headless/HeadlessToolkit.h"

namespace {

struct Fixture {
  Fixture()
      : folder([] {
          char name[] = "/tmp/tolvane-fuzz-pnt-XXXXXX";
          return std::string(mkdtemp(name));
        }()),
        settings(folder + "/Tolvane.ini", tolvane::IniFile::Mode::MemoryOnly),
        session(toolkit, settings, folder) {
    tolvane::SetUpMapSurfaces(session);
  }
  std::string folder;
  tolvane::HeadlessToolkit toolkit;
  tolvane::IniFile settings;
  tolvane::MapSession session;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static Fixture f;
  if (size < 3) return 0;
  // The first three bytes choose the projection and the home; the rest is the file.
  const bool azimuthal = data[0] & 1;
  const float latitude = static_cast<float>(static_cast<int>(data[1]) * 180 / 255 - 90);
  const float longitude = static_cast<float>(static_cast<int>(data[2]) * 360 / 255 - 180);
  if (std::FILE* out = std::fopen((f.folder + "/Mapper.pnt").c_str(), "wb")) {
    std::fwrite(data + 3, 1, size - 3, out);
    std::fclose(out);
  }
  tolvane::MapSession& s = f.session;
  tolvane::ShowProjection(s, azimuthal ? tolvane::AzimuthalMap() : tolvane::MillerMap());
  tolvane::SetHome(s, latitude, longitude);
  s.baseCanvas.SetBackColour(tolvane::colours::kWhite);
  s.baseCanvas.Clear();
  tolvane::DrawCoastlines(s);
  if (!f.toolkit.messages.empty()) std::abort();  // the file is there: no message
  return 0;
}
