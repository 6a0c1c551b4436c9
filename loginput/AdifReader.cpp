#include "loginput/AdifReader.h"

#include <cstring>

namespace tolvane {

namespace {

// A record buffer grown by one huge record is given back instead of being kept for the rest of the pass.
constexpr std::size_t kKeptRecordCapacity = std::size_t{64} << 20;

inline unsigned char Fold(char c) {
  return static_cast<unsigned char>(static_cast<unsigned char>(c) & 0xDF);
}

// True when the three characters at p are E, O and `last` in either case (`last` upper case).
inline bool IsEndName(const char* p, char last) {
  return Fold(p[0]) == 'E' && Fold(p[1]) == 'O' && Fold(p[2]) == last;
}

// The last five characters of `text` without its trailing blanks are "<EO" + last + ">" in any case.
bool EndsWithEndTag(std::string_view text, char last) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n < 5) return false;
  const char* p = text.data() + n - 5;
  return p[0] == '<' && IsEndName(p + 1, last) && p[4] == '>';
}

// A header line: blank, ending with <EOH>, or not starting with "<" once leading blanks are gone.
bool IsHeaderLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  return EndsWithEndTag(line, 'H') || line[first] != '<';
}

inline std::size_t Find(const char* s, std::size_t from, std::size_t n, char c) {
  if (from >= n) return n;
  const void* p = std::memchr(s + from, c, n - from);
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - s) : n;
}

}  // namespace

bool AdifReader::Open(const std::string& path, std::string& error) {
  Close();
  error_.clear();
  headerPending_ = true;
  path_ = path;
  std::string reason;
  if (!lines_.Open(path, reason)) {
    error = FileErrorText("open", "log file", path, reason);
    return false;
  }
  return true;
}

void AdifReader::Close() {
  lines_.Close();
}

bool AdifReader::SkipHeader(std::string& line) {
  for (;;) {
    line.clear();
    if (!lines_.AppendLine(line)) return false;
    if (!IsHeaderLine(line)) return true;
  }
}

bool AdifReader::ReadNextRecord(std::string& t) {
  if (t.capacity() > kKeptRecordCapacity) std::string().swap(t);
  const auto finish = [this, &t] {
    t.clear();
    if (lines_.Failed() && error_.empty())
      error_ = FileErrorText("read", "log file", path_, lines_.ErrorReason());
    return false;
  };
  if (!lines_.IsOpen() || Failed()) return finish();
  for (;;) {
    t.clear();
    if (headerPending_) {
      if (!SkipHeader(t)) return finish();
      if (onFirstRecord_) onFirstRecord_();
      headerPending_ = false;
    } else if (!lines_.AppendLine(t)) {
      return finish();
    }
    // Each join is T = Trim(T + " " + N). The lines are appended in place, so a record is copied once
    // whatever its number of lines; after the first join T starts with a non-blank, so only its end needs
    // trimming later on.
    bool joined = false;
    while (!t.empty() && !EndsWithEndTag(t, 'R')) {
      t.push_back(' ');
      if (!lines_.AppendLine(t)) return finish();  // the unfinished last record is dropped
      std::size_t n = t.size();
      while (n > 0 && t[n - 1] == ' ') --n;
      t.resize(n);
      if (!joined) {
        std::size_t f = 0;
        while (f < t.size() && t[f] == ' ') ++f;
        t.erase(0, f);
        joined = true;
      }
    }
    if (lines_.Failed()) return finish();  // the record may end inside the unread part
    if (!t.empty()) return true;
  }
}

void ParseRecord(std::string_view text, FieldTable& table) {
  table.ClearValues();
  if (table.FieldCount() == 0) return;
  const char* s = text.data();
  const std::size_t n = text.size();
  const std::size_t maxName = table.MaxNameLength();
  // Each "<" needs the first ":" and the first ">" after it, and a value needs the first "<" after its ">".
  // Those positions only move forward as the scan does, so each is searched once and reused while it still
  // lies ahead; the whole record is scanned a bounded number of times however its tags are broken.
  std::size_t colon = 0, gt = 0, valueEnd = 0, valueEndOf = n;
  bool colonKnown = false, gtKnown = false;
  std::size_t lt = Find(s, 0, n, '<');
  while (lt < n) {
    const std::size_t next = Find(s, lt + 1, n, '<');
    if (n - lt >= 4 && (IsEndName(s + lt + 1, 'R') || IsEndName(s + lt + 1, 'H'))) {
      lt = next;
      continue;
    }
    if (!colonKnown || colon < lt) {
      colon = Find(s, lt + 1, n, ':');
      colonKnown = true;
    }
    if (colon == n) break;  // no ":" from here on: no later "<" names a field
    const std::size_t nameLength = colon - lt - 1;
    const int index =
        nameLength <= maxName ? table.FindFieldIndex(std::string_view(s + lt + 1, nameLength)) : 0;
    if (index != 0) {
      if (!gtKnown || gt < lt) {
        gt = Find(s, lt + 1, n, '>');
        gtKnown = true;
      }
      std::string_view value;
      if (gt < n) {
        if (gt < next) {
          valueEnd = next;  // the usual case: the value runs to the next tag
          valueEndOf = gt;
        } else if (valueEndOf != gt) {
          valueEnd = Find(s, gt + 1, n, '<');
          valueEndOf = gt;
        }
        value = std::string_view(s + gt + 1, valueEnd - gt - 1);
      }
      table.SetValueView(index, value);
    }
    lt = next;
  }
}

std::string GetFieldName(std::string_view r) {
  if (r.size() >= 4 && (IsEndName(r.data() + 1, 'R') || IsEndName(r.data() + 1, 'H'))) return "EOR";
  const std::size_t colon = r.find(':');
  if (colon == std::string_view::npos) return {};
  std::string name(r.substr(1, colon - 1));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name;
}

std::string_view GetFieldValue(std::string_view r) {
  const std::size_t gt = r.find('>');
  if (gt == std::string_view::npos) return {};
  const std::size_t start = gt + 1;
  const std::size_t end = r.find('<', start);
  return r.substr(start, (end == std::string_view::npos ? r.size() : end) - start);
}

}  // namespace tolvane
