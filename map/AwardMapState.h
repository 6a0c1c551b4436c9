#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "awards/AwardTally.h"

// The award layer of a session (map/AwardMap.h): which award the map shows, and the tables and counts it is
// drawn from.
namespace tolvane {

enum class AwardLayerKind;
class AwardRegions;
struct AwardTables;

struct AwardMapState {
  std::optional<AwardLayerKind> shown;   // none by default
  std::vector<AwardLayerKind> outlined;  // other layers drawn beside it as outlines only
  std::shared_ptr<const AwardTables> tables;
  std::shared_ptr<const AwardRegions> regions;
  std::string tablesProblem;  // why the tables could not be read
  // What the log has worked and confirmed with the filter of the map shown, and what that was (the log and
  // the options); empty when nothing is counted.
  std::shared_ptr<const AwardTally> tally;
  std::string countedFor;
};

}  // namespace tolvane
