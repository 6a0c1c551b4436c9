#include "map/PlotPassReading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "loginput/QsoFilter.h"
#include "loginput/QsoStream.h"

namespace tolvane {

namespace {

// Below this a thread of its own costs more than it reads.
constexpr std::uint64_t kBytesPerThread = std::uint64_t{8} << 20;
constexpr int kMostThreads = 8;
// Parts per thread: enough that a thread slowed by others on the machine does not hold up the rest. A part
// is at most a few megabytes, so that the shares waiting for the merge take little memory.
constexpr std::uint64_t kPartsPerThread = 4;
constexpr std::uint64_t kLeastPartBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kMostPartBytes = std::uint64_t{4} << 20;
// Records between two looks at the stop flag and two additions to the shared progress.
constexpr int kRecordsPerCheck = 64;

int UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

struct PartResult {
  PassShare share;
  bool failed = false;
  std::string error;
  std::exception_ptr exception;
  bool done = false;  // under the reading's mutex
};

class PartsReading {
 public:
  PartsReading(const std::string& path, const std::vector<LogPart>& parts, const FieldTable& fields,
               const PositionResolver& positions, const PassRules& rules)
      : path_(path),
        parts_(parts),
        fields_(fields),
        positions_(positions),
        rules_(rules),
        results_(parts.size()) {}
  PartsReading(const PartsReading&) = delete;
  PartsReading& operator=(const PartsReading&) = delete;
  ~PartsReading() { StopAndJoin(); }

  // The number of threads started: fewer when the system has no more to give (no memory for their stacks).
  int Start(int threads) {
    // Shares wait for the merge in memory: a thread reads no further ahead of it than this.
    window_ = static_cast<std::size_t>(threads) + 2;
    for (int i = 0; i < threads; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return static_cast<int>(threads_.size());
  }
  void StopAndJoin() {
    {
      const std::lock_guard lock(mutex_);
      stop_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
    threads_.clear();
  }
  // Waits up to `wait` for part `k` to be read.
  bool WaitFor(std::size_t k, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait, [&] { return results_[k].done; });
  }
  PartResult& Result(std::size_t k) { return results_[k]; }
  // Parts up to `k` are merged.
  void Merged(std::size_t k) {
    {
      const std::lock_guard lock(mutex_);
      merged_ = k + 1;
    }
    changed_.notify_all();
  }
  // Parts after `k` are not needed: the reading ends at `k`.
  void EndAt(std::size_t k) {
    std::size_t last = lastNeeded_.load();
    while (k < last && !lastNeeded_.compare_exchange_weak(last, k)) {
    }
  }
  std::uint64_t Consumed() const { return consumed_.load(std::memory_order_relaxed); }

 private:
  bool Needed(std::size_t k) const {
    return !stop_.load(std::memory_order_relaxed) && k <= lastNeeded_.load(std::memory_order_relaxed);
  }

  void Work() {
    for (;;) {
      const std::size_t k = next_.fetch_add(1);
      if (k >= parts_.size()) return;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || k < merged_ + window_; });
      }
      if (!Needed(k)) return;
      PartResult& r = results_[k];
      try {
        ReadPart(parts_[k], k, r);
      } catch (...) {
        r.exception = std::current_exception();
      }
      if (r.failed || r.exception) EndAt(k);
      {
        const std::lock_guard lock(mutex_);
        r.done = true;
      }
      changed_.notify_all();
    }
  }

  void ReadPart(const LogPart& part, std::size_t k, PartResult& r) {
    QsoStream log(fields_, positions_);
    if (!log.OpenPart(path_, part.Begin, part.End, r.error)) {
      r.failed = true;
      return;
    }
    PassShare& share = r.share;
    Qso qso;
    std::uint64_t unreported = 0;
    int sinceCheck = 0;
    while (log.Next(qso)) {
      switch (TakeQso(qso, log.Values(), rules_, share.counts)) {
        case QsoTaken::Kept:
          share.Keep(qso);
          break;
        case QsoTaken::NotPlotted:
          share.ListNotPlotted(qso.Call);
          break;
        case QsoTaken::Skipped:
          break;
      }
      share.counts.BytesConsumed += log.RecordLength();
      unreported += log.RecordLength();
      if (++sinceCheck == kRecordsPerCheck) {
        sinceCheck = 0;
        consumed_.fetch_add(unreported, std::memory_order_relaxed);
        unreported = 0;
        if (!Needed(k)) return;
      }
    }
    consumed_.fetch_add(unreported, std::memory_order_relaxed);
    if (log.Failed()) {
      r.failed = true;
      r.error = log.ErrorText();
    }
  }

