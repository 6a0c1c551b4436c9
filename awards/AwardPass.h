#pragma once

#include <filesystem>
#include <string>

#include "awards/AwardTally.h"
#include "loginput/FilterOptions.h"
#include "loginput/PositionResolver.h"
#include "loginput/QsoTime.h"
#include "platform/Toolkit.h"

// The awards of a whole log: every QSO that passes the filter counted for what it gives.
namespace tolvane {

struct AwardPassJob {
  std::string log;
  std::filesystem::path programDir;  // the field list and the award data
  Toolkit* toolkit = nullptr;        // the field list's missing message
  PositionResolver positions;
  const FilterOptionSet* filter = nullptr;  // none: every QSO
  std::string band;                         // only QSOs of this band (any case); empty: every band
  DateTimeFilter dates;                     // only QSOs within its span (none set: every QSO)
};

struct AwardPassResult {
  bool read = false;  // false: the log could not be read (`error` says why)
  std::string error;
  long long records = 0, counted = 0;
};

// Reads the log with the field list of the program folder and the fields the awards need beside it.
// Throws ProgramEndRequested when the field list is missing, as every pass does.
AwardPassResult CountAwards(const AwardPassJob& job, const AwardTables& tables, AwardTally& tally);

}  // namespace tolvane
