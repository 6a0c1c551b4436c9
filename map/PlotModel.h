#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loginput/Qso.h"
#include "loginput/QsoClass.h"
#include "loginput/QsoTime.h"
#include "map/MapPolyline.h"
#include "map/Style.h"
#include "platform/Controls.h"

// What the map shows of a log: its QSOs, their PlotPoints and the class lists, in one model that announces
// every change to its observers (the pointer readout's index, the live map). A million QSOs are held in one
// compact record each; PlotPoints records and class-list texts are made from them when they are read.
namespace tolvane {

// A QSO that came from no log file (a live QSO, a test's): no record to read its fields from.
inline constexpr std::uint64_t kNoLogRecord = ~std::uint64_t{0};

// One QSO on its way to the map (a live QSO, a test's).
struct CollectedQso {
  float Latitude = 0;   // degrees north
  float Longitude = 0;  // degrees east
  std::string Call;
  QsoClass Class = QsoClass::Worked;
  std::string Country;
  PositionSource Source = PositionSource::Logger32;
  bool Approximate = false;  // drawn with a hollow marker
  std::string SourceLabel;   // what the pointer readout adds after the call; empty for the Logger32 fields
  std::string Band, Mode;    // as the log gives them (ADIF enumerations, any case)
  std::optional<UtcSeconds> When;  // QSO_DATE and TIME_ON to the minute; nothing when they do not read
  std::uint64_t RecordStart = kNoLogRecord;  // where its record is read from the log (Qso::RecordStart)
};

// A QSO the map holds, as read from its store. The texts point into the store: valid until it changes.
struct StoredQso {
  float Latitude = 0, Longitude = 0;
  std::string_view Call;
  QsoClass Class = QsoClass::Worked;
  std::string_view Country;
  PositionSource Source = PositionSource::Logger32;
  bool Approximate = false;
  std::string_view SourceLabel;
  // The band as its index of BandCaptions (0: no ADIF band), the mode as the log gives it (its first 15
  // characters, upper-cased) and its class as the index of ModeCaptions (Phone, CW, Digital: 1 to 3).
  std::uint8_t Band = 0;
  std::string_view Mode;
  std::uint8_t ModeClass = 0;
  std::optional<UtcSeconds> When;  // to the minute
  std::uint64_t RecordStart = kNoLogRecord;
};

// One plotted QSO, for the pointer readout, made from the model when it is read. The texts point into the
// model: valid until it changes.
struct PlotPoint {
  double Y = 0, X = 0;  // map position rounded to whole numbers
  std::string_view Call;
  QsoClass Class = QsoClass::Worked;
  std::string_view Country;
  double Latitude = 0, Longitude = 0;  // rounded to 4 decimals
  bool Placed = true;                  // false when the azimuthal map could not place the QSO
  std::string_view SourceLabel;        // of its QSO
};

// The rows of a table read by index, made when they are read (for range-for and the algorithms).
template <class Table, class Row>
class RowIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = Row;
  using difference_type = std::ptrdiff_t;
  using reference = Row;
  using pointer = void;
  RowIterator() = default;
  RowIterator(const Table* table, std::size_t index) : table_(table), index_(index) {}
  Row operator*() const { return (*table_)[index_]; }
  RowIterator& operator++() {
    ++index_;
    return *this;
  }
  RowIterator operator++(int) {
    RowIterator before = *this;
    ++index_;
    return before;
  }
  bool operator==(const RowIterator& other) const { return index_ == other.index_; }

 private:
  const Table* table_ = nullptr;
  std::size_t index_ = 0;
};

