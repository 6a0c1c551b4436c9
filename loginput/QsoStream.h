#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "loginput/AdifReader.h"
#include "loginput/FieldTable.h"
#include "loginput/Qso.h"
#include "platform/Toolkit.h"

namespace tolvane {

// A log read as a sequence of QSOs: the reader's records, parsed through the field list of the program
// folder (read again when the first record is found, as every pass does) and made into a Qso each. The plot
// pass and the export read their logs through it; what they do between records (filters, progress, abort)
// is theirs.
class QsoStream {
 public:
  // `alsoKeep`: fields read beside the field list's (AddMissingFieldNames).
  QsoStream(std::filesystem::path programDir, Toolkit& toolkit, PositionResolver positions = {},
            std::vector<std::string> alsoKeep = {});
  // A stream for a part of a log whose field list another stream has read: `fields` is that list.
  QsoStream(const FieldTable& fields, PositionResolver positions);
  QsoStream(const QsoStream&) = delete;
  QsoStream& operator=(const QsoStream&) = delete;

  // Opens the log (see AdifReader::Open).
  bool Open(const std::string& path, std::string& error) { return reader_.Open(path, error); }
  // Opens the bytes [begin, end) of the log (see AdifReader::OpenPart); for a stream made with a field list.
  bool OpenPart(const std::string& path, std::uint64_t begin, std::uint64_t end, std::string& error) {
    return reader_.OpenPart(path, begin, end, error);
  }
  std::uint64_t FileLength() const { return reader_.FileLength(); }
  // File bytes consumed so far (see AdifReader::BytesRead).
  std::uint64_t BytesRead() const { return reader_.BytesRead(); }

  // The next record as a QSO, or false at the end of the log or after a read error (Failed). The QSO's texts
  // are valid until the next call. A missing field list shows its message and throws ProgramEndRequested.
  bool Next(Qso& qso);
  // The field values the QSO last returned was made from (valid until the next call), and the field list.
  const QsoFieldValues& Values() const { return values_; }
  const FieldTable& Fields() const { return table_; }
  const PositionResolver& Positions() const { return positions_; }
  // Whether the first record has been found, and with it the field list read.
  bool FieldListRead() const { return fieldListRead_; }
  // Characters of the text of the record last returned.
  std::size_t RecordLength() const { return record_.size(); }

  bool Failed() const { return reader_.Failed(); }
  const std::string& ErrorText() const { return reader_.ErrorText(); }
  void Close() { reader_.Close(); }

 private:
  std::filesystem::path programDir_;
  Toolkit* toolkit_;
  PositionResolver positions_;
  std::vector<std::string> alsoKeep_;
  AdifReader reader_;
  FieldTable table_;
  FieldSlots slots_;
  QsoFieldValues values_;
  bool fieldListRead_ = false;
  std::string record_;
};

}  // namespace tolvane
