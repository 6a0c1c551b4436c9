/*
 * Pulls records from the reader one at a time, parses each into the one reused field table and
 * makes a Qso from the values.
 */
#include "loginput/QsoStream.h"

namespace tolvane {

QsoStream::QsoStream(std::filesystem::path programDir, Toolkit& toolkit, PositionResolver positions)
    : programDir_(std::move(programDir)), toolkit_(&toolkit), positions_(std::move(positions)) {
  // Runs inside ReadNextRecord, so the table and its slots are filled before Next parses the first
  // record. The lambda holds this, so a copied stream's handler would still fill the original.
  reader_.SetFirstRecordHandler([this] {
    ReadFieldList(table_, programDir_, *toolkit_);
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
  if (!reader_.ReadNextRecord(record_)) return false;
  ParseRecord(std::string_view(record_), table_);
  values_ = ReadQsoFieldValues(table_, slots_);
  qso = MakeQso(values_, positions_);
  return true;
}

}  // namespace tolvane
