#pragma once

#include <string>

namespace tolvane {

// The settings file in the Windows profile format: "[Section]" lines open sections, "key=value" lines give
// values. Section and key names match without regard to letter case; the first matching section and key win.
//
// Reads see every write at once. In the normal mode every write reaches the disk before it returns, through a
// temporary file renamed over the real one, so a crash never leaves a truncated settings file. In the
// memory-only mode (tolvane-cli) the file is read but never written or created: writes change only the
// in-memory copy.
class IniFile {
 public:
  enum class Mode { WriteThrough, MemoryOnly };
  explicit IniFile(std::string path, Mode mode = Mode::WriteThrough);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& Path() const { return path_; }
  bool Exists() const;

  // The value of the key, blanks around it removed and cut to 511 characters; `defaultValue` when the file,
  // the section or the key is missing or the value is empty.
  std::string ReadIniString(const std::string& section, const std::string& key,
                            const std::string& defaultValue) const;
  // Trims the key and the value, replaces the value in place or appends the key at the end of its section
  // (the section at the end of the file, the file when missing). Every other line stays byte for byte; a
  // write that would leave the file as it is writes nothing. False when the file cannot be written; the
  // program carries on.
  bool WriteIniString(const std::string& section, const std::string& key, const std::string& value);

 private:
  struct Impl;
  std::string path_;
  Mode mode_;
  Impl* impl_;
};

}  // namespace tolvane
