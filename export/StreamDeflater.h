#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/ZipArchive.h"

namespace tolvane {

// Deflates a document on a worker thread while it is still being written, so that compressing a large KML
// document overlaps the log passes that produce it instead of following them.
//
// The result is byte for byte what DeflateBytes gives for the whole text: zlib's default level and window,
// fed with Z_NO_FLUSH until the end, produces the same stream however the input is split. The CRC-32 is
// taken chunk by chunk with zlib's crc32 as the chunks are appended, which gives the same value as one call
// over the whole.
class StreamDeflater {
 public:
  StreamDeflater();
  ~StreamDeflater();
  StreamDeflater(const StreamDeflater&) = delete;
  StreamDeflater& operator=(const StreamDeflater&) = delete;

  // Hands the bytes of `chunk` to the worker and leaves `chunk` empty (with room for the next one). Waits
  // while several chunks are still queued, so memory stays bounded when the writer is the faster side.
  void Append(std::string& chunk);
  // Waits for the worker to take in everything appended and end the stream. False with `error` when zlib
  // failed or the text is beyond the 4 GiB a ZIP member can hold. Call once.
  bool Finish(DeflatedData& out, std::string& error);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queue_;
  std::vector<std::string> spare_;  // emptied chunks, handed back to Append for reuse
  bool finishing_ = false, cancelled_ = false, done_ = false;
  std::uint64_t appended_ = 0;

  std::uint32_t crc_ = 0;  // of the bytes appended, by the caller's thread

  // Written by the worker only, read after it is done.
  std::vector<unsigned char> stream_;
  std::string error_;

  std::thread worker_;  // last: it starts once everything above is constructed
};

}  // namespace tolvane
