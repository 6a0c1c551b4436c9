#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

  // How the last AppendLine ended.
  enum class Stop {
    LineEnd,    // at a line end, or at the end of the file after a last line without one
    RecordEnd,  // just after an "<EOR>" (stopAfterRecordEnd)
    TooLong,    // `out` reached the limit first; the rest of the line is unread
    FileEnd,    // nothing was left to read (or a read error)
  };

  // Appends the next line to `out`. False at the end of the file or after a read error. A read error in the
  // middle of a line still delivers the part that was read; check Failed() before trusting it.
  //
  // `out` grows to `limit` bytes at most: beyond it the call stops (Stop::TooLong) and returns false, so one
  // absurd line cannot take all memory. With `stopAfterRecordEnd` the line is also cut just after its first
  // "<EOR>" (any case): the rest of the line is delivered by the next call, unless it is nothing but blanks,
  // which go with the line end.
  bool AppendLine(std::string& out, std::size_t limit = std::string::npos, bool stopAfterRecordEnd = false);
  Stop LastStop() const { return stop_; }
  // Reads past the rest of the line that the last AppendLine stopped in, without keeping it (nothing when it
  // read to the line's end). False at the end of the file.
  bool SkipLine();

  // The first bytes of the file (up to `n`), read without moving on; and the file read from byte `n` on as
  // if it started there (before the first line only).
  std::string FirstBytes(std::size_t n) const;
  void StartAt(std::uint64_t n);
  // Reads no further than byte `n` of the file, as if the file ended there.
  void EndAt(std::uint64_t n) {
    if (n < limit_) limit_ = n;
  }

  bool Failed() const { return errorNumber_ != 0; }
  // The system's text for the read error; empty when there was none.
  std::string ErrorReason() const;

 private:
  bool Available();
  bool Fill();
  std::size_t NextLineEnd();
  // Consumes the line end at `stop` (the CR or LF NextLineEnd found), CR LF across a refill included.
  void ConsumeLineEnd(std::size_t stop);
  // After an "<EOR>": the blanks that follow, and the line end when nothing else does.
  void SkipBlanksAndLineEnd(std::string& out);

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
  Stop stop_ = Stop::FileEnd;
  bool midLine_ = false;  // the last AppendLine stopped before the end of its line
};

// Where the first "<EOR>" (any case) of `text` starts at or after `from`; npos when there is none.
std::size_t FindEndOfRecordTag(std::string_view text, std::size_t from);

// "Cannot <verb> the <what> "<path>": <reason>", on one line whatever the path holds.
std::string FileErrorText(const std::string& verb, const std::string& what, const std::string& path,
                          const std::string& reason);

// "Not enough memory to TODO "PATH" (record N)." (without the record when `record` is 0).
std::string NotEnoughMemoryText(const std::string& toDo, const std::string& path, std::int64_t record);

}  // namespace tolvane
