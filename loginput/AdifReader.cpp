#include "loginput/AdifReader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvane {

namespace {

// A record buffer grown by one huge record is given back instead of being kept for the rest of the pass.
constexpr std::size_t kKeptRecordCapacity = std::size_t{64} << 20;
constexpr std::size_t kMaskedRecordLimit = std::size_t{1} << 20;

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

namespace {

// ParseRecord's scan, written once over a finder of the next "<", ":" or ">" at or after a position (n when
// there is none).
//
// Each "<" needs the first ":" and the first ">" after it, and a value needs the first "<" after its ">".
// Those positions only move forward as the scan does, so each is searched once and reused while it still lies
// ahead: the record is scanned a bounded number of times however its tags are broken.
template <typename Finder>
void ScanRecord(const char* s, std::size_t n, const Finder& find, FieldTable& table) {
  const FieldTable::NameLookup lookup = table.Lookup();
  std::string_view* const values = table.ValuesForScan();
  std::size_t colon = 0, gt = 0, valueEnd = 0, valueEndOf = n;
  bool colonKnown = false, gtKnown = false;
  std::size_t lt = find.Lt(0);
  while (lt < n) {
    const std::size_t next = find.Lt(lt + 1);
    if (n - lt >= 4 && (IsEndName(s + lt + 1, 'R') || IsEndName(s + lt + 1, 'H'))) {
      lt = next;
      continue;
    }
    if (!colonKnown || colon < lt) {
      colon = find.Colon(lt + 1);
      colonKnown = true;
    }
    if (colon == n) break;  // no ":" from here on: no later "<" names a field
    const std::size_t nameLength = colon - lt - 1;
    const int index = lookup.Find(s + lt + 1, nameLength, n - lt - 1);
    // The value is found for unlisted names too and stored at index 0, which is never read: listed and
    // unlisted names alternate unpredictably, and a branch on the lookup would cost more than the value.
    if (!gtKnown || gt < lt) {
      gt = find.Gt(lt + 1);
      gtKnown = true;
    }
    std::string_view value;
    if (gt < n) {
      if (gt < next) {
        valueEnd = next;  // the usual case: the value runs to the next tag
        valueEndOf = gt;
      } else if (valueEndOf != gt) {
        valueEnd = find.Lt(gt + 1);
        valueEndOf = gt;
      }
      value = std::string_view(s + gt + 1, valueEnd - gt - 1);
    }
    values[index] = value;
    lt = next;
  }
}

struct MemchrFinder {
  const char* s;
  std::size_t n;
  std::size_t Lt(std::size_t from) const { return Find(s, from, n, '<'); }
  std::size_t Colon(std::size_t from) const { return Find(s, from, n, ':'); }
  std::size_t Gt(std::size_t from) const { return Find(s, from, n, '>'); }
};

// One bit per byte of the record, 64 bytes to a word, for each of "<", ":" and ">": finding the next one is a
// count of trailing zeros instead of a call per search.
struct MaskWord {
  std::uint64_t lt, colon, gt;
};

// The 64 bits from bit r of `low` on, continued by `high`.
inline std::uint64_t Window(std::uint64_t low, std::uint64_t high, unsigned r) {
  return (low >> r) | ((high << 1) << (63 - r));
}

struct MaskFinder {
  const MaskWord* masks;  // words + 2 entries: the two after the record's are zero
  std::size_t words, n;

  template <std::uint64_t MaskWord::*Which>
  std::size_t Next(std::size_t from) const {
    std::size_t w = from >> 6;  // at most `words`, since from <= n
    const unsigned r = from & 63;
    // The next one is nearly always among the 64 positions from `from` on: two words, no branch.
    const std::uint64_t window = Window(masks[w].*Which, masks[w + 1].*Which, r);
    if (window != 0) return from + static_cast<std::size_t>(std::countr_zero(window));
    std::uint64_t bits = masks[++w].*Which & (~std::uint64_t{0} << r);  // the rest of the next word
    while (bits == 0) {
      if (++w >= words) return n;
      bits = masks[w].*Which;
    }
    return (w << 6) + static_cast<std::size_t>(std::countr_zero(bits));
  }
  std::size_t Lt(std::size_t from) const { return Next<&MaskWord::lt>(from); }
  std::size_t Colon(std::size_t from) const { return Next<&MaskWord::colon>(from); }
  std::size_t Gt(std::size_t from) const { return Next<&MaskWord::gt>(from); }
};

// The masks of one 64-byte block.
inline void MaskBlock(const char* p, MaskWord& m) {
#if defined(__SSE2__)
  const __m128i wantLt = _mm_set1_epi8('<'), wantColon = _mm_set1_epi8(':'), wantGt = _mm_set1_epi8('>');
  std::uint64_t l = 0, c = 0, g = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto bits = [&v](__m128i want) {
      return static_cast<std::uint64_t>(
          static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, want))));
    };
    l |= bits(wantLt) << (16 * k);
    c |= bits(wantColon) << (16 * k);
    g |= bits(wantGt) << (16 * k);
  }
  m = MaskWord{l, c, g};
#else
  m = MaskWord{0, 0, 0};
  for (unsigned i = 0; i < 64; ++i) {
    m.lt |= std::uint64_t{p[i] == '<'} << i;
    m.colon |= std::uint64_t{p[i] == ':'} << i;
    m.gt |= std::uint64_t{p[i] == '>'} << i;
  }
#endif
}

}  // namespace

namespace detail {

void ParseRecordByMemchr(std::string_view text, FieldTable& table) {
  table.ClearValues();
  if (table.FieldCount() == 0) return;
  ScanRecord(text.data(), text.size(), MemchrFinder{text.data(), text.size()}, table);
}

void ParseRecordByMasks(std::string_view text, FieldTable& table) {
  table.ClearValues();
  if (table.FieldCount() == 0) return;
  const std::size_t n = text.size();
  const std::size_t words = (n + 63) / 64;
  thread_local std::vector<MaskWord> masks;
  if (masks.size() < words + 2) masks.resize(words + 2);
  MaskWord* m = masks.data();
  const std::size_t whole = n / 64;
  for (std::size_t w = 0; w < whole; ++w) MaskBlock(text.data() + 64 * w, m[w]);
  if (whole < words) {
    char last[64] = {};
    std::memcpy(last, text.data() + 64 * whole, n - 64 * whole);
    MaskBlock(last, m[whole]);
  }
  m[words] = m[words + 1] = MaskWord{0, 0, 0};
  ScanRecord(text.data(), n, MaskFinder{m, words, n}, table);
}

}  // namespace detail

void ParseRecord(std::string_view text, FieldTable& table) {
  // The masks take 3 bits per byte of scratch memory; the rare huge record is scanned with memchr instead.
  if (text.size() <= kMaskedRecordLimit)
    detail::ParseRecordByMasks(text, table);
  else
    detail::ParseRecordByMemchr(text, table);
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
