#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tolvane {

// Reads a regular file line by line through one large buffer. A line ends at CR LF, LF or a lone CR; the
// line-end characters are not part of the line, and every other byte (NUL, bytes above 127) passes through
// unchanged.
//
// The file is read as it stood when it was opened: bytes appended later are not read, so a file that keeps
// growing cannot hold a pass forever. A file that shrinks or is deleted meanwhile simply ends early (the
// descriptor stays open and read() reports the new end); the file is never mapped into memory, so a shrink
// cannot fault.
class LineReader {
 public:
  explicit LineReader(std::size_t bufferSize = std::size_t{1} << 20);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens `path` read-only. False when it is missing, not a regular file (a folder, a device, a pipe) or not
  // readable; `reason` then holds the system's text for it. Never blocks on a pipe.
  bool Open(const std::string& path, std::string& reason);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  std::uint64_t FileLength() const { return fileLength_; }
  // File bytes consumed so far, line ends included.
  std::uint64_t BytesRead() const { return filled_ - (end_ - pos_); }

  // Appends the next line to `out`. False at the end of the file or after a read error. A read error in the
  // middle of a line still delivers the part that was read; check Failed() before trusting it.
  bool AppendLine(std::string& out);

  bool Failed() const { return errorNumber_ != 0; }
  // The system's text for the read error; empty when there was none.
  std::string ErrorReason() const;

 private:
  bool Available();
  bool Fill();
  std::size_t NextLineEnd();

  std::size_t bufferSize_;
  std::unique_ptr<char[]> buffer_;
  int fd_ = -1;
  std::uint64_t fileLength_ = 0;
  std::uint64_t limit_ = 0;   // bytes that will be read at most: the length at opening
  std::uint64_t filled_ = 0;  // bytes read from the file into the buffer so far
  std::size_t pos_ = 0, end_ = 0;
  bool skipLf_ =
      false;  // the last line ended with a CR at the buffer's end: an LF that follows belongs to it
  int errorNumber_ = 0;
};

// "Cannot <verb> the <what> "<path>": <reason>", on one line whatever the path holds.
std::string FileErrorText(const std::string& verb, const std::string& what, const std::string& path,
                          const std::string& reason);

}  // namespace tolvane
