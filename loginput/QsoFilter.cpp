#include "loginput/QsoFilter.h"

#include <cstdint>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"

namespace tolvane {

namespace {

inline unsigned char Upper(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// ADIF enumerations are compared without regard to case. The values are a few bytes long: a plain loop beats
// a call to a library function.
inline bool SameTextAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// A text of up to 7 bytes as one number, its bytes (upper-cased when `anyCase`) and its length; every longer
// text gets the same number, which no caption has. Captions and values are a few bytes long, so a comparison
// is one instruction.
inline std::uint64_t Packed(std::string_view text, bool anyCase) {
  if (text.size() > 7) return ~std::uint64_t{0};
  std::uint64_t v = std::uint64_t{text.size()} << 56;
  for (std::size_t i = 0; i < text.size(); ++i)
    v |= std::uint64_t{anyCase ? Upper(text[i]) : static_cast<unsigned char>(text[i])} << (8 * i);
  return v;
}

// The captions of one check group in box order, packed.
struct PackedCaptions {
  PackedCaptions(const std::vector<std::string>& captions, bool anyCase) : anyCase(anyCase) {
    for (const std::string& c : captions) packed.push_back(Packed(c, anyCase));
  }
  bool anyCase;
  std::vector<std::uint64_t> packed;
};

// The criterion holds when OFF is ticked, or when the box whose caption equals `value` is ticked.
bool CriterionHolds(const CheckGroup& group, const PackedCaptions& captions, std::string_view value) {
  if (group.IsSet(0)) return true;
  const std::uint64_t v = Packed(value, captions.anyCase);
  for (std::size_t i = 1; i < captions.packed.size(); ++i)
    if (captions.packed[i] == v) return group.IsSet(static_cast<int>(i));  // the captions are distinct
  return false;
}

}  // namespace

std::string_view ModeClass(std::string_view mode) {
  if (SameTextAnyCase(mode, "SSB")) return "Phone";
  if (SameTextAnyCase(mode, "CW")) return "CW";
  return "Digital";
}

unsigned char BandIndexOf(std::string_view band) {
  static const PackedCaptions bands(BandCaptions(), true);
  const std::uint64_t v = Packed(TrimBlanks(band), true);
  for (std::size_t i = 1; i < bands.packed.size(); ++i)
    if (bands.packed[i] == v) return static_cast<unsigned char>(i);
  return 0;
}

unsigned char ModeClassIndexOf(std::string_view mode) {
  const std::string_view c = ModeClass(TrimBlanks(mode));
  return c == "Phone" ? 1 : c == "CW" ? 2 : 3;
}

bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set) {
  // Bands and modes are ADIF enumerations, of any case; an IOTA reference is compared exactly.
  static const PackedCaptions bands(BandCaptions(), true), modes(ModeCaptions(), false),
      continents(IotaCaptions(), false);
  return CriterionHolds(set.chkBand, bands, TrimBlanks(band)) &&
         CriterionHolds(set.chkMode, modes, ModeClass(TrimBlanks(mode))) &&
         CriterionHolds(set.chkIOTA, continents, TrimBlanks(iota).substr(0, 2));
}

}  // namespace tolvane
