#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// The ADIF file that received QSOs are appended to. Each record goes to the file in one write of its whole
// line; a write that fails or falls short is cut back off the file, so that neither a full disk nor a crash
// between two records leaves half a record behind. After the first failure the file takes nothing more.
class LiveAppendFile {
 public:
  LiveAppendFile() = default;
  ~LiveAppendFile();
  LiveAppendFile(const LiveAppendFile&) = delete;
  LiveAppendFile& operator=(const LiveAppendFile&) = delete;

  // Opens (or creates) the file for appending. A new or empty file gets an ADIF header first; a file whose
  // last line has no line end gets one. False, with the reason in ErrorText(), when it cannot be opened or is
  // no regular file (a folder, a named pipe, a device): it never waits for a pipe's reader.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends one record text and CR LF. False when it could not be written whole: the file is closed then,
  // ErrorText() names it and the reason, and later calls do nothing and return false.
  bool Append(std::string_view record);
  void Close();
  const std::string& ErrorText() const { return error_; }

 private:
  bool WriteWhole(std::string_view bytes);
  void Fail(const std::string& verb, const std::string& reason);

  std::string path_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace tolvane
