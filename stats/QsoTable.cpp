/*
 * Turns a list of QSOs into table rows that can be sorted, searched and read cell by cell.
 * ApplySort puts the entry numbers of the list in order in sorted_, and ApplyFilter copies those
 * that match the search to shown_ in that same order. A new sort therefore has to run the filter
 * again, while a new search leaves sorted_ alone. Entry numbers, rows and QSO indexes are three
 * different things: list_.QsoIndex leads from an entry to its QSO, and a row is a place in shown_.
 */
#include "stats/QsoTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "awards/AwardTally.h"
#include "loginput/FilterOptions.h"
#include "loginput/PositionResolver.h"

namespace tolvane {

namespace {

// Indexed by the value of QsoColumn, so the titles have to stay in the order of its enumerators.
constexpr std::string_view kTitles[kQsoColumnCount] = {
    "Call", "Date", "Time", "Band", "Mode", "Grid/position", "Source", "Distance", "Bearing", "Country"};

// Changes only a to z and asks no locale, so bytes above 127 match only themselves.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// An empty start matches every text; the filter avoids that because SearchWords gives no empty
// words.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (Upper(text[i]) != Upper(start[i])) return false;
  return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so that bytes above 127 come after the ASCII ones, as they do in
    // PrefixKey.
    const auto x = static_cast<unsigned char>(Upper(a[i])), y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The first eight characters, upper case, as a number that orders as the texts do.
std::uint64_t PrefixKey(std::string_view text) {
  // The first character lands in the highest byte and missing ones count as 0, so "AB" comes
  // before "ABC". "k1" becomes 0x4B31 followed by six zero bytes.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(Upper(text[i])) : 0u);
  return key;
}

// Numbers as unsigned keys that order as the numbers do.
std::uint64_t SignedKey(std::int64_t v) {
  // Flipping the sign bit moves the negatives below the rest: -1 becomes 0x7FFF...FFFF and 0
  // becomes 0x8000...0000.
  return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
}
std::uint64_t DoubleKey(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  // The bits of a positive double already grow with its value, so setting the top bit is enough to
  // lift it above the negatives. The bits of a negative one grow with its magnitude, so all are
  // inverted: -2 then comes below -1.
  return (bits & (std::uint64_t{1} << 63)) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The ranks of numbered texts (ids 0 to count - 1) in the order a reader expects: by name, case ignored.
template <class TextOf>
std::vector<std::uint32_t> NameRanks(std::size_t count, TextOf textOf) {
  std::vector<std::uint32_t> ids(count);
  std::iota(ids.begin(), ids.end(), 0u);
  std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = CompareNoCase(textOf(a), textOf(b));
    // Texts that differ only in case are ordered by their bytes, so their ranks do not depend on
    // how the sort runs.
    return c != 0 ? c < 0 : textOf(a) < textOf(b);
  });
  std::vector<std::uint32_t> rank(count);
  // Inverts the sorted list. For the texts SSB, CW and FM ids is {1, 2, 0}, which makes rank {2,
  // 0, 1}.
  for (std::size_t r = 0; r < ids.size(); ++r) rank[ids[r]] = static_cast<std::uint32_t>(r);
  return rank;
}

// The band boxes from the longest wavelength to the shortest; no band after them all.
std::vector<std::uint32_t> BandRanks() {
  const auto order = AdifBandOrder();
  const std::vector<std::string>& bands = BandCaptions();
  std::vector<std::uint32_t> rank(bands.size());
  // A caption that the order lacks gets order.size(), a rank behind all the bands in it.
  for (std::size_t id = 0; id < bands.size(); ++id)
    rank[id] = static_cast<std::uint32_t>(std::find(order.begin(), order.end(), bands[id]) - order.begin());
  return rank;
}

std::string_view BandText(std::uint8_t band) {
  return band > 0 && band < BandCaptions().size() ? std::string_view(BandCaptions()[band])
                                                  : std::string_view();
}

constexpr std::int64_t kDay = 86400;

}  // namespace

std::string_view QsoColumnTitle(QsoColumn column) {
  return kTitles[static_cast<int>(column)];
}

std::vector<std::string> SearchWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string QsoDateText(std::optional<UtcSeconds> when) {
  if (!when) return {};
  int y = 0, m = 0, d = 0;
  // Division truncates towards zero, so times before 1970 are shifted to round down: -1 gives (-1
  // - 86400 + 1) / 86400 = -1, the day before, where -1 / 86400 would give day 0.
  DateOfDays(*when >= 0 ? *when / kDay : (*when - kDay + 1) / kDay, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::string QsoTimeText(std::optional<UtcSeconds> when) {
  if (!when) return {};
  // The remainder of a negative time is negative; adding a day brings it back into range, so -1
  // becomes 86399 and shows as 23:59. Seconds are dropped, not rounded.
  const std::int64_t s = ((*when % kDay) + kDay) % kDay;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60));
  return text;
}

void QsoTable::Reload() {
  // The filter copies from sorted_, so the sort has to come first.
  ApplySort();
  ApplyFilter();
}

void QsoTable::Sort(std::optional<QsoColumn> column, bool ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  Reload();
}

