#include "awards/AwardCredit.h"

#include <algorithm>
#include <charconv>

namespace tolvane {
namespace {

constexpr std::string_view kFieldNames[] = {"CQZ",        "ITUZ",          "STATE",         "CONT",
                                            "QSL_RCVD",   "LOTW_QSL_RCVD", "EQSL_QSL_RCVD", "DXCC",
                                            "GRIDSQUARE", "VUCC_GRIDS"};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Upper(text[i]) != upper[i]) return false;
  return true;
}

// A whole number of the field within [1, limit]; 0 otherwise.
int ReadZone(std::string_view text, int limit) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > limit) return 0;
  return value;
}

// "Y" (received) or "V" (verified) in a QSL-received field.
bool Received(std::string_view text) {
  return EqualsUpper(text, "Y") || EqualsUpper(text, "V");
}

int IndexIn(std::span<const std::string_view> codes, std::string_view text) {
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (EqualsUpper(text, codes[i])) return static_cast<int>(i);
  return -1;
}

// The state award of an entity, if it has one.
std::optional<Award> StateAwardOf(int dxcc) {
  if (dxcc == kUsaDxcc || dxcc == kAlaskaDxcc || dxcc == kHawaiiDxcc) return Award::UsStates;
  if (dxcc == kCanadaDxcc) return Award::CanadianRegions;
  if (dxcc == kAustraliaDxcc) return Award::AustralianStates;
  return std::nullopt;
}

std::span<const std::string_view> CodesOf(Award award) {
  return award == Award::UsStates          ? UsStateCodes()
         : award == Award::CanadianRegions ? CanadianRegionCodes()
                                           : AustralianStateCodes();
}

// How far off the land of a state a place of an entity of its award still counts for it: the outlines are
// simplified to about 1.5 km, and a town's coordinates are often those of its harbour.
constexpr double kCoastKilometres = 10;

// A call signed at sea or in the air ("/MM", "/AM"): it counts for no entity, wherever it is.
bool AtSeaOrInTheAir(std::string_view call) {
  const std::size_t slash = call.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view part = call.substr(slash + 1);
  return EqualsUpper(part, "MM") || EqualsUpper(part, "AM");
}

// A position from the QSO's own place, not the centre of its country.
bool PlacesThePoint(const std::optional<ResolvedPosition>& position) {
  return position && position->Source != PositionSource::Country;
}

void SetKey(AwardCredit& credit, Award award, int fromLog, int fromPosition) {
  const auto i = static_cast<std::size_t>(award);
  if (fromLog >= 0) {
    credit.key[i] = fromLog;
    if (fromPosition >= 0 && fromPosition != fromLog) credit.disagreements |= 1u << i;
  } else {
    credit.key[i] = fromPosition;
  }
}

}  // namespace

std::span<const std::string_view> AwardFieldNames() {
  return kFieldNames;
}

bool LoadAwardTables(const std::filesystem::path& programDir, AwardTables& tables, std::string& problem) {
  if (!LoadRegionOutlines(programDir / kCqZoneFileName, tables.cqOutlines, problem) ||
      !LoadRegionOutlines(programDir / kItuZoneFileName, tables.ituOutlines, problem))
    return false;
  // The outlines stop at 85 degrees: the Arctic beyond is CQ zone 40 and ITU zone 75, the Antarctic ITU
  // zone 74; the Antarctic CQ zones follow the sectors below them.
  tables.cqZones = RegionIndex(tables.cqOutlines, {85, 40, 0});
  tables.ituZones = RegionIndex(tables.ituOutlines, {85, 75, 74});
  // The land makes a QSO's place say its entity and state; without the files the log's fields and the call
  // say them alone. A file that is there but broken is an error all the same.
  std::error_code absent;
  if (std::filesystem::exists(programDir / kEntityRegionFileName, absent) &&
      !tables.entityRegions.Load(programDir / kEntityRegionFileName, problem))
    return false;
  if (std::filesystem::exists(programDir / kStateRegionFileName, absent) &&
      !tables.stateRegions.Load(programDir / kStateRegionFileName, problem))
    return false;
  if (!tables.entities.Load(programDir / kEntityFileName)) {
    problem = "cannot read " + (programDir / kEntityFileName).string();
    return false;
  }
  auto countries = std::make_shared<CountryTable>();
  if (!countries->Load(programDir / kCountryFileName)) {
    problem = "cannot read " + (programDir / kCountryFileName).string();
    return false;
  }
  tables.countries = std::move(countries);
  return true;
}