// A growing array in blocks of 2^16 elements that never move: growing never copies what is there (a copy
// would hold both at once), and at most one block stands part empty.
template <class T>
class BlockVector {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return blocks_[i >> kShift][i & (kBlock - 1)]; }
  const T& operator[](std::size_t i) const { return blocks_[i >> kShift][i & (kBlock - 1)]; }
  void push_back(const T& value) {
    if ((size_ & (kBlock - 1)) == 0 && (size_ >> kShift) == blocks_.size())
      blocks_.push_back(std::make_unique<T[]>(kBlock));
    (*this)[size_++] = value;
  }
  // Forgets every element and gives the memory back.
  void clear() {
    std::vector<std::unique_ptr<T[]>>().swap(blocks_);
    size_ = 0;
  }
  BlockVector() = default;
  BlockVector(BlockVector&& other) noexcept : blocks_(std::move(other.blocks_)), size_(other.size_) {
    other.clear();
  }
  BlockVector& operator=(BlockVector&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    size_ = other.size_;
    other.clear();
    return *this;
  }

 private:
  static constexpr std::size_t kShift = 16, kBlock = std::size_t{1} << kShift;
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// The QSOs of a plot, one compact record each: calls and position labels in one shared character arena,
// countries interned, the map position beside them once the model has placed them. A pass collects into one
// and hands it to the model whole, so that its QSOs are never held twice.
class CollectedQsos {
 public:
  CollectedQsos() = default;
  // What is moved away leaves an empty store behind.
  CollectedQsos(CollectedQsos&& other) { *this = std::move(other); }
  CollectedQsos& operator=(CollectedQsos&& other);

  // A QSO of a stream with a position (one without is not added: false).
  bool Add(const Qso& qso);
  void Add(const CollectedQso& qso);

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  StoredQso operator[](std::size_t i) const;
  StoredQso back() const { return (*this)[size() - 1]; }
  // What colours a QSO's marker, and whether the map placed it, without making the whole record.
  MarkerKind Kind(std::size_t i) const { return KindOf(records_[i]); }
  bool Placed(std::size_t i) const { return records_[i].Placed; }
  RowIterator<CollectedQsos, StoredQso> begin() const { return {this, 0}; }
  RowIterator<CollectedQsos, StoredQso> end() const { return {this, size()}; }
  // Forgets every QSO and gives the memory back.
  void Clear();

  // Parts of a record by number, for tables that sort or filter a million QSOs without making each one's
  // StoredQso: the country's id (Country(id) its name), the band's index of BandCaptions, the mode's id
  // (Mode(id) its text, ModeCount() the ids there are).
  std::uint32_t CountryIdOf(std::size_t i) const { return records_[i].Country; }
  std::string_view Country(std::uint32_t id) const { return countries_[id]; }
  std::size_t CountryCount() const { return countries_.size(); }
  std::uint8_t BandOf(std::size_t i) const { return records_[i].Band; }
  std::uint16_t ModeIdOf(std::size_t i) const { return records_[i].Mode; }
  std::string_view Mode(std::uint16_t id) const { return modes_[id]; }
  std::size_t ModeCount() const { return modes_.size(); }
  std::string_view CallOf(std::size_t i) const { return CallOf(records_[i]); }
  // When the QSO took place, to the minute; nothing without a readable date.
  std::optional<UtcSeconds> WhenOf(std::size_t i) const {
    const std::int32_t minutes = records_[i].WhenMinutes;
    if (minutes == kNoInstant) return std::nullopt;
    return static_cast<UtcSeconds>(minutes) * 60;
  }

 private:
  friend class PlotModel;
  friend class ClassList;
  friend class PlotPointsView;