void QsoTable::Filter(std::string_view text) {
  filterText_ = std::string(text);
  ApplyFilter();
}

double QsoTable::DistanceKm(std::size_t qso) const {
  const StoredQso q = qsos_[qso];
  return GreatCircleDistanceKm(home_, GeoPoint{q.Latitude, q.Longitude});
}

double QsoTable::Bearing(std::size_t qso) const {
  const StoredQso q = qsos_[qso];
  return InitialBearingDegrees(home_, GeoPoint{q.Latitude, q.Longitude});
}

void QsoTable::ApplySort() {
  const auto n = static_cast<std::uint32_t>(list_.Count());
  sorted_.resize(n);
  std::iota(sorted_.begin(), sorted_.end(), 0u);
  // Without a sort column the rows keep the order of the list.
  if (!sortColumn_) return;

  // Keys are worked out once per entry, so that the sort does not repeat distances and text
  // lookups in each comparison.
  struct Keyed {
    std::uint64_t key;
    std::uint32_t key2;  // what orders rows of one key before the texts are asked
    std::uint32_t entry;
  };
  std::vector<Keyed> keyed(n);
  std::vector<std::uint32_t> ranks;
  const QsoColumn column = *sortColumn_;
  if (column == QsoColumn::Band) ranks = BandRanks();
  if (column == QsoColumn::Mode)
    ranks = NameRanks(qsos_.ModeCount(),
                      [&](std::uint32_t id) { return qsos_.Mode(static_cast<std::uint16_t>(id)); });
  if (column == QsoColumn::Country)
    ranks = NameRanks(qsos_.CountryCount(), [&](std::uint32_t id) { return qsos_.Country(id); });
  for (std::uint32_t e = 0; e < n; ++e) {
    const std::size_t i = list_.QsoIndex(static_cast<int>(e));
    std::uint64_t key = 0;
    std::uint32_t key2 = 0;
    switch (column) {
      case QsoColumn::Call:
        key = PrefixKey(qsos_.CallOf(i));
        break;
      case QsoColumn::Date: {
        const std::optional<UtcSeconds> when = qsos_[i].When;
        // An entry without a time gets key 0, which puts it first when ascending and last when
        // descending.
        key = when ? SignedKey(*when) : 0;
        break;
      }
      case QsoColumn::Time: {
        const std::optional<UtcSeconds> when = qsos_[i].When;
        // The time of day first, then the date.
        key = when ? (static_cast<std::uint64_t>(((*when % kDay) + kDay) % kDay + 1) << 40) +
                         (SignedKey(*when) >> 24)
                   : 0;
        break;
      }
      case QsoColumn::Band:
        key = ranks[qsos_.BandOf(i)];
        break;
      case QsoColumn::Mode:
        key = ranks[qsos_.ModeIdOf(i)];
        break;
      case QsoColumn::Country:
        key = ranks[qsos_.CountryIdOf(i)];
        break;
      case QsoColumn::Position: {
        const StoredQso q = qsos_[i];
        // Squares by their text; positions without one after them, south to north, then west to east.
        key = !q.SourceLabel.empty() && q.Source != PositionSource::Country
                  ? PrefixKey(q.SourceLabel) >> 1
                  : (std::uint64_t{1} << 63) | (DoubleKey(q.Latitude) >> 1);
        key2 = static_cast<std::uint32_t>(DoubleKey(q.Longitude) >> 32);
        break;
      }
      case QsoColumn::Source:
        key = static_cast<std::uint64_t>(qsos_[i].Source);
        break;
      case QsoColumn::Distance:
        key = DoubleKey(DistanceKm(i));
        break;
      case QsoColumn::Bearing:
        key = DoubleKey(Bearing(i));
        break;
    }
    keyed[e] = {key, key2, e};
  }
  // Keys that tie are told apart by the whole text where the key holds only its start: texts of eight
  // characters or more.
  const bool byText = column == QsoColumn::Call || column == QsoColumn::Position;
  const auto textOf = [&](std::uint32_t e) {
    const std::size_t i = list_.QsoIndex(static_cast<int>(e));
    return column == QsoColumn::Call ? qsos_.CallOf(i) : qsos_[i].SourceLabel;
  };
  const bool asc = ascending_;
  std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return asc ? a.key < b.key : a.key > b.key;
    if (a.key2 != b.key2) return asc ? a.key2 < b.key2 : a.key2 > b.key2;
    // A low byte of 0 means that the text ended before its eighth character and is in the key
    // whole. For positions a set top bit marks a row without a square, which has no text to
    // compare. Both keys are equal here, so testing a's is enough.
    if (byText && (a.key & 0xFF) != 0 && (a.key >> 63) == 0) {
      const int c = CompareNoCase(textOf(a.entry), textOf(b.entry));
      if (c != 0) return asc ? c < 0 : c > 0;
    }
    // Full ties keep the order of the list in both directions, which std::sort alone would not
    // promise.
    return a.entry < b.entry;
  });
  for (std::uint32_t k = 0; k < n; ++k) sorted_[k] = keyed[k].entry;
}