  const std::string path_;
  const std::vector<LogPart>& parts_;
  const FieldTable& fields_;
  const PositionResolver& positions_;
  const PassRules& rules_;
  std::vector<PartResult> results_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> lastNeeded_{~std::size_t{0}};
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> consumed_{0};
  std::mutex mutex_;
  std::condition_variable changed_;  // a part read or merged, or the stop
  std::size_t merged_ = 0;           // under the mutex
  std::size_t window_ = 1;
};

}  // namespace

QsoTaken TakeQso(const Qso& qso, const QsoFieldValues& values, const PassRules& rules,
                 PlotPassCounts& counts) {
  ++counts.QsosRead;
  if (qso.GivesLongitude) counts.LogHasLongitude = true;
  if (!QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, rules.filter)) return QsoTaken::Skipped;
  counts.AnyQsoPassedFilter = true;
  if (qso.Position) {
    ++counts.QsosPlotted;
    ++counts.FromSource[static_cast<std::size_t>(qso.Position->Source)];
    return QsoTaken::Kept;
  }
  if (rules.wider != nullptr && rules.wider->Resolve(values)) ++counts.StandardFieldsWouldPlace;
  ++counts.NotPlottedCount;
  return QsoTaken::NotPlotted;
}

PassShare::Span PassShare::Add(std::string_view text) {
  // A part is far below 4 GB of text: the parts are cut from the log in pieces of some megabytes.
  const Span s{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
  texts_.append(text);
  return s;
}

void PassShare::Keep(const Qso& qso) {
  Kept k;
  k.call = Add(qso.Call);
  k.country = Add(qso.Country);
  k.cls = qso.Class;
  if (qso.Position) {
    k.at = qso.Position->At;
    k.source = qso.Position->Source;
    k.approximate = qso.Position->Approximate;
    k.label = Add(qso.Position->Label);
  }
  kept_.push_back(k);
}

void PassShare::ListNotPlotted(std::string_view call) {
  notPlotted_.push_back(Add(call));
}

Qso PassShare::KeptQso(std::size_t i) const {
  const Kept& k = kept_[i];
  Qso q;
  q.Call = Text(k.call);
  q.Country = Text(k.country);
  q.Class = k.cls;
  q.Position = ResolvedPosition{k.at, k.source, k.approximate, std::string(Text(k.label))};
  return q;
}

int ReadingThreads(std::uint64_t bytes, const ReadingSplit& split) {
  if (split.threads > 0) return split.threads;
  const auto bySize = static_cast<int>(std::min<std::uint64_t>(bytes / kBytesPerThread, kMostThreads));
  return std::max(1, std::min({UsableProcessors(), bySize, kMostThreads}));
}

std::uint64_t ReadingPartBytes(std::uint64_t bytes, int threads, const ReadingSplit& split) {
  if (split.partBytes > 0) return split.partBytes;
  const std::uint64_t parts = static_cast<std::uint64_t>(std::max(threads, 1)) * kPartsPerThread;
  return std::clamp(bytes / parts, kLeastPartBytes, kMostPartBytes);
}

PartsEnd ReadPartsOnThreads(const std::string& path, const std::vector<LogPart>& parts, int threads,
                            const FieldTable& fields, const PositionResolver& positions,
                            const PassRules& rules, const std::function<void(PassShare&&)>& merge,
                            const std::function<bool(std::uint64_t)>& tick, std::string& error) {
  PartsReading reading(path, parts, fields, positions, rules);
  if (reading.Start(std::max(1, std::min(threads, static_cast<int>(parts.size())))) == 0)
    return PartsEnd::NoThreads;
  // A repaint or an Abort click waits for the next tick at most.
  constexpr std::chrono::milliseconds kTick{10};
  for (std::size_t k = 0; k < parts.size();) {
    if (reading.WaitFor(k, kTick)) {
      PartResult& r = reading.Result(k);
      if (r.failed || r.exception) reading.StopAndJoin();
      merge(std::move(r.share));
      r.share = PassShare();
      reading.Merged(k);
      if (r.exception) std::rethrow_exception(r.exception);
      if (r.failed) {
        error = r.error;
        return PartsEnd::Failed;
      }
      ++k;
    }
    // Also between parts read in quick succession: the bar and the window's events are due every tick.
    if (tick(reading.Consumed())) {
      reading.StopAndJoin();
      return PartsEnd::Aborted;
    }
  }
  reading.StopAndJoin();
  return PartsEnd::Completed;
}

}  // namespace tolvane
