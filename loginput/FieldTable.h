#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Toolkit.h"

namespace tolvane {

// The file beside the executable that lists the ADIF fields the log passes keep, one name per line.
inline constexpr const char* kFieldListFileName = "TLADIF.txt";

// The names written into a new field list, in file order, mixed case kept.
const std::array<std::string_view, 30>& DefaultFieldNames();

// Removes leading and trailing space characters (only spaces: tabs and other bytes are kept).
inline std::string_view TrimBlanks(std::string_view text) {
  const char* first = text.data();
  const char* end = first + text.size();
  while (first != end && *first == ' ') ++first;
  while (end != first && end[-1] == ' ') --end;
  return std::string_view(first, static_cast<std::size_t>(end - first));
}

// The kept ADIF field names and the values the current record gives them. Entries are numbered
// 1..FieldCount(); index 0 stands for a name that is not listed and always reads as empty text.
//
// Names are matched without regard to ASCII case; bytes above 127 are compared as they are, so the lookup
// does not depend on the locale.
class FieldTable {
 private:
  // A name as two words: its first and its last eight bytes (zero-padded when shorter). With the length they
  // decide equality for names of up to 16 bytes; longer ones also compare their middle.
  struct NameKey {
    std::uint64_t head = 0, tail = 0;
  };
  struct Slot {
    NameKey upper;    // the listed name in ASCII upper case
    NameKey letters;  // 0x20 in each byte that holds a letter there, 0 elsewhere
    std::uint32_t length = 0;
    int index = 0;  // 0: free
  };

 public:
  // The lookup with the table's parameters copied out. A scan that stores values between lookups keeps it in
  // a local, so the compiler need not read the parameters again after every store.
  class NameLookup {
   public:
    // Index of the first entry named like the `length` bytes at `name`, of which `readable` (at least
    // `length`) bytes may be read: with a few bytes to spare a short name is loaded a word at a time.
    int Find(const char* name, std::size_t length, std::size_t readable) const {
      if (length > maxLength_) return 0;
      const NameKey key = KeyOf(name, length, readable);
      const std::size_t at = SlotOf(key, length, multiplier_, shift_);
      if (!collisionFree_) return table_->Probe(key, name, length, at);
      const Slot& slot = slots_[at];
      // No branch on the answer, which is a coin toss per tag: the comparisons are combined bitwise.
      const int same = Matches(slot, key, length);
      if (length <= 16) return slot.index & -same;
      return same && table_->MiddleMatches(name, length, slot.index) ? slot.index : 0;
    }

   private:
    friend class FieldTable;
    NameLookup(const FieldTable* table, const Slot* slots, std::uint64_t multiplier, unsigned shift,
               std::size_t maxLength, bool collisionFree)
        : table_(table),
          slots_(slots),
          multiplier_(multiplier),
          shift_(shift),
          maxLength_(maxLength),
          collisionFree_(collisionFree) {}
    const FieldTable* table_;
    const Slot* slots_;
    std::uint64_t multiplier_;
    unsigned shift_;
    std::size_t maxLength_;  // names longer than this, and every name when the table is empty, match nothing
    bool collisionFree_;
  };

  int FieldCount() const { return static_cast<int>(names_.size()) - 1; }
  // The listed name of an entry; empty for 0 or an index out of range.
  const std::string& Name(int index) const;
  // Index of the first entry whose name equals `name` without regard to case; 0 when none does. The searched
  // name is not trimmed.
  int FindFieldIndex(std::string_view name) const {
    return Lookup().Find(name.data(), name.size(), name.size());
  }
  NameLookup Lookup() const {
    return NameLookup{
        this,          slots_.data(), slotMultiplier_, slotShift_, slots_.empty() ? 0 : maxNameLength_,
        collisionFree_};
  }
  // The value of an entry in the current record; empty for 0, an index out of range, or a field the record
  // lacks.
  std::string_view FieldValue(int index) const {
    if (index <= 0 || index > FieldCount()) return {};
    const auto i = static_cast<std::size_t>(index);
    return isOwned_[i] ? std::string_view(owned_[i]) : values_[i];
  }

  // Replaces the list. The names are kept as given (already trimmed); every value is empty.
  void SetNames(std::vector<std::string> names);
  void ClearValues();
  // Stores a copy of `value`. Ignored for 0 or an index out of range.
  void SetValue(int index, std::string_view value);
  // Stores `value` without copying it: the bytes must stay alive and unchanged until the values are cleared
  // or replaced. Ignored for 0 or an index out of range.
  void SetValueView(int index, std::string_view value) {
    if (index <= 0 || index > FieldCount()) return;
    const auto i = static_cast<std::size_t>(index);
    values_[i] = value;
    isOwned_[i] = 0;
  }
  // The values by index, for ParseRecord to store views right after ClearValues: [0] may be written and is
  // never read. Valid until SetNames.
  std::string_view* ValuesForScan() { return values_.data(); }