void QsoTable::ApplyFilter() {
  const std::vector<std::string> words = SearchWords(filterText_);
  // No words, as with an empty or blank search, show all rows.
  if (words.empty()) {
    shown_ = sorted_;
    return;
  }
  // What each word matches of the bands, modes and countries met, asked once per text instead of per row.
  struct Word {
    // Points into words, which therefore has to live as long as asked.
    std::string_view text;
    std::vector<bool> bands, modes, countries;
  };
  std::vector<Word> asked;
  for (const std::string& w : words) {
    Word word{w, {}, {}, {}};
    word.bands.resize(BandCaptions().size());
    // Starts at 1, so box 0 matches no word. Bands and modes have to equal the word, while a
    // country only has to start with it.
    for (std::size_t b = 1; b < word.bands.size(); ++b) word.bands[b] = EqualNoCase(BandCaptions()[b], w);
    word.modes.resize(qsos_.ModeCount());
    for (std::size_t m = 1; m < word.modes.size(); ++m)
      word.modes[m] = EqualNoCase(qsos_.Mode(static_cast<std::uint16_t>(m)), w);
    word.countries.resize(qsos_.CountryCount());
    for (std::uint32_t c = 0; c < word.countries.size(); ++c)
      word.countries[c] = StartsWithNoCase(qsos_.Country(c), w);
    asked.push_back(std::move(word));
  }
  shown_.clear();
  for (const std::uint32_t e : sorted_) {
    const std::size_t i = list_.QsoIndex(static_cast<int>(e));
    // All the words have to match, each in a field of its own choice: "20m ssb" keeps the rows
    // whose band is 20m and whose mode is SSB, and a call starting with either word would do as
    // well.
    const bool passes = std::all_of(asked.begin(), asked.end(), [&](const Word& w) {
      return StartsWithNoCase(qsos_.CallOf(i), w.text) || w.bands[qsos_.BandOf(i)] ||
             w.modes[qsos_.ModeIdOf(i)] || w.countries[qsos_.CountryIdOf(i)];
    });
    if (passes) shown_.push_back(e);
  }
}

std::optional<std::size_t> QsoTable::RowOfEntry(int entry) const {
  // Searched from the start, so the cost grows with the rows shown. An entry hidden by the filter
  // gives nothing, and neither does -1, which turns into a number beyond any entry.
  const auto it = std::find(shown_.begin(), shown_.end(), static_cast<std::uint32_t>(entry));
  if (it == shown_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - shown_.begin());
}

std::vector<bool> QsoTable::ShownQsoMask() const {
  // Indexed by QSO and not by row, with a place for each stored QSO; those filtered out or not in
  // the list stay false.
  std::vector<bool> mask(qsos_.size(), false);
  for (const std::uint32_t e : shown_) mask[list_.QsoIndex(static_cast<int>(e))] = true;
  return mask;
}

std::string QsoTable::Cell(std::size_t row, QsoColumn column) const {
  // Counts each call, even though the method is const.
  ++cellsMade_;
  const std::size_t i = QsoAt(row);
  const StoredQso q = qsos_[i];
  char text[64];
  switch (column) {
    case QsoColumn::Call:
      return std::string(q.Call);
    case QsoColumn::Date:
      return QsoDateText(q.When);
    case QsoColumn::Time:
      return QsoTimeText(q.When);
    case QsoColumn::Band:
      return std::string(BandText(q.Band));
    case QsoColumn::Mode:
      return std::string(q.Mode);
    case QsoColumn::Position:
      if (!q.SourceLabel.empty() && q.Source != PositionSource::Country) return std::string(q.SourceLabel);
      // The degree sign is the single byte 0xB0, as in Latin-1 and not UTF-8. The signs are
      // dropped and shown as letters, with 0 as N and E.
      std::snprintf(text, sizeof text, "%.2f\xB0 %c  %.2f\xB0 %c", std::fabs(q.Latitude),
                    q.Latitude < 0 ? 'S' : 'N', std::fabs(q.Longitude), q.Longitude < 0 ? 'W' : 'E');
      return text;
    case QsoColumn::Source: {
      // Indexed by the value of PositionSource, so the order has to follow its enumerators; a
      // value past the end gets its name from PositionSourceName.
      static constexpr std::string_view kSources[] = {"Logger32", "LAT/LON", "Grid", "VUCC", "Country"};
      const auto s = static_cast<std::size_t>(q.Source);
      return std::string(s < std::size(kSources) ? kSources[s] : PositionSourceName(q.Source));
    }
    case QsoColumn::Distance: {
      const double km = DistanceKm(i);
      // Converted for display only: the sort key stays in kilometres, which gives the same order.
      std::snprintf(text, sizeof text, "%.0f %s", miles_ ? km / 1.609344 : km, miles_ ? "mi" : "km");
      return text;
    }
    case QsoColumn::Bearing:
      // Rounded before the remainder is taken, so 359.6 becomes 360 and then shows as 0.
      std::snprintf(text, sizeof text, "%.0f\xB0", std::fmod(std::round(Bearing(i)), 360.0));
      return text;
    case QsoColumn::Country:
      return std::string(q.Country);
  }
  return {};
}

}  // namespace tolvane
