#include "export/StreamDeflater.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace tolvane {

namespace {

// Chunks waiting for the worker before Append waits: a few flushes of the document.
constexpr std::size_t kMaxQueued = 4;
constexpr std::uint64_t kMaxMemberSize = 0xFFFFFFFFu;
constexpr std::size_t kOutputStep = std::size_t{1} << 18;
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

}  // namespace

StreamDeflater::StreamDeflater() : worker_([this] { Work(); }) {}

StreamDeflater::~StreamDeflater() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void StreamDeflater::Append(std::string& chunk) {
  if (chunk.empty()) return;
  // On the writer's side, outside the lock: the worker's deflate is the slower half of the export.
  const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
  for (std::size_t at = 0; at < chunk.size(); at += kMaxPiece)
    crc_ = static_cast<std::uint32_t>(
        crc32(crc_, bytes + at, static_cast<uInt>(std::min(kMaxPiece, chunk.size() - at))));
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kMaxQueued || done_; });
  if (done_ || finishing_) {  // the worker gave up; Finish reports why
    chunk.clear();
    return;
  }
  appended_ += chunk.size();
  std::string next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  }
  queue_.push_back(std::move(chunk));
  chunk = std::move(next);
  chunk.clear();
  lock.unlock();
  changed_.notify_all();
}

bool StreamDeflater::Finish(DeflatedData& out, std::string& error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (error_.empty() && stream_.empty()) error_ = "zlib produced no stream";
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  out.data = std::move(stream_);
  out.crc = crc_;
  out.uncompressedSize = static_cast<std::uint32_t>(appended_);
  return true;
}

void StreamDeflater::Work() {
  z_stream z{};
  // compress's level, window and memory, as a raw stream: the same deflate data that compress puts between
  // its header and Adler-32 trailer, without computing the checksum nobody reads.
  int rc = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  bool ok = rc == Z_OK;
  std::size_t produced = 0;
  std::uint64_t total = 0;

  // Feeds `size` bytes (none with Z_FINISH) and collects the output, growing the stream as needed.
  const auto feed = [&](const unsigned char* data, std::size_t size, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
      if (stream_.size() - produced < kOutputStep)
        stream_.resize(std::max(stream_.size() * 2, produced + kOutputStep));
      z.next_out = stream_.data() + produced;
      const std::size_t room = std::min(stream_.size() - produced, kMaxPiece);
      z.avail_out = static_cast<uInt>(room);
      rc = deflate(&z, flush);
      produced += room - z.avail_out;
      if (rc == Z_STREAM_ERROR) return false;
      if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return true;
    }
  };

  // Memory that runs out here is this document's failure, reported by Finish, not the program's end.
  try {
    for (;;) {
      std::string chunk;
      bool last = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !queue_.empty() || finishing_ || cancelled_; });
        if (cancelled_) break;
        if (queue_.empty()) {
          last = true;
        } else {
          chunk = std::move(queue_.front());
          queue_.pop_front();
        }
      }
      changed_.notify_all();  // room in the queue
      if (last) {
        ok = ok && feed(nullptr, 0, Z_FINISH);
        break;
      }
      total += chunk.size();
      if (total > kMaxMemberSize) {
        error_ = kMemberTooLargeText;
        break;
      }
      // zlib counts in uInt: a chunk is fed in pieces it can describe.
      const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
      for (std::size_t at = 0; ok && at < chunk.size(); at += kMaxPiece) {
        const std::size_t piece = std::min(kMaxPiece, chunk.size() - at);
        ok = feed(bytes + at, piece, Z_NO_FLUSH);
      }
      if (!ok) break;
      chunk.clear();
      std::lock_guard<std::mutex> lock(mutex_);
      spare_.push_back(std::move(chunk));
    }
  } catch (const std::bad_alloc&) {
    ok = false;
    error_ = "not enough memory to compress the document";
    produced = 0;
  }
  if (!ok && error_.empty()) error_ = "zlib could not compress the data (code " + std::to_string(rc) + ")";
  deflateEnd(&z);
  stream_.resize(produced);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
}

}  // namespace tolvane
