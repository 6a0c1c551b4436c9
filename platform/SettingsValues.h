#pragma once

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Colour.h"

// Readers of the value encodings of the settings file. A value that cannot be read as its kind reads as
// missing.
namespace tolvane {

// A whole number: optional sign and decimal digits, blanks around allowed; nothing else.
inline std::optional<long long> ParseWholeNumber(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return std::nullopt;
  const std::string t = text.substr(b, e - b);
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return std::nullopt;
  errno = 0;
  const long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return v;
}

// A check state: 1 when the value reads as a non-zero whole number, 0 otherwise.
inline int ParseCheckState(const std::string& text) {
  const auto v = ParseWholeNumber(text);
  return (v && *v != 0) ? 1 : 0;
}

// A flag: "True" in any letter case or a non-zero number is true; "False" or "0" false; anything else is
// missing.
inline std::optional<bool> ParseFlag(const std::string& text) {
  std::string lower;
  for (char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "true") return true;
  if (lower == "false") return false;
  if (const auto v = ParseWholeNumber(text)) return *v != 0;
  return std::nullopt;
}

// A colour: a whole number from 0 to 0xFFFFFF; anything else (negative, too large, not a number) is missing.
inline std::optional<Colour> ParseColour(const std::string& text) {
  const auto v = ParseWholeNumber(text);
  if (!v || *v < 0 || *v > 0xFFFFFF) return std::nullopt;
  return static_cast<Colour>(*v);
}

inline const char* FlagText(bool value) {
  return value ? "True" : "False";
}

}  // namespace tolvane
