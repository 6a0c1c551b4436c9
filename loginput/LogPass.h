#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/FieldTable.h"
#include "loginput/PositionResolver.h"
#include "loginput/Qso.h"
#include "platform/Toolkit.h"

// Long work over a log as a job: one reading of the log, on several threads when it is big, that gives its
// QSOs in log order to a sink, and reports to a work context (progress, the window's events, Abort). The plot
// pass, the Google Earth export and the live map are sinks; what each keeps of a QSO is the sink's.
namespace tolvane {

// How far long work is: `done` of `total` (bytes of a log), `items` finished (records given to the sink).
struct WorkProgress {
  std::uint64_t done = 0, total = 0;
  std::int64_t items = 0;
};

// What long work asks of the program around it while it runs: where to show how far it is, when to let the
// window system run pending events, and whether it was asked to stop (Abort Function). Called on the thread
// that runs the work only.
class WorkContext {
 public:
  virtual ~WorkContext() = default;
  virtual void Progress(const WorkProgress& progress) = 0;
  virtual void Yield() = 0;
  virtual bool StopRequested() const = 0;
};

// What the reading side of a sink says of one QSO: whether the sink takes it, and a small note of the
// sink's own that comes back with it to Take (something only the record's field values could tell).
struct QsoVerdict {
  bool take = false;
  std::uint8_t note = 0;
};

// Where the QSOs of a pass go.
class QsoSink {
 public:
  virtual ~QsoSink() = default;
  // For every QSO read, on whichever thread reads it (several at once): must read only what stays unchanged
  // during the pass. `values` are the field values the QSO was made from.
  virtual QsoVerdict Select(const Qso& qso, const QsoFieldValues& values) const = 0;
  // For every QSO selected, in log order, on the thread that runs the pass. False: the sink wants no more
  // (LogPassEnd::SinkDone). The QSO carries its call, country, band, mode, date, time, classes, position,
  // GivesLongitude and record start; the fields Select alone needs (IOTA, the Logger32 texts) are left empty,
  // so that what waits between the reading threads and this one stays small.
  virtual bool Take(const Qso& qso, std::uint8_t note) = 0;
};

// How a pass splits the reading of its log across threads. By default from the processors and the size of
// the log; set, it forces that many threads and parts of about that size (the result is the same either way).
struct ReadingSplit {
  int threads = 0;
  std::uint64_t partBytes = 0;
};

// When the pass reading on one thread looks at StopRequested after a record: before it lets the window's
// events run (a stop chosen there is seen after the next record) or after them.
enum class StopCheck { BeforeYield, AfterYield };

// The log a pass reads and how.
struct LogSource {
  std::string path;
  std::filesystem::path programDir;  // its field list
  Toolkit& toolkit;                  // the message of a missing field list
  PositionResolver positions;
  ReadingSplit split;
  StopCheck stopCheck = StopCheck::BeforeYield;
  // Fields read beside those of the field list, in memory only (the date filter's QSO_DATE and TIME_ON).
  std::vector<std::string> alsoKeep = {};
};

// What every record read counts, whatever the sink keeps.
struct LogPassCounts {
  std::int64_t records = 0;        // non-empty records
  std::int64_t withLongitude = 0;  // of them, those that give a usable Logger32 longitude
  std::uint64_t bytes = 0;         // characters of their record texts
  LogPassCounts& operator+=(const LogPassCounts& other) {
    records += other.records;
    withLongitude += other.withLongitude;
    bytes += other.bytes;
    return *this;
  }
};

enum class LogPassEnd {
  Completed,  // the log was read to its end
  Stopped,    // StopRequested: the sink has taken the QSOs up to where the reading stopped
  SinkDone,   // the sink's Take said it wants no more
  Failed,     // the log could not be opened or read: `error` says why; the sink has what came before
};

struct LogPassResult {
  LogPassEnd end = LogPassEnd::Completed;
  LogPassCounts counts;
  std::uint64_t fileLength = 0;  // when the log was opened
  // Every byte of the file, as long as it was when opened, was read (false after a stop, or when the file
  // shrank under the pass).
  bool readToEnd = false;
  bool fieldListRead = false;  // the first record was found, and with it the field list read
  FieldTable fields;           // that list
  std::string error;
};

// Reads the log of `source` record by record and gives each QSO to `sink` (Select, then Take for those it
// selects), in log order. The first record, and with it the header and the field list, is read on the calling
// thread; the rest of a big log is read in parts on several threads (see SplitLogAtRecordEnds) and merged in
// log order on the calling thread, with the result of one reader. The calling thread reports the progress,
// yields and looks at StopRequested after every record while it reads alone, and every few milliseconds while
// threads read; a stop ends the reading within a record of each thread.
//
// A missing field list shows its message and throws ProgramEndRequested. An exception in a reading thread
// (no memory) is thrown again on the calling thread once the QSOs before it were taken; the threads are
// joined before this returns or throws.
LogPassResult RunLogPass(const LogSource& source, QsoSink& sink, WorkContext& work);

// The number of threads that read a log of `bytes` bytes: the processors this process may run on, fewer for
// a smaller file (one below some megabytes), `split.threads` when it is set.
int ReadingThreads(std::uint64_t bytes, const ReadingSplit& split);
// The size of the parts a log of `bytes` bytes is read in by `threads` threads.
std::uint64_t ReadingPartBytes(std::uint64_t bytes, int threads, const ReadingSplit& split);

}  // namespace tolvane
