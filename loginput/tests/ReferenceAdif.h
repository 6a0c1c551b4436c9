#pragma once

// A deliberately plain second reading of ADIF logs, step by step and with a copy wherever the rules speak of
// one
// ("the text from this position to the end", upper-casing every name on every lookup). It is quadratic and
// only meant for small inputs: the differential tests and the fuzz target compare the real reader against it.

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::reference {

inline std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

inline std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

inline std::string TrimRight(std::string_view s) {
  std::size_t b = s.size();
  while (b > 0 && s[b - 1] == ' ') --b;
  return std::string(s.substr(0, b));
}

inline std::string TrimLeft(std::string_view s) {
  std::size_t a = 0;
  while (a < s.size() && s[a] == ' ') ++a;
  return std::string(s.substr(a));
}

inline std::string Right(const std::string& s, std::size_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

// Lines end at CR LF, LF or a lone CR.
inline std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string cur;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++i;
      continue;
    }
    cur.push_back(c);
    ++i;
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

inline bool EndsWithTag(const std::string& line, const char* tag) {
  return Upper(Right(TrimRight(line), 5)) == tag;
}

struct Records {
  std::vector<std::string> texts;
  bool fieldListRead = false;  // whether a first record line was found
};

// Where the first "<EOR>" (any case) of the text starts; npos when there is none.
inline std::size_t FindEor(const std::string& s) {
  for (std::size_t i = 0; i + 5 <= s.size(); ++i)
    if (Upper(s.substr(i, 5)) == "<EOR>") return i;
  return std::string::npos;
}

// A line cut after each "<EOR>": the piece up to it, and the rest as a line of its own without its leading
// blanks (blanks only: they stay with the piece).
struct Piece {
  std::string text;
  bool endsRecord;      // it ends with an "<EOR>" (and perhaps blanks)
  bool startsLine;      // it is the start of its line
  std::size_t lineEnd;  // index of the last piece of its line
};

inline std::vector<Piece> SplitPieces(const std::vector<std::string>& lines) {
  std::vector<Piece> pieces;
  for (const std::string& whole : lines) {
    const std::size_t first = pieces.size();
    std::string line = whole;
    for (;;) {
      const std::size_t at = FindEor(line);
      if (at == std::string::npos) {
        pieces.push_back({line, false, pieces.size() == first, 0});
        break;
      }
      std::string rest = line.substr(at + 5);
      if (Trim(rest).empty()) {
        pieces.push_back({line, true, pieces.size() == first, 0});
        break;
      }
      pieces.push_back({line.substr(0, at + 5), true, pieces.size() == first, 0});
      line = TrimLeft(rest);
    }
    for (std::size_t i = first; i < pieces.size(); ++i) pieces[i].lineEnd = pieces.size() - 1;
  }
  return pieces;
}

inline Records ReadRecords(std::string_view bytes) {
  Records out;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // a UTF-8 byte-order mark is no text
  const std::vector<Piece> pieces = SplitPieces(SplitLines(bytes));
  std::size_t next = 0;
  bool headerPending = true;
  for (;;) {
    if (next >= pieces.size()) return out;
    std::string t;
    bool ended = false;
    if (headerPending) {
      for (;;) {
        if (next >= pieces.size()) return out;
        const Piece& p = pieces[next];
        const std::string& l = p.text;
        // A line with an "<EOR>" is header text when it does not start with a tag; it goes whole.
        if (p.endsRecord && TrimLeft(l)[0] != '<') {
          next = p.lineEnd + 1;
          continue;
        }
        ++next;
        const bool skip =
            !p.endsRecord && (Trim(l).empty() || EndsWithTag(l, "<EOH>") || TrimLeft(l)[0] != '<');
        if (!skip) {
          t = l;
          ended = p.endsRecord;
          break;
        }
      }
      out.fieldListRead = true;
      headerPending = false;
    } else {
      t = pieces[next].text;
      ended = pieces[next++].endsRecord;
    }
    bool dropped = false;
    while (!t.empty() && !ended) {
      if (next >= pieces.size()) {
        dropped = true;
        break;
      }
      ended = pieces[next].endsRecord;
      t = Trim(t + " " + pieces[next++].text);
    }
    if (dropped) return out;
    if (!t.empty()) out.texts.push_back(t);
  }
}

// "" stands for "no ':' at all": such a "<" names no field.
inline std::string GetFieldName(const std::string& r, bool& hasColon) {
  hasColon = true;
  if (r.size() >= 4) {
    const std::string three = Upper(r.substr(1, 3));
    if (three == "EOR" || three == "EOH") return "EOR";
  }
  const std::size_t c = r.find(':');
  if (c == std::string::npos) {
    hasColon = false;
    return "";
  }
  return Upper(r.substr(1, c - 1));
}

inline std::string GetFieldValue(const std::string& r) {
  const std::size_t p = r.find('>');
  if (p == std::string::npos) return "";
  std::string v;
  for (std::size_t i = p + 1; i < r.size() && r[i] != '<'; ++i) v.push_back(r[i]);
  return v;
}

inline int FindFieldIndex(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Upper(names[i]) == Upper(name)) return static_cast<int>(i) + 1;
  return 0;
}

// Values by entry index (index 0 unused), as ParseRecord leaves them.
inline std::vector<std::string> ParseRecord(const std::string& text, const std::vector<std::string>& names) {
  std::vector<std::string> values(names.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    const std::string r = text.substr(i);
    bool hasColon = false;
    const std::string name = GetFieldName(r, hasColon);
    if (name == "EOR" || !hasColon) continue;
    const int index = FindFieldIndex(names, name);
    if (index != 0) values[static_cast<std::size_t>(index)] = GetFieldValue(r);
  }
  return values;
}

}  // namespace tolvane::reference