  struct Record {
    double MapX = 0, MapY = 0;  // the 4-decimal map position; (0, 0) when not placed
    float Latitude = 0, Longitude = 0;
    const char* Text = nullptr;  // the call, then the label, in a block of text_
    std::uint32_t CallLength = 0, LabelLength = 0;
    std::uint32_t Country = 0;
    std::int32_t WhenMinutes = kNoInstant;  // minutes since 1970-01-01 00:00 UTC
    PositionSource Source = PositionSource::Logger32;
    QsoClass Class = QsoClass::Worked;
    bool Approximate = false;
    bool Placed = false;
    // The band and mode class as indices (MarkerKind), the mode text as its id in modes_.
    std::uint8_t Band = 0;
    std::uint8_t ModeClass = 0;
    std::uint16_t Mode = 0;
    // Where the details of a picked QSO read its record: a record is 64 bytes.
    std::uint64_t RecordStart = kNoLogRecord;
  };
  static constexpr std::int32_t kNoInstant = std::numeric_limits<std::int32_t>::min();
  void Add(float latitude, float longitude, std::string_view call, QsoClass cls, std::string_view country,
           PositionSource source, bool approximate, std::string_view label, std::string_view band,
           std::string_view mode, std::optional<UtcSeconds> when, std::uint64_t recordStart);
  MarkerKind KindOf(const Record& r) const { return {r.Class, r.Approximate, r.Band, r.ModeClass}; }
  std::string_view CallOf(const Record& r) const { return {r.Text, r.CallLength}; }
  std::string_view LabelOf(const Record& r) const { return {r.Text + r.CallLength, r.LabelLength}; }
  // Room for `length` more characters that stay where they are.
  char* TextRoom(std::size_t length);
  std::string_view CountryOf(const Record& r) const { return countries_[r.Country]; }
  std::uint32_t CountryId(std::string_view country);
  std::string_view ModeOf(const Record& r) const { return modes_[r.Mode]; }
  std::uint16_t ModeId(std::string_view mode);

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  BlockVector<Record> records_;
  // The character arena: blocks of 1 MB (or one text's length) that never move.
  std::vector<std::unique_ptr<char[]>> text_;
  char* textFree_ = nullptr;
  std::size_t textLeft_ = 0;
  std::deque<std::string> countries_;  // by id; a deque keeps the texts where they are as it grows
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> countryIds_;
  std::uint32_t lastCountry_ = 0;  // logs list runs of one country: asked first
  // The modes met, upper-cased, by id; id 0 is the empty one. A log has a few dozen; a mode met after
  // 65,535 others is kept as the empty one (its class is kept all the same).
  std::vector<std::string> modes_{std::string()};
  std::unordered_map<std::string, std::uint16_t, TextHash, std::equal_to<>> modeIds_{{std::string(), 0}};
  std::uint16_t lastMode_ = 0;
};

// The model's PlotPoints: one record per QSO in the order the QSOs were added, made when read.
class PlotPointsView {
 public:
  PlotPointsView(const CollectedQsos& qsos, std::uint64_t revision) : qsos_(&qsos), revision_(revision) {}
  std::size_t size() const { return qsos_->size(); }
  bool empty() const { return qsos_->empty(); }
  PlotPoint operator[](std::size_t i) const;
  // Parts of a record, without making the whole of it (the readout's index and its hits read these).
  bool Placed(std::size_t i) const { return qsos_->records_[i].Placed; }
  double X(std::size_t i) const;
  double Y(std::size_t i) const;
  std::string_view Call(std::size_t i) const { return qsos_->CallOf(qsos_->records_[i]); }
  // The map position its marker is drawn at (4 decimals, unrounded), and its class.
  MapPoint At(std::size_t i) const { return {qsos_->records_[i].MapX, qsos_->records_[i].MapY}; }
  QsoClass Class(std::size_t i) const { return qsos_->records_[i].Class; }
  std::string_view SourceLabel(std::size_t i) const { return qsos_->LabelOf(qsos_->records_[i]); }
  // Asks for a record, then for its texts, ahead of reading them: the hits of a crowded cell lie all over the
  // table, and each would otherwise wait for memory twice.
  void Prefetch(std::size_t i) const { __builtin_prefetch(&qsos_->records_[i]); }
  void PrefetchTexts(std::size_t i) const { __builtin_prefetch(qsos_->records_[i].Text); }
  RowIterator<PlotPointsView, PlotPoint> begin() const { return {this, 0}; }
  RowIterator<PlotPointsView, PlotPoint> end() const { return {this, size()}; }
  // Which table, and how it stood: an index made from a view is stale when either differs.
  const void* Table() const { return qsos_; }
  std::uint64_t Revision() const { return revision_; }

 private:
  const CollectedQsos* qsos_;
  std::uint64_t revision_;
};

struct ClassCounts {
  std::int64_t Heard = 0, Worked = 0, Confirmed = 0;
  // QSOs that the azimuthal map could not place (they lie in the cap around the antipode): no marker, but
  // counted in their class and listed.
  std::int64_t NotPlaced = 0;
};

