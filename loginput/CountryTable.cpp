/*
 * Turns the text of a country list into lookup maps and finds the entity of a number or a call
 * sign in them. Parse fills a vector of entities and three maps holding positions in it; a later
 * Parse replaces them all, so a pointer returned by a lookup holds only until then. A call sign is
 * tried as an exact call first, then cut at its slashes, and what is left goes to a search for the
 * longest listed prefix. Listed and searched calls are both put in upper case.
 */
#include "loginput/CountryTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/DecimalText.h"

namespace tolvane {
namespace {

std::string_view TrimSpaces(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// The next field up to `separator`, taken off the front of `rest`.
std::string_view TakeField(std::string_view& rest, char separator) {
  const std::size_t at = rest.find(separator);
  const std::string_view field = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return field;
}

// The digits are checked first because from_chars would also take a leading minus. A number too
// large for int fails and leaves `value` as it was.
bool ReadInt(std::string_view t, int& value) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ReadDegrees(std::string_view t, double limit, double& value) {
  const std::optional<double> v = ParseDecimal(t, {.plusSign = false});
  if (!v || std::fabs(*v) > limit) return false;
  value = *v;
  return true;
}

std::string UpperCall(std::string_view call) {
  std::string out(call);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Operating suffixes that say how, not where, a station works.
bool IsOperatingSuffix(std::string_view part) {
  static constexpr std::string_view kSuffixes[] = {"P", "M",   "A",    "B",  "J",  "R",
                                                   "T", "QRP", "QRPP", "LH", "LGT"};
  for (std::string_view s : kSuffixes)
    if (part == s) return true;
  return false;
}

bool IsAtSeaOrInTheAir(std::string_view part) {
  return part == "MM" || part == "AM";
}

}  // namespace

void CountryTable::Parse(std::string_view text) {
  entities_.clear();
  byNumber_.clear();
  prefixes_.clear();
  calls_.clear();
  longestPrefix_ = 0;
  while (!text.empty()) {
    std::string_view line = TakeField(text, '\n');
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    CountryEntity entity;
    std::string_view rest = line;
    if (!ReadInt(TakeField(rest, '\t'), entity.Dxcc)) continue;
    if (!ReadDegrees(TakeField(rest, '\t'), 90, entity.Centre.Latitude)) continue;
    if (!ReadDegrees(TakeField(rest, '\t'), 180, entity.Centre.Longitude)) continue;
    entity.Name = std::string(TakeField(rest, '\t'));
    // Checked before the items are read, so that a repeated number adds no prefixes or calls
    // either.
    if (byNumber_.count(entity.Dxcc)) continue;  // the first line of a number holds
    // The place the entity takes at the push_back below. The maps keep it instead of a pointer,
    // since the vector moves its entities as it grows.
    const std::size_t index = entities_.size();
    std::string_view items = rest;
    while (!items.empty()) {
      const std::string_view item = TrimSpaces(TakeField(items, ' '));
      if (item.empty()) continue;
      // emplace keeps what is there, so a call or prefix listed under two entities stays with the
      // first.
      if (item.front() == '=') {
        if (item.size() > 1) calls_.emplace(UpperCall(item.substr(1)), index);
      } else {
        prefixes_.emplace(UpperCall(item), index);
        longestPrefix_ = std::max(longestPrefix_, item.size());
      }
    }
    byNumber_.emplace(entity.Dxcc, index);
    entities_.push_back(std::move(entity));
  }
}

bool CountryTable::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const bool ok = in.is_open() && !in.bad();
  // An unreadable file is parsed as empty text, which drops the entities of an earlier load.
  Parse(ok ? std::string_view(text) : std::string_view());
  return ok;
}

const CountryEntity* CountryTable::FindByDxcc(int number) const {
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : &entities_[it->second];
}

const CountryEntity* CountryTable::FindByDxccField(std::string_view dxcc) const {
  int number = 0;
  if (!ReadInt(TrimSpaces(dxcc), number)) return nullptr;
  return FindByDxcc(number);
}

const CountryEntity* CountryTable::LongestPrefix(std::string_view text) const {
  std::string key;
  // No listed prefix is longer than longestPrefix_, so longer cuts are not tried. With 4 as the
  // longest, DL1ABC is looked up as DL1A, DL1, DL and D until one is found.
  for (std::size_t n = std::min(text.size(), longestPrefix_); n > 0; --n) {
    key.assign(text.substr(0, n));
    const auto it = prefixes_.find(key);
    if (it != prefixes_.end()) return &entities_[it->second];
  }
  return nullptr;
}

const CountryEntity* CountryTable::FindByCall(std::string_view call) const {
  call = TrimSpaces(call);
  while (!call.empty() && call.back() == '=') call.remove_suffix(1);
  if (call.empty() || entities_.empty()) return nullptr;
  std::string upper = UpperCall(call);
  // The whole call is tried before it is split, so a listed call wins even when it ends in /MM or
  // in a suffix dropped below.
  if (const auto it = calls_.find(upper); it != calls_.end()) return &entities_[it->second];

  // The parts between slashes, operating suffixes left out.
  std::string_view parts[2];
  std::size_t count = 0;
  char areaDigit = 0;
  std::string_view rest = upper;
  while (!rest.empty()) {
    const std::string_view part = TakeField(rest, '/');
    if (part.empty() || IsOperatingSuffix(part)) continue;
    if (IsAtSeaOrInTheAir(part)) return nullptr;
    if (part.size() == 1 && part[0] >= '0' && part[0] <= '9') {
      areaDigit = part[0];
      continue;
    }
    if (count == 2) return nullptr;  // three places in one call: no telling which
    parts[count++] = part;
  }
  if (count == 0) return nullptr;
  if (count == 2) {
    // A "W1AW/P/KH6"-like call without its suffixes may still be an exact call.
    std::string bare(parts[0]);
    bare += '/';
    bare += parts[1];
    if (const auto it = calls_.find(bare); it != calls_.end()) return &entities_[it->second];
    // EA8/DL1ABC gives EA8 (3 characters against 6) and W1AW/KH6 gives KH6 (3 against 4). With
    // equal lengths the first part is taken; an area digit plays no role here.
    return LongestPrefix(parts[1].size() < parts[0].size() ? parts[1] : parts[0]);
  }
  if (const auto it = calls_.find(std::string(parts[0])); it != calls_.end()) return &entities_[it->second];
  // This 0 is the null character, not the digit '0', so a call ending in /0 goes on below.
  if (areaDigit == 0) return LongestPrefix(parts[0]);
  std::string moved(parts[0]);
  const std::size_t digit = moved.find_last_of("0123456789");
  if (digit == std::string::npos) return LongestPrefix(parts[0]);
  // The call's prefix ends at its last digit: W1AW/4 works from the 4 area, "W4".
  moved.resize(digit + 1);
  moved[digit] = areaDigit;
  return LongestPrefix(moved);
}

}  // namespace tolvane
