#pragma once

#include <filesystem>
#include <string_view>
#include <unordered_map>

// The continent and zones of each DXCC entity, for QSOs whose log does not say them.
namespace tolvane {

inline constexpr const char* kEntityFileName = "Entities.txt";

struct EntityFact {
  int Dxcc = 0;
  char Continent[3] = {};  // "EU", "NA"...
  int CqZone = 0, ItuZone = 0;
};

// Lines "number<TAB>continent<TAB>cq<TAB>itu"; "#" starts a comment; lines that do not read so are skipped.
class EntityFacts {
 public:
  void Parse(std::string_view text);
  bool Load(const std::filesystem::path& file);
  const EntityFact* Find(int dxcc) const;
  std::size_t Count() const { return byNumber_.size(); }

 private:
  std::unordered_map<int, EntityFact> byNumber_;
};

// Whether a text is one of the seven ADIF continents (AF AN AS EU NA OC SA), in either case.
bool IsContinent(std::string_view text);

}  // namespace tolvane