// The map the model places its QSOs on and draws their markers on.
class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;
  // The map position of a place on the projection shown, rounded to 4 decimals; nothing when the map
  // cannot place it (the cap around the antipode of the azimuthal map).
  virtual std::optional<MapPoint> Place(float latitude, float longitude) = 0;
  // One QSO marker of the class at a map position; an approximate position gets a hollow one.
  virtual void DrawQsoMarker(const MapPoint& at, const MarkerKind& kind) = 0;
  // Place may run on several threads at once, each position depending on its place alone: a pass then places
  // a big log's QSOs on all cores.
  virtual bool PlacesConcurrently() const { return false; }
  // Where the canvas keeps pixels, a number below MarkerSlots() for the solid marker at a map position:
  // solid markers of one slot write the same pixels (in their class's colours) whatever lies under them, and
  // every other marker makes each pixel's colour from that pixel's colour alone. Of the markers of one slot
  // only the last can show, so a pass draws that one alone. Nothing for a marker that is not such a stamp;
  // MarkerSlots() 0 where the canvas keeps no pixels (a vector picture).
  virtual std::size_t MarkerSlots() const { return 0; }
  virtual std::optional<std::size_t> MarkerSlot(const MapPoint& /*at*/) const { return std::nullopt; }
  // Whether a marker at a map position can show on the canvas at all: a view of part of the map leaves out
  // the markers beyond its edges before any work is done on them.
  virtual bool Shows(const MapPoint& /*at*/) const { return true; }
};

// A class list of the statistics window (lstConfirmed, lstWorked, lstHeard): the model's QSOs of one class
// in the order they were listed. An entry's text is made from its QSO when it is read: the call, 60 blanks,
// "|", map y, "|", map x. Clearing the list leaves the model's QSOs alone.
class ClassList final : public ListControl {
 public:
  ClassList(std::string name, const CollectedQsos& qsos) : ListControl(std::move(name)), qsos_(qsos) {}
  int Count() const override { return static_cast<int>(entries_.size()); }
  void AppendText(int index, std::string& out) const override;
  void Clear() override;
  // The QSO of an entry, an index into the model's QSOs and PlotPoints.
  std::size_t QsoIndex(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
  // One more at every change of the entries (not of the selection): a table made from them is stale when
  // it differs.
  std::uint64_t EntriesRevision() const { return entriesRevision_; }

 private:
  friend class PlotModel;
  // The model's changes: entries added or reset quietly, then announced once.
  void Announce() const {
    ++entriesRevision_;
    Notify();
  }
  mutable std::uint64_t entriesRevision_ = 0;
  const CollectedQsos& qsos_;
  std::vector<std::uint32_t> entries_;
};

// The three class lists, which the model owns; the statistics window shows them.
struct ClassLists {
  ClassList& lstConfirmed;
  ClassList& lstWorked;
  ClassList& lstHeard;
  ClassList& Of(QsoClass c) const {
    return c == QsoClass::Confirmed ? lstConfirmed : c == QsoClass::Worked ? lstWorked : lstHeard;
  }
};

class PlotModel : public Observable {
 public:
  PlotModel() = default;
  PlotModel(const PlotModel&) = delete;
  PlotModel& operator=(const PlotModel&) = delete;

  // In the order they were added (a pass adds them in log order).
  const CollectedQsos& Qsos() const { return qsos_; }
  PlotPointsView PlotPoints() const { return {qsos_, revision_}; }
  const ClassCounts& Counts() const { return counts_; }
  ClassLists Lists() { return {lstConfirmed_, lstWorked_, lstHeard_}; }

  // Forgets the QSOs, PlotPoints, counts and class-list entries and announces it. (The commands that empty
  // every list of the statistics window empty the class lists alone; the QSOs stay on the map.)
  void Clear();

  // Places one QSO on the map, draws its marker (when the map can place it), appends its class-list entry
  // and its PlotPoints record and announces the change. A QSO the map cannot place is listed and recorded
  // at the home position (0, 0) with Placed false, so that neither borrows the position of another.
  void AddQso(PlotCanvas& canvas, CollectedQso qso);
  // The same for a QSO of a stream; one without a position is not added (false).
  bool AddQso(PlotCanvas& canvas, const Qso& qso);
  // Several QSOs, each added as AddQso adds it, with one announcement at the end: a flood of live QSOs
  // rebuilds the observers' indexes once, not once per QSO.
  void AddQsos(PlotCanvas& canvas, const std::vector<CollectedQso>& qsos);

