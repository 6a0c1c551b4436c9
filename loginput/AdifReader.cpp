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

// No real record comes near this; a longer one is refused rather than held in memory.
constexpr std::size_t kMaxRecordSize = std::size_t{64} << 20;
// A record buffer grown by one huge record is given back instead of being kept for the rest of the pass.
constexpr std::size_t kKeptRecordCapacity = std::size_t{64} << 20;
// Records up to this size are scanned with a list of their "<" (up to 4 bytes of scratch per byte).
constexpr std::size_t kMaskedRecordLimit = std::size_t{256} << 10;

inline unsigned char Fold(char c) {
  return static_cast<unsigned char>(static_cast<unsigned char>(c) & 0xDF);
}

// True when the three characters at p are E, O and `last` in either case (`last` upper case).
inline bool IsEndName(const char* p, char last) {
  return Fold(p[0]) == 'E' && Fold(p[1]) == 'O' && Fold(p[2]) == last;
}

// EOR or EOH in any case.
inline bool IsEndTagName(const char* p) {
  return Fold(p[0]) == 'E' && Fold(p[1]) == 'O' && (Fold(p[2]) == 'R' || Fold(p[2]) == 'H');
}

// The next ":" and ">" after a position when a finder can tell them cheaply, else kFar.
constexpr std::size_t kFar = ~std::size_t{0};
struct Near {
  std::size_t colon = kFar, gt = kFar;
};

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
  const std::string start = lines_.FirstBytes(3);
  if (start.rfind("\xFF\xFE", 0) == 0 || start.rfind("\xFE\xFF", 0) == 0) {
    lines_.Close();
    error = FileErrorText("read", "log file", path,
                          "it is UTF-16 text; save the log as 8-bit text (ANSI or UTF-8) and load it again");
    return false;
  }
  if (start == "\xEF\xBB\xBF") lines_.StartAt(3);  // the UTF-8 byte-order mark is no text of the log
  return true;
}

bool AdifReader::OpenPart(const std::string& path, std::uint64_t begin, std::uint64_t end,
                          std::string& error) {
  Close();
  error_.clear();
  headerPending_ = false;
  path_ = path;
  std::string reason;
  if (!lines_.Open(path, reason)) {
    error = FileErrorText("open", "log file", path, reason);
    return false;
  }
  lines_.StartAt(begin);
  // A file that shrank below `begin` since the pass opened it has nothing left there.
  lines_.EndAt(lines_.BytesRead() == begin ? end : 0);
  return true;
}

void AdifReader::Close() {
  lines_.Close();
}

bool AdifReader::TooLong(std::uint64_t start) {
  error_ = FileErrorText("read", "log file", path_,
                         "the record at byte offset " + std::to_string(start) + " is longer than 64 MB");
  return false;
}

