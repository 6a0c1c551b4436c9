/*
 * Keeps a numbered list of field names, a hash table that finds a name's number in any letter
 * case, and one value per field. ReadFieldList fills the list from the file beside the program,
 * which WriteDefaultFieldList creates when it is missing. SetNames installs a list and rebuilds
 * the hash table; AddMissingFieldNames extends a list by way of SetNames. ResolveFieldSlots then
 * looks up the wanted names once, so that ReadQsoFieldValues can fetch each record's values by
 * number. Numbers start at 1 and 0 means no such field.
 */
#include "loginput/FieldTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>

#include "loginput/LineReader.h"

namespace tolvane {

namespace {

// Folds a to z only, whatever the locale: 'a' (97) becomes 'A' (65), while digits, '_' and bytes
// above 127 stay as they are.
inline unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

std::string UpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
  return out;
}

// Only `text` is folded, so `upper` must already be in upper case.
bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (UpperAscii(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i])) return false;
  return true;
}

// Name returns a reference, so the text for a bad index has to outlive the call.
const std::string kEmpty;

}  // namespace

// The names go into the file in this spelling; lookups compare upper-case copies, so the mixed
// case does not matter. The array size must follow the entries: with too few of them the rest
// would be empty names, written as blank lines.
const std::array<std::string_view, 30>& DefaultFieldNames() {
  // The six position fields (DXCC, GRIDSQUARE, GRIDSQUARE_EXT, LAT, LON, VUCC_GRIDS) reach only a list
  // written for the first time; an existing list is never changed.
  static const std::array<std::string_view, 30> names{"APP_LOGGER32_COUNTRY",
                                                      "APP_LOGGER32_LAT",
                                                      "APP_LOGGER32_LNG",
                                                      "APP_LOGGER32_LOTW_RCVD",
                                                      "APP_LOGGER32_LOTW_SENT",
                                                      "APP_LOGGER32_LoTW",
                                                      "APP_LOGGER32_QSL",
                                                      "APP_LOGGER32_eQSL",
                                                      "APP_LOGGER32_eQSL_RCVD",
                                                      "APP_LOGGER32_eQSL_SENT",
                                                      "BAND",
                                                      "CALL",
                                                      "COUNTRY",
                                                      "DXCC",
                                                      "EQSL_QSL_RCVD",
                                                      "EQSL_QSL_SENT",
                                                      "FREQ",
                                                      "GRIDSQUARE",
                                                      "GRIDSQUARE_EXT",
                                                      "IOTA",
                                                      "LAT",
                                                      "LON",
                                                      "LOTW_QSL_RCVD",
                                                      "LOTW_QSL_SENT",
                                                      "MODE",
                                                      "QSL_RCVD",
                                                      "QSL_SENT",
                                                      "RST_RCVD",
                                                      "RST_SENT",
                                                      "VUCC_GRIDS"};
  return names;
}

// ---- FieldTable

const std::string& FieldTable::Name(int index) const {
  if (index <= 0 || index > FieldCount()) return kEmpty;
  return names_[static_cast<std::size_t>(index)];
}

// Compares what lies between the first 8 and the last 8 characters. For the 22 characters of
// APP_LOGGER32_LOTW_RCVD these are the 6 from offset 8, "ER32_L". `length` must be at least 16, or
// the subtraction wraps around.
bool FieldTable::MiddleMatches(const char* name, std::size_t length, int index) const {
  const std::string& upper = upperNames_[static_cast<std::size_t>(index)];
  return EqualsUpper(std::string_view(name + 8, length - 16), std::string_view(upper).substr(8, length - 16));
}

// Walks from slot `at`, wrapping at the end, until the name or a free slot turns up. It needs a
// table whose size is a power of two, for the mask, and that has a free slot, or a search for an
// unknown name would not end.
int FieldTable::Probe(NameKey key, const char* name, std::size_t length, std::size_t at) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = at;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // BuildSlots fills the first free slot on the same walk and entries are not removed one by
    // one, so the name cannot stand further on.
    if (slot.index == 0) return 0;
    // Up to 16 characters, key and length settle the match; a longer name also needs its middle
    // compared.
    if (Matches(slot, key, length) && (length <= 16 || MiddleMatches(name, length, slot.index)))
      return slot.index;
  }
}

