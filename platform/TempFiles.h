#pragma once

#include <string>

// Temporary files that are being written right now. Any signal that would end the program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGXCPU, an abort, a fault, ...) removes every one of them before the
// program ends, so an interrupted write leaves nothing behind.
namespace tolvane {

// Installs the handlers of those signals that are not ignored: each removes the live temporary files, then
// ends the program by the same signal (through the earlier handler, if there was one), so that the exit
// status says it was interrupted. Call once, early in main, after ignoring what the program ignores.
void RemoveTempFilesOnStoppingSignals();

// While one lives, a stopping signal sent to the program waits (faults do not): a set of files is then all
// renamed, or all put back, before the handler removes the temporary files and the program ends.
class HoldStoppingSignals {
 public:
  HoldStoppingSignals();
  ~HoldStoppingSignals();
  HoldStoppingSignals(const HoldStoppingSignals&) = delete;
  HoldStoppingSignals& operator=(const HoldStoppingSignals&) = delete;
};

// A new empty file with a short name of its own ("tolvane-XXXXXXXX.tmp") in a folder, registered as live from
// its creation on. The file is removed when the object goes, unless Release was called (the file was renamed
// or is to be kept).
class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { Remove(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file in `folder` ("" is the current folder). False with the system's reason in `reason`.
  bool Create(const std::string& folder, std::string& reason);
  // The descriptor, open for writing; -1 after CloseDescriptor.
  int Descriptor() const { return fd_; }
  // Closes the descriptor; false with the reason when the close reports a write error.
  bool CloseDescriptor(std::string& reason);
  const std::string& Path() const { return path_; }
  bool Exists() const { return !path_.empty(); }
  // Closes and removes the file.
  void Remove();
  // Forgets the file without removing it: it was renamed to its real name.
  void Release();

 private:
  int fd_ = -1;
  int slot_ = -1;
  std::string path_;
};

// The folder part of a path, "" for a bare file name.
std::string FolderOf(const std::string& path);

}  // namespace tolvane
