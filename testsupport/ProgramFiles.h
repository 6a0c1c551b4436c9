#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

// The built program's data files and the repository's sample log, copied into a test's own program folder.
namespace tolvane::testing {

// The repository (TOLVANE_SOURCE_DIR, set for every test) or the current folder.
inline std::filesystem::path SourceDir() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return source ? source : ".";
}

// The folder of the built program and its data files (TOLVANE_BIN_DIR), or "bin".
inline std::filesystem::path BinDir() {
  const char* bin = std::getenv("TOLVANE_BIN_DIR");
  return bin ? bin : "bin";
}

// Copies the named files of the built program folder into `folder`, leaving out any that are missing.
inline void CopyProgramFiles(const std::filesystem::path& folder, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    std::error_code ec;
    std::filesystem::copy_file(BinDir() / name, folder / name, ec);
  }
}

// The bundled sample log copied into `folder`; its path.
inline std::string CopySampleLog(const std::filesystem::path& folder) {
  const std::filesystem::path log = folder / "sample.adi";
  std::filesystem::copy_file(SourceDir() / "data/samples/sample.adi", log,
                             std::filesystem::copy_options::overwrite_existing);
  return log.string();
}

// One ADIF field: "<NAME:length>value".
inline std::string AdifField(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

}  // namespace tolvane::testing
