#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "awards/Award.h"
#include "awards/EntityFacts.h"
#include "awards/EntityRegions.h"
#include "awards/RegionIndex.h"
#include "awards/StateRegions.h"
#include "loginput/CountryTable.h"
#include "loginput/PositionResolver.h"

// What one QSO counts for: its entity, zones, continent, state and grid squares, from the log's own fields
// where it gives them and from the QSO's position where it does not.
namespace tolvane {

// The regions and tables an award assignment reads: the zone outlines on their grid indexes, the land of
// the entities and states, the entity facts and the country table (entities from calls).
struct AwardTables {
  RegionIndex cqZones, ituZones;
  EntityRegions entityRegions;
  StateRegions stateRegions;
  EntityFacts entities;
  std::shared_ptr<const CountryTable> countries;
  std::vector<RegionOutline> cqOutlines, ituOutlines;  // for drawing
};
// The tables from the data files of the program folder; false with `problem` when one is missing or broken.
// The land of the entities and states may be missing (they are then empty), not broken.
bool LoadAwardTables(const std::filesystem::path& programDir, AwardTables& tables, std::string& problem);

// The log fields an award reads, without their blanks.
struct AwardFields {
  std::string_view Call, Band, Dxcc, CqZone, ItuZone, State, Continent, GridSquare, VuccGrids;
  std::string_view QslReceived, LotwReceived, EqslReceived;
};

// The ADIF names of those fields (beside CALL and BAND), for a reader to keep.
std::span<const std::string_view> AwardFieldNames();

struct AwardCredit {
  // A key per award (see AwardInfo::keys), -1 where the QSO counts for none. The grid squares of a QSO on
  // a VUCC line are several.
  std::array<int, kAwardCount> key;
  std::array<int, 4> squares;
  int squareCount = 0;
  unsigned confirmations = 0;  // the QSL kinds received
  // Awards whose log field says another region than the QSO's position: the log's field counts.
  unsigned disagreements = 0;  // bit (1 << award)

  AwardCredit() {
    key.fill(-1);
    squares.fill(-1);
  }
  int KeyOf(Award award) const { return key[static_cast<std::size_t>(award)]; }
};

// The entity: the log's DXCC field, else the land its own place lies in (the call's entity where that is
// one of several there), else the call's; a call signed "/MM" or "/AM" counts for none. The state: the log's
// STATE, else the land its own place lies in (or lies within 10 km of, at sea). A place from a square of four
// characters or a country is too rough for either and counts for neither.
AwardCredit CreditOf(const AwardFields& fields, const std::optional<ResolvedPosition>& position,
                     const AwardTables& tables);

// A grid square's key (0..32399) of a locator of at least four characters; -1 for no square.
int SquareKey(std::string_view locator);
// The key of the square a point lies in.
int SquareKeyAt(double latitude, double longitude);
// The four characters of a square's key ("FN42"), and a field's two ("FN").
std::string SquareOfKey(int key);
std::string FieldOfKey(int key);
// The name of an award's key: "291" for DXCC, "14" for a zone, "EU", "MA", "FN42"...
std::string KeyText(Award award, int key);

}  // namespace tolvane