// Enters the first entry of every name. Without `probing`, fails as soon as two different names want one
// slot.
bool FieldTable::BuildSlots(unsigned bits, std::uint64_t multiplier, bool probing) {
  slots_.assign(std::size_t{1} << bits, Slot());
  // Shifting a 64-bit value right by this much leaves a number below the table size: 7 bits give a
  // shift of 57 and slots 0 to 127.
  slotShift_ = 64 - bits;
  slotMultiplier_ = multiplier;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t e = 1; e < upperNames_.size(); ++e) {
    const std::string& upper = upperNames_[e];
    const NameKey key = KeyOf(upper.data(), upper.size(), upper.size());
    std::string letters(upper.size(), '\0');
    // Marks each letter's position with 0x20, the one bit by which 'a' (0x61) differs from 'A'
    // (0x41). Other characters get no mark, as that bit is part of what they are.
    for (std::size_t k = 0; k < upper.size(); ++k)
      if (upper[k] >= 'A' && upper[k] <= 'Z') letters[k] = 0x20;
    const NameKey letterKey = KeyOf(letters.data(), letters.size(), letters.size());
    for (std::size_t i = SlotOf(key, upper.size(), multiplier, slotShift_);; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.index == 0) {
        slot = Slot{key, letterKey, static_cast<std::uint32_t>(upper.size()), static_cast<int>(e)};
        break;
      }
      if (upperNames_[static_cast<std::size_t>(slot.index)] == upper) break;  // a repeat: the first one stays
      if (!probing) return false;
    }
  }
  return true;
}

// Replaces the whole list: values are emptied, and numbers looked up before may no longer fit.
// Entry 0 of each array is a placeholder, so a field number serves directly as the index.
void FieldTable::SetNames(std::vector<std::string> names) {
  const std::size_t count = names.size();
  names_.assign(1, std::string());
  names_.reserve(count + 1);
  for (auto& n : names) names_.push_back(std::move(n));
  upperNames_.assign(1, std::string());
  upperNames_.reserve(count + 1);
  maxNameLength_ = 0;
  for (std::size_t i = 1; i <= count; ++i) {
    upperNames_.push_back(UpperCopy(names_[i]));
    maxNameLength_ = std::max(maxNameLength_, names_[i].size());
  }
  values_.assign(count + 1, std::string_view());
  owned_.assign(count + 1, std::string());
  isOwned_.assign(count + 1, 0);
  anyOwned_ = false;

  slots_.clear();
  collisionFree_ = false;
  // Without names slots_ stays empty, and Probe must not be called.
  if (count == 0) return;
  // Twice as many slots as names keeps at least half of them free, which ends every probe in the
  // fallback table. 30 names give 6 bits, 64 slots.
  unsigned bits = 4;
  while ((std::size_t{1} << bits) < 2 * count) ++bits;
  // A collision-free table wants about the square of the names in slots. The smallest table that works is
  // kept (it stays in the first-level cache); from 4 to 16 slots per name and 256 multipliers each find one
  // for lists of a few hundred names. The multipliers are a fixed sequence, so a list always gives the same
  // table.
  unsigned wideBits = bits;
  while ((std::size_t{1} << wideBits) < 4 * count) ++wideBits;
  // For 30 names the limit is 960, so tables of 128, 256 and 512 slots are tried in turn.
  for (; !collisionFree_ && (std::size_t{1} << wideBits) <= 16 * count * 2; ++wideBits) {
    std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
    for (int attempt = 0; attempt < 256 && !collisionFree_; ++attempt) {
      collisionFree_ = BuildSlots(wideBits, multiplier, false);
      multiplier += 0x632BE59BD9B4E01Au;  // stays odd
    }
  }
  // No multiplier kept all the names apart, so the smaller table is built and clashing names move
  // on to the next free slot.
  if (!collisionFree_) BuildSlots(bits, 0x9E3779B97F4A7C15u, true);
}

// Runs in one sweep because all-zero bytes make an empty string_view. Owned texts keep their
// contents and memory; only their flags are reset, and that only when SetValue was used since the
// last clearing.
void FieldTable::ClearValues() {
  static_assert(std::is_trivially_copyable_v<std::string_view>);
  std::memset(static_cast<void*>(values_.data()), 0, values_.size() * sizeof(std::string_view));
  if (anyOwned_) {
    std::fill(isOwned_.begin(), isOwned_.end(), 0);
    anyOwned_ = false;
  }
}

// Stores a copy of the text, so `value` need not outlive the call. The view in values_ stays as it
// is; the flag marks the copy as the one that counts. A number outside the list, such as the 0 of
// a missing field, is ignored.
void FieldTable::SetValue(int index, std::string_view value) {
  if (index <= 0 || index > FieldCount()) return;
  const auto i = static_cast<std::size_t>(index);
  owned_[i].assign(value);
  isOwned_[i] = 1;
  anyOwned_ = true;
}

// ---- slots