 private:
  static constexpr std::uint64_t kBit5 = 0x2020202020202020u;
  // Equal without regard to ASCII case: a byte may differ from the upper-case name only in bit 5, and only
  // where the name holds a letter.
  static int Matches(const Slot& slot, const NameKey& key, std::size_t length) {
    return (slot.length == length) & (((key.head ^ slot.upper.head) & ~slot.letters.head) == 0) &
           (((key.tail ^ slot.upper.tail) & ~slot.letters.tail) == 0);
  }
  static std::uint64_t LoadWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static std::uint64_t GatherWord(const char* p, std::size_t count) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < count; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return w;
  }
  static NameKey KeyOf(const char* name, std::size_t length, std::size_t readable) {
    NameKey key;
    if (std::endian::native == std::endian::little && readable >= 8) {
      const std::uint64_t head = LoadWord(name);
      key.head = length >= 8 ? head : head & ((std::uint64_t{1} << (8 * length)) - 1);
      const std::uint64_t tail = LoadWord(name + (length > 8 ? length - 8 : 0));
      key.tail = length > 8 ? tail : 0;
    } else {
      key.head = GatherWord(name, length < 8 ? length : 8);
      if (length > 8) key.tail = GatherWord(name + length - 8, 8);
    }
    return key;
  }
  static std::size_t SlotOf(const NameKey& key, std::size_t length, std::uint64_t multiplier,
                            unsigned shift) {
    // Bit 5 set in every byte makes the hash blind to case, like the comparison.
    const std::uint64_t h =
        ((key.head | kBit5) ^ ((key.tail | kBit5) * 0xC2B2AE3D27D4EB4Fu) ^ length) * multiplier;
    return static_cast<std::size_t>(h >> shift);
  }
  bool MiddleMatches(const char* name, std::size_t length, int index) const;
  int Probe(NameKey key, const char* name, std::size_t length, std::size_t at) const;
  bool BuildSlots(unsigned bits, std::uint64_t multiplier, bool probing);

  std::vector<std::string> names_{std::string()};       // [0] is the unlisted slot
  std::vector<std::string> upperNames_{std::string()};  // ASCII upper case, for the comparisons
  std::vector<std::string_view> values_{std::string_view()};
  std::vector<std::string> owned_{std::string()};  // bytes of the values stored by SetValue
  std::vector<std::uint32_t> isOwned_{0};
  bool anyOwned_ = false;
  // Hashing by the case-folded name. Only the first entry of a repeated name is entered, so a lookup always
  // finds the first one. The table is built collision-free when a multiplier can be found for that (always
  // for lists of ordinary size): a lookup is then one slot and no branch. Otherwise it probes linearly.
  std::vector<Slot> slots_;
  unsigned slotShift_ = 64;
  std::uint64_t slotMultiplier_ = 0x9E3779B97F4A7C15u;
  bool collisionFree_ = false;
  std::size_t maxNameLength_ = 0;
};

// Entry indexes of the fields the log passes read directly; 0 when a name is not listed.
struct FieldSlots {
  int Call = 0, Band = 0, Mode = 0, Iota = 0, Country = 0, QslRcvd = 0, EqslQslRcvd = 0, LotwQslRcvd = 0,
      Latitude = 0, Longitude = 0;
  // The standard fields a position can come from.
  int Lat = 0, Lon = 0, GridSquare = 0, GridSquareExt = 0, VuccGrids = 0, Dxcc = 0;
  // When the QSO took place, for the date filter.
  int QsoDate = 0, TimeOn = 0;
};

FieldSlots ResolveFieldSlots(const FieldTable& table);

// The current record's values of the slot fields, with leading and trailing blanks removed.
struct QsoFieldValues {
  std::string_view Call{}, Band{}, Mode{}, Iota{}, Country{}, QslRcvd{}, EqslQslRcvd{}, LotwQslRcvd{},
      Latitude{}, Longitude{};
  std::string_view Lat{}, Lon{}, GridSquare{}, GridSquareExt{}, VuccGrids{}, Dxcc{};
  std::string_view QsoDate{}, TimeOn{};
};
QsoFieldValues ReadQsoFieldValues(const FieldTable& table, const FieldSlots& slots);

// Creates the field list with the default names (CR LF line ends) when no file of that name exists in
// `programDir`. An existing file, whatever it holds, is never touched. Never throws; false when the file was
// missing and could not be created (a read-only folder, a full disk: nothing is left behind then).
bool WriteDefaultFieldList(const std::filesystem::path& programDir);

// Rebuilds `table` from the field list of `programDir`: one entry per line (CR LF, LF or a lone CR ends a
// line), blanks removed at both ends. When the file is missing or cannot be read, shows the not-found message
// with the stop icon and throws ProgramEndRequested; the table is left empty.
void ReadFieldList(FieldTable& table, const std::filesystem::path& programDir, Toolkit& toolkit);
// Adds the names the table lacks at its end, in memory only (a pass that needs fields a field list may not
// hold, such as the date filter's QSO_DATE and TIME_ON).
void AddMissingFieldNames(FieldTable& table, const std::vector<std::string>& names);

// The text of that message (line breaks CR LF).
const std::string& FieldListNotFoundMessage();

}  // namespace tolvane
