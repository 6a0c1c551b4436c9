/*
 * Turns the entity table's text into a map from entity number to continent and zones. Load reads
 * the whole file and hands it to Parse, which splits each line at its tabs and keeps it only if
 * every column passes its check. Both replace the facts held before, even when Load cannot open
 * the file.
 */
#include "awards/EntityFacts.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace tolvane {
namespace {

// Empty columns are kept, so two tabs in a row still count as two separators. The views point into
// the line and must not outlive it.
std::vector<std::string_view> Columns(std::string_view line) {
  std::vector<std::string_view> cols;
  std::size_t at = 0;
  while (true) {
    const std::size_t tab = line.find('\t', at);
    cols.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return cols;
    at = tab + 1;
  }
}

// The number must fill the whole text: "14 " and "+14" both fail.
bool ReadInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool IsContinent(std::string_view text) {
  if (text.size() != 2) return false;
  const char a = Upper(text[0]), b = Upper(text[1]);
  static constexpr const char* kContinents[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  for (const char* c : kContinents)
    if (c[0] == a && c[1] == b) return true;
  return false;
}

void EntityFacts::Parse(std::string_view text) {
  byNumber_.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    // Skips a run of line breaks at once, which covers CR LF endings and blank lines.
    at = text.find_first_not_of("\r\n", end);
    if (at == std::string_view::npos) at = text.size();
    if (line.empty() || line[0] == '#') continue;
    const auto cols = Columns(line);
    EntityFact fact;
    if (cols.size() != 4 || !ReadInt(cols[0], fact.Dxcc) || fact.Dxcc <= 0 || !IsContinent(cols[1]) ||
        !ReadInt(cols[2], fact.CqZone) || fact.CqZone < 1 || fact.CqZone > 40 ||
        !ReadInt(cols[3], fact.ItuZone) || fact.ItuZone < 1 || fact.ItuZone > 90)
      continue;
    fact.Continent[0] = Upper(cols[1][0]);
    fact.Continent[1] = Upper(cols[1][1]);
    // emplace does not overwrite, so the first valid line for an entity wins.
    byNumber_.emplace(fact.Dxcc, fact);
  }
}

bool EntityFacts::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    byNumber_.clear();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

// The pointer is good until the next Parse or Load, which clears the map.
const EntityFact* EntityFacts::Find(int dxcc) const {
  const auto it = byNumber_.find(dxcc);
  return it == byNumber_.end() ? nullptr : &it->second;
}

}  // namespace tolvane
