/*
 * Moves the encoding of another writer onto a worker thread behind a bounded queue. AddFrame puts
 * a copy of the frame in the queue, and Encode takes frames out in order and passes them to the
 * inner writer without holding the lock. One mutex guards the queue, the flags and the time, and
 * one condition variable announces their changes. Finish waits for the worker to be idle and then
 * finishes the inner writer on the caller's thread.
 */
#include "video/ThreadedVideoWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvane {
namespace {

class ThreadedWriter final : public VideoWriter {
 public:
  ThreadedWriter(std::unique_ptr<VideoWriter> writer, int width, int height, int depth)
      : writer_(std::move(writer)), width_(width), height_(height), depth_(depth), thread_([this] {
          Encode();
        }) {}

  // The worker returns only when the queue is empty, so frames still queued are worked off before
  // the join ends.
  ~ThreadedWriter() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  bool AddFrame(const VideoFrame& frame) override {
    // Copied before the lock is taken, so the worker is not held up. The copy has no gaps between
    // rows, hence the stride of width_ in Encode.
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y)
      std::memcpy(copy.data() + static_cast<std::size_t>(y) * width_,
                  frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride,
                  static_cast<std::size_t>(width_) * 4);
    std::unique_lock lock(mutex_);
    // depth_ must be at least 1, or no frame would ever find room.
    changed_.wait(lock, [&] { return static_cast<int>(queue_.size()) < depth_ || failed_; });
    if (failed_) {
      error_ = writer_->Error();
      return false;
    }
    queue_.push_back(std::move(copy));
    ++frames_;
    changed_.notify_all();
    return true;
  }

  double EncodingSeconds() const override {
    std::lock_guard lock(mutex_);
    return busySeconds_;
  }

  bool Finish() override {
    std::unique_lock lock(mutex_);
    // busy_ covers the frame that has left the queue but is still being encoded.
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
    const auto start = std::chrono::steady_clock::now();
    const bool finished = !failed_ && writer_->Finish();
    busySeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!finished) {
      error_ = writer_->Error();
      return false;
    }
    return true;
  }

 private:
  void Encode() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return !queue_.empty() || stop_; });
      if (queue_.empty()) return;
      std::vector<std::uint32_t> frame = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      // After a failure the remaining frames are dropped unencoded. failed_ can be read without
      // the lock here because only this thread writes it.
      const bool ok = failed_ || writer_->AddFrame({frame.data(), width_});
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      lock.lock();
      busySeconds_ += took;
      busy_ = false;
      if (!ok) failed_ = true;
      changed_.notify_all();
    }
  }

  std::unique_ptr<VideoWriter> writer_;
  int width_, height_, depth_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint32_t>> queue_;
  bool busy_ = false, failed_ = false, stop_ = false;
  double busySeconds_ = 0;
  // Declared last: the thread starts in the constructor and uses the members above, which must
  // exist by then.
  std::thread thread_;
};

}  // namespace

std::unique_ptr<VideoWriter> EncodeOnOwnThread(std::unique_ptr<VideoWriter> writer, int width, int height,
                                               int depth) {
  return std::make_unique<ThreadedWriter>(std::move(writer), width, height, depth);
}

}  // namespace tolvane
