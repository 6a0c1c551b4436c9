#include "loginput/QsoFilter.h"

#include <cstdint>
#include <string>
#include <vector>

#include "loginput/FieldTable.h"

namespace tolvane {

namespace {

// The values are a few bytes long: a plain loop beats a call to memcmp.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A text of up to 7 bytes as one number, its bytes and its length; every longer text gets the same number,
// which no caption has. Captions and values are a few bytes long, so a comparison is one instruction.
inline std::uint64_t Packed(std::string_view text) {
  if (text.size() > 7) return ~std::uint64_t{0};
  std::uint64_t v = std::uint64_t{text.size()} << 56;
  for (std::size_t i = 0; i < text.size(); ++i)
    v |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return v;
}

// The captions of one check group in box order, packed.
struct PackedCaptions {
  explicit PackedCaptions(const std::vector<std::string>& captions) {
    for (const std::string& c : captions) packed.push_back(Packed(c));
  }
  std::vector<std::uint64_t> packed;
};

// The criterion holds when OFF is ticked, or when the box whose caption equals `value` is ticked.
bool CriterionHolds(const CheckGroup& group, const PackedCaptions& captions, std::string_view value) {
  if (group.IsSet(0)) return true;
  const std::uint64_t v = Packed(value);
  for (std::size_t i = 1; i < captions.packed.size(); ++i)
    if (captions.packed[i] == v) return group.IsSet(static_cast<int>(i));  // the captions are distinct
  return false;
}

}  // namespace

std::string_view ModeClass(std::string_view mode) {
  if (SameText(mode, "SSB")) return "Phone";
  if (SameText(mode, "CW")) return "CW";
  return "Digital";
}

bool QsoPassesFilter(std::string_view band, std::string_view mode, std::string_view iota,
                     const FilterOptionSet& set) {
  static const PackedCaptions bands(BandCaptions()), modes(ModeCaptions()), continents(IotaCaptions());
  return CriterionHolds(set.chkBand, bands, TrimBlanks(band)) &&
         CriterionHolds(set.chkMode, modes, ModeClass(TrimBlanks(mode))) &&
         CriterionHolds(set.chkIOTA, continents, TrimBlanks(iota).substr(0, 2));
}

}  // namespace tolvane
