#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "loginput/FieldTable.h"
#include "loginput/PositionResolver.h"
#include "loginput/QsoClass.h"

// One QSO of a log as the map and the export see it: the one step from a record's field values to what the
// filters, the classes and the positions need.
namespace tolvane {

struct Qso {
  // Field values without their leading and trailing blanks. They point into the record text (or whatever
  // the values were taken from) and are valid as long as it is.
  std::string_view Call, Band, Mode, Iota, Country;
  // The Logger32 coordinate fields as written: the export writes the latitude text as it stands.
  std::string_view Logger32Latitude, Logger32Longitude;
  // QSO_DATE and TIME_ON as written (empty when the pass does not read them): when the QSO took place.
  std::string_view QsoDate, TimeOn;

  bool HeardCall = false;             // the call ends with "="
  bool QslReceived = false;           // a paper, eQSL or LoTW QSL is marked "Y"
  QsoClass Class = QsoClass::Worked;  // the map's class of these two

  std::optional<ResolvedPosition> Position;
  // The record gives a usable Logger32 longitude, whether or not it has a position: a log without one
  // anywhere gets the message that it carries no coordinates.
  bool GivesLongitude = false;

  // Where the reading of its record began in the log file: reading the log's records from there gives this
  // record first (0: from the start, the header skipped). What shows every field of a picked QSO reads it
  // from there.
  std::uint64_t RecordStart = 0;
};

Qso MakeQso(const QsoFieldValues& fields, const PositionResolver& positions);

}  // namespace tolvane