int SquareKey(std::string_view locator) {
  if (locator.size() < 4) return -1;
  const char f1 = Upper(locator[0]), f2 = Upper(locator[1]);
  if (f1 < 'A' || f1 > 'R' || f2 < 'A' || f2 > 'R' || locator[2] < '0' || locator[2] > '9' ||
      locator[3] < '0' || locator[3] > '9')
    return -1;
  return ((f1 - 'A') * 18 + (f2 - 'A')) * 100 + (locator[2] - '0') * 10 + (locator[3] - '0');
}

int SquareKeyAt(double latitude, double longitude) {
  if (!(latitude >= -90 && latitude <= 90)) return -1;
  const double x = WrapLongitude(longitude) + 180, y = std::min(latitude + 90, 179.999999);
  const int fieldX = static_cast<int>(x / 20), fieldY = static_cast<int>(y / 10);
  const int squareX = static_cast<int>((x - fieldX * 20) / 2), squareY = static_cast<int>(y - fieldY * 10);
  return (fieldX * 18 + fieldY) * 100 + squareX * 10 + squareY;
}

std::string SquareOfKey(int key) {
  const int field = key / 100, square = key % 100;
  return {static_cast<char>('A' + field / 18), static_cast<char>('A' + field % 18),
          static_cast<char>('0' + square / 10), static_cast<char>('0' + square % 10)};
}

std::string FieldOfKey(int key) {
  return {static_cast<char>('A' + key / 18), static_cast<char>('A' + key % 18)};
}

std::string KeyText(Award award, int key) {
  switch (award) {
    case Award::Dxcc:
    case Award::CqZones:
    case Award::ItuZones:
      return std::to_string(key);
    case Award::Continents:
      return std::string(WacContinents()[static_cast<std::size_t>(key)]);
    case Award::UsStates:
    case Award::CanadianRegions:
    case Award::AustralianStates:
      return std::string(CodesOf(award)[static_cast<std::size_t>(key)]);
    case Award::GridFields:
      return FieldOfKey(key);
    case Award::GridSquares:
      return SquareOfKey(key);
  }
  return {};
}

