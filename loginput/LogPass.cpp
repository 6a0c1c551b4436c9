#include "loginput/LogPass.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "loginput/LogParts.h"
#include "loginput/QsoStream.h"

namespace tolvane {

namespace {

// Below this a thread of its own costs more than it reads.
constexpr std::uint64_t kBytesPerThread = std::uint64_t{8} << 20;
constexpr int kMostThreads = 8;
// Parts per thread: enough that a thread slowed by others on the machine does not hold up the rest. A part
// is at most a few megabytes, so that the batches waiting for the merge take little memory.
constexpr std::uint64_t kPartsPerThread = 4;
constexpr std::uint64_t kLeastPartBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kMostPartBytes = std::uint64_t{4} << 20;
// Records between two looks at the stop flag and two additions to the shared progress.
constexpr int kRecordsPerCheck = 64;
// A repaint or an Abort click waits for the next tick at most.
constexpr std::chrono::milliseconds kTick{10};

int UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The QSOs a sink selected from one part of the log, in log order, as plain values in one text (what Take
// reads of them: see QsoSink): they are made into Qso again where they are merged, so what the sink keeps of
// them is allocated as a pass on one thread allocates it, not scattered over the threads' heaps.
class QsoBatch {
 public:
  LogPassCounts counts;

  void Keep(const Qso& qso, std::uint8_t note) {
    Kept k;
    k.call = Add(qso.Call);
    k.country = Add(qso.Country);
    k.band = Add(qso.Band);
    k.mode = Add(qso.Mode);
    k.date = Add(qso.QsoDate);
    k.time = Add(qso.TimeOn);
    k.recordStart = qso.RecordStart;
    k.cls = qso.Class;
    k.note = note;
    k.flags = static_cast<std::uint8_t>((qso.HeardCall ? kHeard : 0) | (qso.QslReceived ? kQsl : 0) |
                                        (qso.GivesLongitude ? kGivesLongitude : 0));
    if (qso.Position) {
      k.flags = static_cast<std::uint8_t>(k.flags | kPlaced | (qso.Position->Approximate ? kApproximate : 0));
      k.at = qso.Position->At;
      k.source = qso.Position->Source;
      k.label = Add(qso.Position->Label);
    }
    kept_.push_back(k);
  }
  std::size_t Size() const { return kept_.size(); }
  // Makes `q` QSO `i` as it was selected (as ForTake leaves it), its texts pointing into the batch; its note
  // in `note`. One QSO filled again and again keeps the merge from allocating for each.
  void Fill(std::size_t i, Qso& q, std::uint8_t& note) const {
    const Kept& k = kept_[i];
    q.Call = Text(k.call);
    q.Country = Text(k.country);
    q.Band = Text(k.band);
    q.Mode = Text(k.mode);
    q.QsoDate = Text(k.date);
    q.TimeOn = Text(k.time);
    q.RecordStart = k.recordStart;
    q.HeardCall = (k.flags & kHeard) != 0;
    q.QslReceived = (k.flags & kQsl) != 0;
    q.GivesLongitude = (k.flags & kGivesLongitude) != 0;
    q.Class = k.cls;
    if ((k.flags & kPlaced) != 0) {
      ResolvedPosition& p = q.Position ? *q.Position : q.Position.emplace();
      p.At = k.at;
      p.Source = k.source;
      p.Approximate = (k.flags & kApproximate) != 0;
      p.Label.assign(Text(k.label));
    } else {
      q.Position.reset();
    }
    note = k.note;
  }

 private:
  struct Span {
    std::uint32_t at = 0, length = 0;
  };
  enum : std::uint8_t { kHeard = 1, kQsl = 2, kGivesLongitude = 4, kPlaced = 8, kApproximate = 16 };
  // What Take is given (see QsoSink): well under a whole QSO's size, which keeps the batches waiting for the
  // merge small.
  struct Kept {
    GeoPosition at;
    Span call, country, label, band, mode, date, time;
    std::uint64_t recordStart = 0;
    QsoClass cls = QsoClass::Worked;
    PositionSource source = PositionSource::Logger32;
    std::uint8_t note = 0;
    std::uint8_t flags = 0;
  };
  Span Add(std::string_view text) {
    // A part is far below 4 GB of text: the parts are cut from the log in pieces of some megabytes.
    const Span s{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
    texts_.append(text);
    return s;
  }
  std::string_view Text(Span s) const { return std::string_view(texts_).substr(s.at, s.length); }

  std::vector<Kept> kept_;
  std::string texts_;
};

// Makes a QSO selected what Take is given on whichever thread it was read (see QsoSink::Take).
void ForTake(Qso& qso) {
  qso.Iota = qso.Logger32Latitude = qso.Logger32Longitude = {};
}

void CountRead(const Qso& qso, LogPassCounts& counts) {
  ++counts.records;
  if (qso.GivesLongitude) ++counts.withLongitude;
}

struct PartResult {
  QsoBatch batch;
  bool failed = false;
  bool short_ = false;  // the part ended before its end: the file is shorter than when it was opened
  std::string error;
  std::exception_ptr exception;
  bool done = false;  // under the reading's mutex
};

class PartsReading {
 public:
  PartsReading(const std::string& path, const std::vector<LogPart>& parts, const FieldTable& fields,
               const PositionResolver& positions, const QsoSink& sink)
      : path_(path),
        parts_(parts),
        fields_(fields),
        positions_(positions),
        sink_(sink),
        results_(parts.size()) {}
  PartsReading(const PartsReading&) = delete;
  PartsReading& operator=(const PartsReading&) = delete;
  ~PartsReading() { StopAndJoin(); }

  // The number of threads started: fewer when the system has no more to give (no memory for their stacks).
  int Start(int threads) {
    // Batches wait for the merge in memory: a thread reads no further ahead of it than this.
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
  std::uint64_t Consumed() const { return consumed_.load(std::memory_order_relaxed); }

 private:
  bool Needed(std::size_t k) const {
    return !stop_.load(std::memory_order_relaxed) && k <= lastNeeded_.load(std::memory_order_relaxed);
  }
  // Parts after `k` are not needed: the reading ends at `k`.
  void EndAt(std::size_t k) {
    std::size_t last = lastNeeded_.load();
    while (k < last && !lastNeeded_.compare_exchange_weak(last, k)) {
    }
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
    QsoBatch& batch = r.batch;
    Qso qso;
    std::uint64_t unreported = 0;
    int sinceCheck = 0;
    while (log.Next(qso)) {
      CountRead(qso, batch.counts);
      batch.counts.bytes += log.RecordLength();
      if (const QsoVerdict v = sink_.Select(qso, log.Values()); v.take) batch.Keep(qso, v.note);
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
    r.short_ = log.BytesRead() != part.End;
  }

  const std::string path_;
  const std::vector<LogPart>& parts_;
  const FieldTable& fields_;
  const PositionResolver& positions_;
  const QsoSink& sink_;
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

enum class PartsEnd { Completed, Stopped, SinkDone, Failed, NoThreads };

// Reads `parts` on `threads` threads and merges each part's batch into `result` and `sink` in file order on
// this thread, as soon as it and those before it are read. Meanwhile the work's progress, events and stop
// run every tick, with the bytes merged before (`consumedBefore`) and those the threads read since.
PartsEnd ReadPartsOnThreads(const LogSource& source, const std::vector<LogPart>& parts, int threads,
                            const FieldTable& fields, QsoSink& sink, WorkContext& work,
                            LogPassResult& result) {
  PartsReading reading(source.path, parts, fields, source.positions, sink);
  if (reading.Start(std::max(1, std::min(threads, static_cast<int>(parts.size())))) == 0)
    return PartsEnd::NoThreads;
  const std::uint64_t consumedBefore = result.counts.bytes;
  bool shortPart = false;
  Qso qso;
  for (std::size_t k = 0; k < parts.size();) {
    if (reading.WaitFor(k, kTick)) {
      PartResult& r = reading.Result(k);
      if (r.failed || r.exception) reading.StopAndJoin();
      result.counts += r.batch.counts;
      shortPart = shortPart || r.short_;
      for (std::size_t i = 0; i < r.batch.Size(); ++i) {
        std::uint8_t note = 0;
        r.batch.Fill(i, qso, note);
        if (!sink.Take(qso, note)) {
          reading.StopAndJoin();
          return PartsEnd::SinkDone;
        }
      }
      r.batch = QsoBatch();
      reading.Merged(k);
      if (r.exception) std::rethrow_exception(r.exception);
      if (r.failed) {
        result.error = r.error;
        return PartsEnd::Failed;
      }
      ++k;
    }
    // Also between parts read in quick succession: the bar and the window's events are due every tick.
    work.Progress({consumedBefore + reading.Consumed(), result.fileLength, result.counts.records});
    work.Yield();
    if (work.StopRequested()) {
      reading.StopAndJoin();
      return PartsEnd::Stopped;
    }
  }
  reading.StopAndJoin();
  result.readToEnd = !shortPart && !parts.empty() && parts.back().End == result.fileLength;
  return PartsEnd::Completed;
}

}  // namespace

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

LogPassResult RunLogPass(const LogSource& source, QsoSink& sink, WorkContext& work) {
  LogPassResult result;
  QsoStream log(source.programDir, source.toolkit, source.positions, source.alsoKeep);
  if (!log.Open(source.path, result.error)) {
    result.end = LogPassEnd::Failed;
    return result;
  }
  result.fileLength = log.FileLength();
  const auto progress = [&] {
    work.Progress({result.counts.bytes, result.fileLength, result.counts.records});
  };
  const int threads = ReadingThreads(result.fileLength, source.split);
  bool threadsTried = threads <= 1;
  bool threadsRead = false;
  Qso qso;
  while (!threadsRead && log.Next(qso)) {
    result.fieldListRead = true;
    const QsoVerdict v = sink.Select(qso, log.Values());
    CountRead(qso, result.counts);
    if (v.take) {
      ForTake(qso);
      if (!sink.Take(qso, v.note)) {
        result.end = LogPassEnd::SinkDone;
        return result;
      }
    }
    const bool stopFirst = source.stopCheck == StopCheck::BeforeYield;
    if (stopFirst && work.StopRequested()) {
      result.end = LogPassEnd::Stopped;  // the record is read, but not counted as consumed
      return result;
    }
    result.counts.bytes += log.RecordLength();
    progress();
    work.Yield();
    if (!stopFirst && work.StopRequested()) {
      result.end = LogPassEnd::Stopped;
      return result;
    }
    if (threadsTried) continue;
    // The first record read the header and the field list; the rest of a big log goes to the threads.
    threadsTried = true;
    result.fields = log.Fields();
    const std::uint64_t from = log.BytesRead();
    const std::vector<LogPart> parts = SplitLogAtRecordEnds(
        source.path, from, result.fileLength,
        ReadingPartBytes(result.fileLength - std::min(from, result.fileLength), threads, source.split));
    switch (ReadPartsOnThreads(source, parts, threads, result.fields, sink, work, result)) {
      case PartsEnd::NoThreads:
        continue;  // this thread reads on
      case PartsEnd::Completed:
        threadsRead = true;
        break;
      case PartsEnd::Stopped:
        result.end = LogPassEnd::Stopped;
        return result;
      case PartsEnd::SinkDone:
        result.end = LogPassEnd::SinkDone;
        return result;
      case PartsEnd::Failed:
        result.end = LogPassEnd::Failed;
        return result;
    }
  }
  if (log.FieldListRead()) {
    result.fieldListRead = true;
    result.fields = log.Fields();
  }
  if (log.Failed()) {
    result.error = log.ErrorText();
    result.end = LogPassEnd::Failed;
    return result;
  }
  if (!threadsRead) result.readToEnd = log.BytesRead() == log.FileLength();
  result.end = LogPassEnd::Completed;
  return result;
}

}  // namespace tolvane