bool AdifReader::SkipHeader(std::string& line) {
  for (;;) {
    line.clear();
    const std::uint64_t start = lines_.BytesRead();
    const bool got = lines_.AppendLine(line, kMaxRecordSize, true);
    const LineReader::Stop stop = lines_.LastStop();
    if (!got && stop != LineReader::Stop::TooLong) return false;
    if (stop == LineReader::Stop::LineEnd) {
      if (!IsHeaderLine(line)) return true;
      continue;
    }
    // Only a part of the line was read: up to its first "<EOR>", or its first 64 MB. A line that does not
    // start with a tag is header text however it goes on.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] != '<') {
      lines_.SkipLine();
      continue;
    }
    if (stop == LineReader::Stop::TooLong) return TooLong(start);
    return true;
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
    const std::uint64_t start = lines_.BytesRead();
    if (headerPending_) {
      if (!SkipHeader(t)) return finish();
      if (onFirstRecord_) onFirstRecord_();
      headerPending_ = false;
    } else if (!lines_.AppendLine(t, kMaxRecordSize, true)) {
      if (lines_.LastStop() == LineReader::Stop::TooLong) TooLong(start);
      return finish();
    }
    // Each join is T = Trim(T + " " + N). The lines are appended in place, so a record is copied once
    // whatever its number of lines; after the first join T starts with a non-blank, so only its end needs
    // trimming later on. An "<EOR>" ends the record wherever it stands in its line.
    bool joined = false;
    while (!t.empty() && lines_.LastStop() != LineReader::Stop::RecordEnd) {
      t.push_back(' ');
      if (!lines_.AppendLine(t, kMaxRecordSize, true)) {  // the unfinished last record is dropped
        if (lines_.LastStop() == LineReader::Stop::TooLong) TooLong(start);
        return finish();
      }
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
//
// The finder also walks the "<" in order: FirstLt, then NextLt with the one it gave last.
template <typename Finder>
void ScanRecord(const char* s, std::size_t n, Finder& find, FieldTable& table) {
  const FieldTable::NameLookup lookup = table.Lookup();
  std::string_view* const values = table.ValuesForScan();
  std::size_t colon = 0, gt = 0, valueEnd = 0, valueEndOf = n;
  bool colonKnown = false, gtKnown = false;
  std::size_t lt = find.FirstLt();
  while (lt < n) {
    const std::size_t next = find.NextLt(lt);
    const Near near = find.After(lt);
    if (n - lt >= 4 && IsEndTagName(s + lt + 1)) {
      lt = next;
      continue;
    }
    if (near.colon != kFar) {
      colon = near.colon;
      colonKnown = true;
    } else if (!colonKnown || colon < lt) {
      colon = find.Colon(lt + 1);
      colonKnown = true;
    }
    if (colon == n) break;  // no ":" from here on: no later "<" names a field
    const std::size_t nameLength = colon - lt - 1;
    const int index = lookup.Find(s + lt + 1, nameLength, n - lt - 1);
    // The value is found for unlisted names too and stored at index 0, which is never read: listed and
    // unlisted names alternate unpredictably, and a branch on the lookup would cost more than the value.
    if (near.gt != kFar) {
      gt = near.gt;
      gtKnown = true;
    } else if (!gtKnown || gt < lt) {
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
  std::size_t FirstLt() const { return Find(s, 0, n, '<'); }
  std::size_t NextLt(std::size_t lt) const { return Find(s, lt + 1, n, '<'); }
  std::size_t Lt(std::size_t from) const { return Find(s, from, n, '<'); }
  std::size_t Colon(std::size_t from) const { return Find(s, from, n, ':'); }
  std::size_t Gt(std::size_t from) const { return Find(s, from, n, '>'); }
  Near After(std::size_t) const { return {}; }
};

// Bit i set where byte i of the 64 at p is "<".
inline std::uint64_t LtBits(const char* p) {
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8('<');
  std::uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, want))))
            << (16 * k);
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (unsigned i = 0; i < 64; ++i) bits |= std::uint64_t{p[i] == '<'} << i;
  return bits;
#endif
}

// Offsets of the first ":" and the first ">" among the 32 bytes at p (32 when there is none): in a
// well-formed record a name and its length fit in them.
struct Probe {
  unsigned colon, gt;
};
inline Probe Probe32(const char* p) {
#if defined(__SSE2__)
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const auto bits = [&a, &b](char c) {
    const __m128i want = _mm_set1_epi8(c);
    return static_cast<std::uint32_t>(
               static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, want)))) |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, want))))
               << 16;
  };
  const std::uint32_t colon = bits(':'), gt = bits('>');
  return {colon != 0 ? static_cast<unsigned>(std::countr_zero(colon)) : 32u,
          gt != 0 ? static_cast<unsigned>(std::countr_zero(gt)) : 32u};
#else
  Probe found{32, 32};
  for (unsigned i = 32; i-- > 0;) {
    if (p[i] == ':') found.colon = i;
    if (p[i] == '>') found.gt = i;
  }
  return found;
#endif
}

// The usual scan: every "<" of the record listed beforehand, 64 bytes at a time, so that the walk from one
// "<" to the next is a load rather than a search each step would wait for; the ":" and ">" of a tag are
// probed in the 32 bytes after its "<". Farther ones are left to memchr, with the scan's caches.
struct ListFinder {
  const char* s;
  std::size_t n;
  const std::uint32_t* lts;
  std::size_t ltCount;
  const char* tail;  // the last 64 bytes of the record (fewer when it is shorter) followed by 32 zero bytes
  std::size_t tailStart;
  std::size_t cursor = 0;