AwardCredit CreditOf(const AwardFields& fields, const std::optional<ResolvedPosition>& position,
                     const AwardTables& tables) {
  AwardCredit credit;
  if (Received(fields.QslReceived)) credit.confirmations |= kCardConfirmation;
  if (Received(fields.LotwReceived)) credit.confirmations |= kLotwConfirmation;
  if (Received(fields.EqslReceived)) credit.confirmations |= kEqslConfirmation;

  const bool placed = PlacesThePoint(position);
  const double lat = placed ? position->At.Latitude : 0, lon = placed ? position->At.Longitude : 0;
  // Only a place of its own finer than a square of four characters says an entity or a state.
  const bool pinned = placed && !position->Approximate;

  // The entity: the log's DXCC field, else the land of the QSO's place, else the call.
  const CountryEntity* fromField =
      tables.countries ? tables.countries->FindByDxccField(fields.Dxcc) : nullptr;
  const CountryEntity* fromCall =
      tables.countries && !fields.Call.empty() ? tables.countries->FindByCall(fields.Call) : nullptr;
  const int callDxcc = fromCall ? fromCall->Dxcc : 0;
  const int placeDxcc =
      pinned && !AtSeaOrInTheAir(fields.Call) ? tables.entityRegions.EntityAt(lat, lon, callDxcc) : 0;
  const int dxcc = fromField ? fromField->Dxcc : placeDxcc > 0 ? placeDxcc : callDxcc;
  if (dxcc > 0 && dxcc < InfoOf(Award::Dxcc).keys) {
    credit.key[static_cast<std::size_t>(Award::Dxcc)] = dxcc;
    if (fromField && placeDxcc > 0 && placeDxcc != dxcc)
      credit.disagreements |= 1u << static_cast<std::size_t>(Award::Dxcc);
  }
  const EntityFact* fact = dxcc > 0 ? tables.entities.Find(dxcc) : nullptr;

  // Zones: the log's fields, else the QSO's own place, else the entity's main zone.
  auto zone = [&](Award award, std::string_view field, int limit, const RegionIndex& index, int entityZone) {
    const int fromLog = ReadZone(field, limit);
    int fromPlace = placed && !index.Empty() ? index.RegionAtOrNearest(lat, lon) : 0;
    if (fromPlace == 0 && !placed) fromPlace = entityZone;
    SetKey(credit, award, fromLog > 0 ? fromLog : -1, fromPlace > 0 ? fromPlace : -1);
  };
  zone(Award::CqZones, fields.CqZone, 40, tables.cqZones, fact ? fact->CqZone : 0);
  zone(Award::ItuZones, fields.ItuZone, 90, tables.ituZones, fact ? fact->ItuZone : 0);

  // The continent: the log's CONT, else the entity's.
  const int contFromLog = IndexIn(WacContinents(), fields.Continent);
  const int contFromEntity = fact ? IndexIn(WacContinents(), fact->Continent) : -1;
  // A log that says Antarctica says no WAC continent, whatever the entity.
  if (!IsContinent(fields.Continent)) {
    credit.key[static_cast<std::size_t>(Award::Continents)] = contFromEntity;
  } else {
    SetKey(credit, Award::Continents, contFromLog, contFromEntity);
    credit.key[static_cast<std::size_t>(Award::Continents)] = contFromLog;
  }

  // A state of the entity's state award: the log's STATE, else the land of the QSO's place. A QSO placed by
  // its country alone counts for no state.
  if (const auto award = StateAwardOf(dxcc)) {
    const int fromLog = IndexIn(CodesOf(*award), fields.State);
    int fromPlace = -1;
    if (pinned)
      if (const auto state = tables.stateRegions.StateNear(lat, lon, kCoastKilometres);
          state && state->award == *award)
        fromPlace = state->key;
    SetKey(credit, *award, fromLog, fromPlace);
  }

  // Grid squares: the log's GRIDSQUARE, else its VUCC squares, else the square of its own place.
  const int fromPlace = placed ? SquareKeyAt(lat, lon) : -1;
  const int fromGrid = SquareKey(fields.GridSquare);
  if (fromGrid >= 0) {
    credit.squares[credit.squareCount++] = fromGrid;
    if (fromPlace >= 0 && fromPlace != fromGrid && position->Source != PositionSource::Grid)
      credit.disagreements |= 1u << static_cast<std::size_t>(Award::GridSquares);
  } else if (!fields.VuccGrids.empty()) {
    std::size_t at = 0;
    while (at < fields.VuccGrids.size() && credit.squareCount < static_cast<int>(credit.squares.size())) {
      const std::size_t end = fields.VuccGrids.find(',', at);
      std::string_view item =
          fields.VuccGrids.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
      const int key = item.size() >= 4 ? SquareKey(item) : -1;
      if (key >= 0 && std::find(credit.squares.begin(), credit.squares.begin() + credit.squareCount, key) ==
                          credit.squares.begin() + credit.squareCount)
        credit.squares[credit.squareCount++] = key;
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
  } else if (fromPlace >= 0) {
    credit.squares[credit.squareCount++] = fromPlace;
  }
  if (credit.squareCount > 0) {
    credit.key[static_cast<std::size_t>(Award::GridSquares)] = credit.squares[0];
    credit.key[static_cast<std::size_t>(Award::GridFields)] = credit.squares[0] / 100;
  }
  return credit;
}

}  // namespace tolvane