  // A plot pass's drawing: clear, then every QSO added, class by class (Heard first, Confirmed last, so that
  // Confirmed markers lie on top); PlotPoints keep the order of `qsos` (the log's) and every QSO is placed
  // in that order. One announcement at the end. Returns the counts of the pass.
  ClassCounts Plot(PlotCanvas& canvas, CollectedQsos qsos);
  ClassCounts Plot(PlotCanvas& canvas, const std::vector<CollectedQso>& qsos);

  // Every placed QSO's marker again, class by class as a pass draws them: a redraw composes the markers
  // from the model and never reads the log.
  void DrawMarkers(PlotCanvas& canvas) const;
  // The marker of one QSO, when it is placed (a replay draws the QSOs in the order of their time).
  void DrawMarker(PlotCanvas& canvas, std::size_t i) const;

  // The markers of these QSOs alone (by index into Qsos(); those past its end are shown), until ShowAll or
  // the next pass or Clear: a table's filter laid on the map. Hit tests may skip the others (Hidden).
  // Announced like any change, so that the observers' indexes follow.
  void ShowOnly(std::vector<bool> shown);
  void ShowAll();
  bool ShowsOnlySome() const { return !shownOnly_.empty(); }
  bool Hidden(std::size_t i) const { return i < shownOnly_.size() && !shownOnly_[i]; }

  // Every QSO placed again on another map (a projection switch): PlotPoints and class-list texts follow the
  // new positions, the lists keep their entries and order, and nothing is read again. One announcement.
  // `placement` names the map placed on (projection and home): the positions on the map left are kept, and
  // those kept for `placement` are taken back instead of placing every QSO again, while the QSOs are the
  // same ones (a switch there and back places once each way). Empty: placed anew, nothing kept.
  void PlaceAgain(PlotCanvas& canvas, const std::string& placement = {});

 private:
  ClassList& ListOf(QsoClass c);
  void Place(PlotCanvas& canvas, std::size_t i);
  // Places one record; false when the map cannot place it.
  static bool PlaceRecord(PlotCanvas& canvas, CollectedQsos::Record& r);
  // Place for every QSO, on several threads where the canvas allows it.
  void PlaceAll(PlotCanvas& canvas);
  void Show(PlotCanvas& canvas, std::size_t i, bool draw = true);
  // For the records of `order` (drawn in that order), whether a later marker of the same stamp covers each
  // one's marker wholly.
  std::vector<bool> CoveredMarkers(const PlotCanvas& canvas, const std::vector<std::uint32_t>& order) const;
  // The QSOs class by class as they are drawn; `shownOnly`: without those ShowOnly hides.
  std::vector<std::uint32_t> ClassDrawingOrder(bool shownOnly = false) const;
  // Places, lists and draws the QSOs from `first` on, then announces the lists and the model.
  void ShowAdded(PlotCanvas& canvas, std::size_t first);

  CollectedQsos qsos_;
  ClassList lstConfirmed_{"lstConfirmed", qsos_};
  ClassList lstWorked_{"lstWorked", qsos_};
  ClassList lstHeard_{"lstHeard", qsos_};
  ClassCounts counts_;
  std::vector<bool> shownOnly_;  // empty: every marker
  std::uint64_t revision_ = 0;   // one more at every change
  // The positions on the map PlaceAgain last named, and those of the map before it.
  struct KeptPlacement {
    std::string key;
    std::vector<MapPoint> at;
    std::vector<bool> placed;
    std::int64_t notPlaced = 0;
  };
  std::string placementKey_;
  std::optional<KeptPlacement> kept_;
  // Other QSOs: no kept positions hold for them.
  void ForgetPlacements() {
    placementKey_.clear();
    kept_.reset();
  }
};

// A QSO of a stream as the map holds it: its position, call, class and country.
CollectedQso CollectQso(const Qso& qso);

}  // namespace tolvane
