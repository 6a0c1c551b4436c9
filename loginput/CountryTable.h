#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loginput/GeoDegrees.h"

namespace tolvane {

// The file beside the executable that holds the DXCC entities (made by tools/make_countries.py).
inline constexpr const char* kCountryFileName = "Countries.txt";

struct CountryEntity {
  int Dxcc = 0;  // the ADIF entity number
  GeoDegrees Centre;
  std::string Name;
};

// DXCC entities with their prefixes and exact calls, read from the country file. Lines are
// "number<TAB>latitude<TAB>longitude<TAB>name<TAB>items", the items separated by spaces, "=CALL"
// for an exact call; "#" starts a comment line. Lines that do not read so are skipped.
class CountryTable {
 public:
  // Replaces the table with the entities of `text`.
  void Parse(std::string_view text);
  // Reads the file; false when it cannot be read (the table is then empty).
  bool Load(const std::filesystem::path& file);

  bool Empty() const { return entities_.empty(); }
  std::size_t EntityCount() const { return entities_.size(); }

  // The entity of an ADIF DXCC field: whole digits, spaces around them ignored; nothing for another
  // text or a number the table lacks.
  const CountryEntity* FindByDxccField(std::string_view dxcc) const;
  const CountryEntity* FindByDxcc(int number) const;

  // The entity of a call sign, in either case. An exact call of the table wins; otherwise the longest
  // prefix of the part that names the place:
  // - "EA8/DL1ABC", "W1AW/KH6": the shorter of two parts is the prefix of the place operated from;
  // - "DL1ABC/P", "/M", "/QRP", "/A", "/LH"...: the operating suffix is ignored;
  // - "W1AW/4": a call-area digit takes the place of the call's last digit;
  // - "/MM" and "/AM" (at sea, in the air) belong to no entity.
  // A trailing "=" (a heard call) is ignored.
  const CountryEntity* FindByCall(std::string_view call) const;

 private:
  const CountryEntity* LongestPrefix(std::string_view text) const;

  std::vector<CountryEntity> entities_;
  std::unordered_map<int, std::size_t> byNumber_;
  std::unordered_map<std::string, std::size_t> prefixes_;
  std::unordered_map<std::string, std::size_t> calls_;
  std::size_t longestPrefix_ = 0;
};

}  // namespace tolvane
