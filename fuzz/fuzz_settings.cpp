// Feeds arbitrary bytes to the settings file reader and writer: reads of every key of the program, then
// writes that must keep every other line and stay readable.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/tolvane-fuzz-ini-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  tolvane::IniFile ini(path);
  const char* keys[] = {"MyCall", "Latitude", "adifile", "Band0", "Marker", "LandColor", ""};
  for (const char* section : {"Globals", "Log", "GCMapOptions", "MCMapOptions", "GoogleMapOptions", ""})
    for (const char* key : keys) {
      const std::string v = ini.ReadIniString(section, key, "d");
      if (v.size() > 511) std::abort();
    }
  ini.WriteIniString("Globals", "MyCall", "K1ABC");
  ini.WriteIniString("NewSection", "Key", "value");
  if (ini.ReadIniString("Globals", "MyCall", "") != "K1ABC") std::abort();
  if (ini.ReadIniString("newsection", "key", "") != "value") std::abort();
  return 0;
}
