#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "loginput/FieldTable.h"
#include "loginput/FilterOptions.h"
#include "loginput/LogParts.h"
#include "loginput/PositionResolver.h"
#include "loginput/Qso.h"
#include "map/PlotModel.h"
#include "map/PlotPass.h"

// The reading of the plot pass: what it keeps of each QSO, and the reading of a big log's records on several
// threads with the same result as one reader.
namespace tolvane {

// What the pass asks of each QSO.
struct PassRules {
  const FilterOptionSet& filter;
  // The standard fields, to count the QSOs they would place that the option left without a position; none
  // when the option reads more than the Logger32 fields.
  const PositionResolver* wider = nullptr;
};

enum class QsoTaken {
  Skipped,     // did not pass the filter
  Kept,        // passed with a position: the caller keeps it (CollectQso)
  NotPlotted,  // passed without one: the caller lists its call among the QSOs not plotted
};

// Counts one QSO read (QsosRead, LogHasLongitude, AnyQsoPassedFilter, QsosPlotted and FromSource,
// NotPlottedCount, StandardFieldsWouldPlace) and tells what becomes of it.
QsoTaken TakeQso(const Qso& qso, const QsoFieldValues& values, const PassRules& rules,
                 PlotPassCounts& counts);

// What a part of the log gives: the counts TakeQso adds to and BytesConsumed, the QSOs kept and the calls of
// those not plotted, each in log order. The QSOs are held as plain values in one text, and made into
// CollectedQso where they are merged: the model's memory is then allocated as a one-thread pass allocates it,
// not scattered over the threads' heaps.
class PassShare {
 public:
  PlotPassCounts counts;

  void Keep(const Qso& qso);
  void ListNotPlotted(std::string_view call);
  std::size_t KeptCount() const { return kept_.size(); }
  // A QSO as it was kept: what CollectQso reads of it, the texts pointing into the share.
  Qso KeptQso(std::size_t i) const;
  std::size_t NotPlottedCount() const { return notPlotted_.size(); }
  std::string_view NotPlottedCall(std::size_t i) const { return Text(notPlotted_[i]); }

 private:
  struct Span {
    std::uint32_t at = 0, length = 0;
  };
  struct Kept {
    GeoPosition at;
    Span call, country, label;
    QsoClass cls = QsoClass::Worked;
    PositionSource source = PositionSource::Logger32;
    bool approximate = false;
  };
  Span Add(std::string_view text);
  std::string_view Text(Span s) const { return std::string_view(texts_).substr(s.at, s.length); }

  std::vector<Kept> kept_;
  std::vector<Span> notPlotted_;
  std::string texts_;
};

// The number of threads that read a log of `bytes` bytes: the processors this process may run on, fewer for
// a smaller file (one below some megabytes), `split.threads` when it is set.
int ReadingThreads(std::uint64_t bytes, const ReadingSplit& split);
// The size of the parts a log of `bytes` bytes is read in by `threads` threads.
std::uint64_t ReadingPartBytes(std::uint64_t bytes, int threads, const ReadingSplit& split);

enum class PartsEnd {
  Completed,
  Aborted,
  Failed,
  NoThreads,  // not one thread could be started: nothing was read, the caller reads on
};

// Reads `parts` of the log at `path` (in file order, see SplitLogAtRecordEnds) on `threads` threads, each
// part through a stream with the field list `fields` and `positions`, and gives the share of each part to
// `merge` in file order on the calling thread, as soon as it and those before it are read. Meanwhile `tick`
// runs on the calling thread every few milliseconds with the bytes of the record texts read so far; when it
// returns true the reading stops within a record of each thread (Aborted).
//
// A part that cannot be opened or read ends the reading at it (Failed, with the reader's text in `error`),
// after its share up to there has been merged: that is where a reader of the whole log stops too. An
// exception in a thread (no memory) is thrown again here once the shares before its part are merged, that
// part's share up to its record included. The threads are stopped and joined before this returns or throws.
PartsEnd ReadPartsOnThreads(const std::string& path, const std::vector<LogPart>& parts, int threads,
                            const FieldTable& fields, const PositionResolver& positions,
                            const PassRules& rules, const std::function<void(PassShare&&)>& merge,
                            const std::function<bool(std::uint64_t)>& tick, std::string& error);

}  // namespace tolvane