  std::size_t FirstLt() {
    cursor = 0;
    return ltCount != 0 ? lts[0] : n;
  }
  std::size_t NextLt(std::size_t) { return ++cursor < ltCount ? lts[cursor] : n; }
  std::size_t Lt(std::size_t from) const { return Find(s, from, n, '<'); }
  std::size_t Colon(std::size_t from) const { return Find(s, from, n, ':'); }
  std::size_t Gt(std::size_t from) const { return Find(s, from, n, '>'); }
  Near After(std::size_t lt) const {
    const std::size_t from = lt + 1;
    // Near the end the probe reads the padded copy: its zero bytes match nothing.
    const Probe p = Probe32(n - from >= 32 ? s + from : tail + (from - tailStart));
    return {p.colon < 32 ? from + p.colon : kFar, p.gt < 32 ? from + p.gt : kFar};
  }
};

// The scan of a record in which every tag is well formed: its ":" and ">" lie within the 32 bytes after its
// "<", and its ">" comes before the next "<". Each tag is then a fixed sequence of steps without searches,
// and gives what ScanRecord gives it. False, with some values already stored, at the first tag that is not
// like that; the caller then scans the whole record again the general way.
bool TryWellFormedScan(const char* s, std::size_t n, const std::uint32_t* lts, std::size_t ltCount,
                       const char* tail, std::size_t tailStart, FieldTable& table) {
  const FieldTable::NameLookup lookup = table.Lookup();
  std::string_view* const values = table.ValuesForScan();
  // One tag, given the 33 bytes from its "<" on (where its name is read too).
  const auto tag = [&](std::size_t lt, std::size_t next, const char* q) {
    if (IsEndTagName(q + 1)) return true;
    const Probe p = Probe32(q + 1);
    const std::size_t gt = lt + 1 + p.gt;
    if ((p.colon | p.gt) >= 32 || gt >= next) return false;
    values[lookup.Find(q + 1, p.colon, 32)] = std::string_view(s + gt + 1, next - gt - 1);
    return true;
  };
  // The tags with 33 bytes to read in place: all but the last few.
  std::size_t inPlace = ltCount;
  while (inPlace > 0 && n - lts[inPlace - 1] <= 32) --inPlace;
  std::size_t k = 0;
  for (; k < inPlace; ++k)
    if (!tag(lts[k], lts[k + 1], s + lts[k])) return false;
  // Near the end the bytes are read from the padded copy, whose zero bytes match nothing (so an end tag cut
  // short is not taken for one).
  for (; k < ltCount; ++k)
    if (!tag(lts[k], lts[k + 1], tail + (lts[k] - tailStart))) return false;
  return true;
}

}  // namespace

namespace detail {

void ParseRecordByMemchr(std::string_view text, FieldTable& table) {
  table.ClearValues();
  if (table.FieldCount() == 0) return;
  MemchrFinder find{text.data(), text.size()};
  ScanRecord(text.data(), text.size(), find, table);
}

void ParseRecordByMasks(std::string_view text, FieldTable& table) {
  table.ClearValues();
  if (table.FieldCount() == 0 || text.empty()) return;
  const char* s = text.data();
  const std::size_t n = text.size();
  thread_local std::vector<std::uint32_t> lts;
  if (lts.size() < n + 1) lts.resize(n + 1);
  std::uint32_t* out = lts.data();
  const auto list = [&out](std::uint64_t bits, std::size_t base) {
    for (; bits != 0; bits &= bits - 1)
      *out++ = static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(bits)));
  };
  const std::size_t whole = n / 64;
  for (std::size_t w = 0; w < whole; ++w) list(LtBits(s + 64 * w), 64 * w);
  char tail[96] = {};
  const std::size_t tailStart = n > 64 ? n - 64 : 0;
  std::memcpy(tail, s + tailStart, n - tailStart);
  if (whole * 64 < n) list(LtBits(tail) >> (64 * whole - tailStart), 64 * whole);
  const std::size_t ltCount = static_cast<std::size_t>(out - lts.data());
  lts[ltCount] = static_cast<std::uint32_t>(n);
  if (TryWellFormedScan(s, n, lts.data(), ltCount, tail, tailStart, table)) return;
  table.ClearValues();
  ListFinder find{s, n, lts.data(), ltCount, tail, tailStart};
  ScanRecord(s, n, find, table);
}

}  // namespace detail

void ParseRecord(std::string_view text, FieldTable& table) {
  // The rare huge record is scanned with memchr instead, so the scratch memory stays small.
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
