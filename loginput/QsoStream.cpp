/*
 * Reads a log record by record, parsing each text into the shared field table and making a Qso
 * from the slots found there.
 */
#include "loginput/QsoStream.h"

namespace tolvane {

QsoStream::QsoStream(std::filesystem::path programDir, Toolkit& toolkit, PositionResolver positions,
                     std::vector<std::string> alsoKeep)
    : programDir_(std::move(programDir)),
      toolkit_(&toolkit),
      positions_(std::move(positions)),
      alsoKeep_(std::move(alsoKeep)) {
  // The handler captures `this`, so the stream must stay at its address; copying is deleted for
  // it.
  reader_.SetFirstRecordHandler([this] {
    ReadFieldList(table_, programDir_, *toolkit_);
    AddMissingFieldNames(table_, alsoKeep_);
    slots_ = ResolveFieldSlots(table_);
    fieldListRead_ = true;
  });
}

QsoStream::QsoStream(const FieldTable& fields, PositionResolver positions)
    : toolkit_(nullptr),
      positions_(std::move(positions)),
      table_(fields),
      slots_(ResolveFieldSlots(table_)),
      fieldListRead_(true) {}

bool QsoStream::Next(Qso& qso) {
  // The reader stops right after a record's "<EOR>": the next record is the first one read from there.
  const std::uint64_t start = reader_.HeaderPending() ? 0 : reader_.BytesRead();
  if (!reader_.ReadNextRecord(record_)) return false;
  ParseRecord(std::string_view(record_), table_);
  values_ = ReadQsoFieldValues(table_, slots_);
  qso = MakeQso(values_, positions_);
  // Set last, because the assignment of the whole Qso resets it to 0.
  qso.RecordStart = start;
  return true;
}

}  // namespace tolvane
