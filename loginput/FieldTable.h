#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Toolkit.h"

namespace tolvane {

// The file beside the executable that lists the ADIF fields the log passes keep, one name per line.
inline constexpr const char* kFieldListFileName = "TLADIF.txt";

// The names written into a new field list, in file order, mixed case kept.
const std::array<std::string_view, 24>& DefaultFieldNames();

// Removes leading and trailing space characters (only spaces: tabs and other bytes are kept).
std::string_view TrimBlanks(std::string_view text);

// The kept ADIF field names and the values the current record gives them. Entries are
// numbered 1..FieldCount(); index 0 stands for a name that is not listed and always reads as empty text.
//
// Names are matched without regard to ASCII case; bytes above 127 are compared as they are, so the lookup
// does not depend on the locale.
class FieldTable {
 public:
  int FieldCount() const { return static_cast<int>(names_.size()) - 1; }
  // The listed name of an entry; empty for 0 or an index out of range.
  const std::string& Name(int index) const;
  // Index of the first entry whose name equals `name` without regard to case; 0 when none does. The searched
  // name is not trimmed.
  int FindFieldIndex(std::string_view name) const;
  // The value of an entry in the current record; empty for 0, an index out of range, or a field the record
  // lacks.
  std::string_view FieldValue(int index) const;

  // Replaces the list. The names are kept as given (already trimmed); every value is empty.
  void SetNames(std::vector<std::string> names);
  void ClearValues();
  // Stores a copy of `value`. Ignored for 0 or an index out of range.
  void SetValue(int index, std::string_view value);
  // Stores `value` without copying it: the bytes must stay alive and unchanged until the values are cleared
  // or replaced. ParseRecord uses it, so a record's values point into the record text.
  void SetValueView(int index, std::string_view value);

  // The longest listed name: no longer name can match.
  std::size_t MaxNameLength() const { return maxNameLength_; }

 private:
  static std::uint32_t FoldedHash(std::string_view name);

  std::vector<std::string> names_{std::string()};       // [0] is the unlisted slot
  std::vector<std::string> upperNames_{std::string()};  // ASCII upper case, for the comparisons
  std::vector<std::string_view> values_{std::string_view()};
  std::vector<std::string> owned_{std::string()};  // bytes of the values stored by SetValue
  std::vector<unsigned char> isOwned_{0};
  bool anyOwned_ = false;
  // Open addressing by the case-folded name; each slot holds an entry index (0 = free). Only the first entry
  // of a repeated name is entered, so a lookup always finds the first one.
  std::vector<int> hashSlots_;
  std::size_t maxNameLength_ = 0;
};

// Entry indexes of the fields the log passes read directly; 0 when a name is not listed.
struct FieldSlots {
  int Call = 0, Band = 0, Mode = 0, Iota = 0, Country = 0, QslRcvd = 0, EqslQslRcvd = 0, LotwQslRcvd = 0,
      Latitude = 0, Longitude = 0;
};

FieldSlots ResolveFieldSlots(const FieldTable& table);

// The current record's values of the slot fields, with leading and trailing blanks removed.
struct QsoFieldValues {
  std::string_view Call, Band, Mode, Iota, Country, QslRcvd, EqslQslRcvd, LotwQslRcvd, Latitude, Longitude;
};
QsoFieldValues ReadQsoFieldValues(const FieldTable& table, const FieldSlots& slots);

// The six names the Google Earth placemark writer looks up. Empty strings until SetExportFieldNames has run.
const std::array<std::string, 6>& ExportFieldNames();
void SetExportFieldNames();

// Creates the field list with the default names (CR LF line ends) when no file of that name exists in
// `programDir`. An existing file, whatever it holds, is never touched. Never throws; false when the file was
// missing and could not be created (a read-only folder, a full disk: nothing is left behind then).
bool WriteDefaultFieldList(const std::filesystem::path& programDir);

// Rebuilds `table` from the field list of `programDir`: one entry per line (CR LF, LF or a lone CR ends a
// line), blanks removed at both ends. When the file is missing or cannot be read, shows the not-found message
// with the stop icon and throws ProgramEndRequested; the table is left empty.
void ReadFieldList(FieldTable& table, const std::filesystem::path& programDir, Toolkit& toolkit);

// The text of that message (line breaks CR LF).
const std::string& FieldListNotFoundMessage();

}  // namespace tolvane
