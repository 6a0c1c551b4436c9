#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// Bytes [Begin, End) of a log file.
struct LogPart {
  std::uint64_t Begin = 0, End = 0;
  bool operator==(const LogPart&) const = default;
};

// Splits the bytes [begin, end) of the log at `path` into parts of about `partBytes` each (the last one may
// be up to half as long again), for readers that take one part each (AdifReader::OpenPart). `begin` must lie
// past the header, where the one reader of the whole log would start a record.
//
// The reader ends a record just after any "<EOR>" (any case) past the header, then drops the blanks that
// follow it unless a line end follows them, in which case the blanks and the line end go with the record.
// So a cut after such a line end, or one that ends a part after the tag and starts the next after the
// blanks, gives each part exactly the records the whole reading gives there, with the same texts. Parts
// follow one another in file order; without a cut to be found (or a file that cannot be read) the range
// stays one part.
std::vector<LogPart> SplitLogAtRecordEnds(const std::string& path, std::uint64_t begin, std::uint64_t end,
                                          std::uint64_t partBytes);

}  // namespace tolvane
