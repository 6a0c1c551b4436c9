#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "loginput/FieldTable.h"
#include "loginput/LineReader.h"

namespace tolvane {

// Reads an ADIF log as a sequence of record texts. The reading is line-oriented and tag-scanning: a record is
// everything up to the next "<EOR>" (any case, wherever it stands in its line), its lines joined by one blank
// and trimmed. Tag lengths are never used. One reader serves one pass. A UTF-8 byte-order mark at the start
// is skipped; a UTF-16 log is refused. A record longer than 64 MB ends the reading with an error naming
// where it starts.
class AdifReader {
 public:
  // Opens the log read-only and starts a pass (HeaderPending is true). False with a one-line reason naming
  // the file and the system's reason in `error` when the path cannot be opened as a regular readable file.
  bool Open(const std::string& path, std::string& error);
  // Opens the bytes [begin, end) of a log whose header a pass has already read past, for reading its records
  // as that pass would: `begin` lies where a record may start (see SplitLogAtRecordEnds). Byte offsets, in
  // BytesRead and in errors, count from the start of the file.
  bool OpenPart(const std::string& path, std::uint64_t begin, std::uint64_t end, std::string& error);
  // Length of the file when it was opened.
  std::uint64_t FileLength() const { return lines_.FileLength(); }
  // File bytes consumed so far, line ends and skipped header lines included.
  std::uint64_t BytesRead() const { return lines_.BytesRead(); }
  bool HeaderPending() const { return headerPending_; }

  // Runs once per pass, when the first record line has been found and before that record is returned: the
  // pass rebuilds the field table there. Whatever it throws leaves ReadNextRecord.
  void SetFirstRecordHandler(std::function<void()> handler) { onFirstRecord_ = std::move(handler); }

  // The next non-empty record text, or false at the end of the file. The header is skipped before the first
  // record; a last record without "<EOR>" is dropped. A read error ends the reading too, with Failed() set
  // and ErrorText() naming the file and the reason. `recordText` is overwritten, so values that ParseRecord
  // stored from the previous record are no longer valid.
  bool ReadNextRecord(std::string& recordText);

  bool Failed() const { return !error_.empty(); }
  const std::string& ErrorText() const { return error_; }
  void Close();

 private:
  bool SkipHeader(std::string& line);
  // Sets the error of a record longer than 64 MB that starts at file byte `start`; false.
  bool TooLong(std::uint64_t start);

  LineReader lines_;
  std::string path_;
  bool headerPending_ = true;
  std::string error_;
  std::function<void()> onFirstRecord_;
};

// Empties every value of `table`, then stores the value of each listed field of `recordText` (the last one
// wins when a field occurs twice). Every "<" is examined, also one inside a value. The values point into
// `recordText`, which must outlive their use (see FieldTable::SetValueView).
//
// A "<" with no ":" anywhere after it names no field: it is skipped and the scan goes on, so the values found
// before it are kept. No "<" after it can name a field either, since none has a ":" after it.
void ParseRecord(std::string_view recordText, FieldTable& table);
// A temporary record text would leave the values dangling at once.
void ParseRecord(std::string&& recordText, FieldTable& table) = delete;
inline void ParseRecord(const char* recordText, FieldTable& table) {
  ParseRecord(std::string_view(recordText), table);
}

namespace detail {
// ParseRecord's two ways of finding the next "<", ":" and ">": bit masks of the whole record (the usual one)
// and memchr (records above 256 KB). Both give exactly ParseRecord's result.
void ParseRecordByMasks(std::string_view recordText, FieldTable& table);
void ParseRecordByMemchr(std::string_view recordText, FieldTable& table);
}  // namespace detail

// `r` starts with "<". "EOR" when the next three characters are EOR or EOH in any case; otherwise the
// characters between the "<" and the first ":" of `r`, in upper case and not trimmed. Empty when `r` has no
// ":" at all.
std::string GetFieldName(std::string_view r);
// `r` starts with "<". The characters after the first ">" of `r` up to the next "<" or the end, unchanged;
// empty when `r` has no ">".
std::string_view GetFieldValue(std::string_view r);

}  // namespace tolvane