FieldSlots ResolveFieldSlots(const FieldTable& table) {
  // The numbers hold until the next SetNames. A name the list lacks gives 0; QSO_DATE and TIME_ON
  // are not among the default names, so with that list they are found only after
  // AddMissingFieldNames has added them.
  FieldSlots s;
  s.Call = table.FindFieldIndex("CALL");
  s.Band = table.FindFieldIndex("BAND");
  s.Mode = table.FindFieldIndex("MODE");
  s.Iota = table.FindFieldIndex("IOTA");
  s.Country = table.FindFieldIndex("COUNTRY");
  s.QslRcvd = table.FindFieldIndex("QSL_RCVD");
  s.EqslQslRcvd = table.FindFieldIndex("EQSL_QSL_RCVD");
  s.LotwQslRcvd = table.FindFieldIndex("LOTW_QSL_RCVD");
  s.Latitude = table.FindFieldIndex("APP_LOGGER32_LAT");
  s.Longitude = table.FindFieldIndex("APP_LOGGER32_LNG");
  s.Lat = table.FindFieldIndex("LAT");
  s.Lon = table.FindFieldIndex("LON");
  s.GridSquare = table.FindFieldIndex("GRIDSQUARE");
  s.GridSquareExt = table.FindFieldIndex("GRIDSQUARE_EXT");
  s.VuccGrids = table.FindFieldIndex("VUCC_GRIDS");
  s.QsoDate = table.FindFieldIndex("QSO_DATE");
  s.TimeOn = table.FindFieldIndex("TIME_ON");
  s.Dxcc = table.FindFieldIndex("DXCC");
  return s;
}

QsoFieldValues ReadQsoFieldValues(const FieldTable& table, const FieldSlots& slots) {
  auto v = [&table](int index) { return TrimBlanks(table.FieldValue(index)); };
  // The values are matched to the members of QsoFieldValues by position alone. All have the same
  // type, so a swapped pair would still compile. Dxcc comes before QsoDate and TimeOn here, unlike
  // in ResolveFieldSlots.
  return {v(slots.Call),       v(slots.Band),          v(slots.Mode),        v(slots.Iota),
          v(slots.Country),    v(slots.QslRcvd),       v(slots.EqslQslRcvd), v(slots.LotwQslRcvd),
          v(slots.Latitude),   v(slots.Longitude),     v(slots.Lat),         v(slots.Lon),
          v(slots.GridSquare), v(slots.GridSquareExt), v(slots.VuccGrids),   v(slots.Dxcc),
          v(slots.QsoDate),    v(slots.TimeOn)};
}

// New names go to the end, so the existing ones keep their numbers. When something is added,
// SetNames empties all values, and FieldSlots must be resolved again to see the new fields;
// otherwise the table is left alone.
void AddMissingFieldNames(FieldTable& table, const std::vector<std::string>& names) {
  std::vector<std::string> all;
  for (int i = 1; i <= table.FieldCount(); ++i) all.push_back(table.Name(i));
  bool added = false;
  for (const std::string& name : names)
    if (table.FindFieldIndex(name) == 0) {
      all.push_back(name);
      added = true;
    }
  if (added) table.SetNames(std::move(all));
}

// ---- the field-list file

bool WriteDefaultFieldList(const std::filesystem::path& programDir) {
  const std::string path = (programDir / kFieldListFileName).string();
  // O_EXCL makes "create only when missing" one step: an existing file (or a link of that name) is never
  // opened.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  // A list that already exists counts as success and keeps its contents.
  if (fd < 0) return errno == EEXIST;
  std::string contents;
  for (std::string_view name : DefaultFieldNames()) {
    contents.append(name);
    contents.append("\r\n");
  }
  std::size_t done = 0;
  bool ok = true;
  // A write may take only part of the text, so the loop goes on from `done`. An interrupted call
  // is repeated; a result of 0 counts as failure, since repeating it might never end.
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close.
  if (::close(fd) != 0) ok = false;
  // A half-written list would be kept forever as the user's own: leave none, the next start-up tries again.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

const std::string& FieldListNotFoundMessage() {
  static const std::string text =
      "     TLADIF.txt file not found.\r\nTolvane will not function properly\r\nwithout the latest "
      "TLADIF.txt file.";
  return text;
}

// The table is emptied first and filled only after the whole file has been read, so a failure
// leaves no partial list behind. It then shows the message and throws ProgramEndRequested.
void ReadFieldList(FieldTable& table, const std::filesystem::path& programDir, Toolkit& toolkit) {
  table.SetNames({});
  LineReader lines(std::size_t{64} << 10);
  std::string reason;
  std::vector<std::string> names;
  bool ok = lines.Open((programDir / kFieldListFileName).string(), reason);
  if (ok) {
    std::string line;
    while (lines.AppendLine(line)) {
      // Blank lines become empty names too, so a field's number is its line number in the file.
      names.emplace_back(TrimBlanks(line));
      // AppendLine adds to the text it is given, so the previous name must be cleared away.
      line.clear();
    }
    // The loop ends in the same way at the end of the file and at a read error; only Failed tells
    // them apart.
    ok = !lines.Failed();
  }
  // A list that exists but cannot be read leaves the program as unable to work as a missing one does.
  if (!ok) {
    toolkit.ShowMessage(FieldListNotFoundMessage(), MessageStyle::OkStop);
    throw ProgramEndRequested();
  }
  table.SetNames(std::move(names));
}

}  // namespace tolvane
