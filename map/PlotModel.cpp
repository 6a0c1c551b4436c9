/*
 * Stores a log's QSOs in compact records, works out where each lies on a PlotCanvas, and counts,
 * lists and draws them by class. CollectedQsos takes the QSOs in, packing their texts into shared
 * blocks and numbering countries and modes; PlotModel then writes map positions into those same
 * records, and the class lists hold nothing but indices into them. An index therefore means
 * something only while the store is neither replaced nor cleared, and PlotModel empties the lists
 * when it does either. Placing has to come before showing or drawing, which read the stored
 * position. The revision goes up before the model's observers are told, so a PlotPointsView they
 * take then carries the new number.
 */
#include "map/PlotModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "loginput/FieldTable.h"
#include "loginput/QsoFilter.h"
#include "map/QsoPlotting.h"

namespace tolvane {

namespace {

// Later classes are painted over earlier ones. Plot and DrawMarkers both go by this array, so a
// class left out of it would be neither listed by a pass nor drawn.
constexpr QsoClass kClassDrawingOrder[] = {QsoClass::Heard, QsoClass::Worked, QsoClass::Confirmed};

// Gives a reference, so that callers can count up through it. Whatever is neither Confirmed nor
// Worked falls to Heard, the same choice ClassLists::Of makes, which keeps counts and lists in
// step.
std::int64_t& CountOf(ClassCounts& counts, QsoClass c) {
  return c == QsoClass::Confirmed ? counts.Confirmed : c == QsoClass::Worked ? counts.Worked : counts.Heard;
}

}  // namespace

// Without a position the result stays at (0, 0) with the default source, and nothing in it tells
// that apart from a real place. A caller that cares tests qso.Position first, as
// CollectedQsos::Add does for a Qso.
CollectedQso CollectQso(const Qso& qso) {
  CollectedQso q;
  if (qso.Position) {
    q.Latitude = qso.Position->At.Latitude;
    q.Longitude = qso.Position->At.Longitude;
  }
  q.Call = std::string(qso.Call);
  q.Class = qso.Class;
  q.Country = std::string(qso.Country);
  if (qso.Position) {
    q.Source = qso.Position->Source;
    q.Approximate = qso.Position->Approximate;
    q.SourceLabel = qso.Position->Label;
  }
  q.Band = std::string(qso.Band);
  q.Mode = std::string(qso.Mode);
  q.When = QsoInstant(qso.QsoDate, qso.TimeOn);
  q.RecordStart = qso.RecordStart;
  return q;
}

// ---- CollectedQsos

CollectedQsos& CollectedQsos::operator=(CollectedQsos&& other) {
  records_ = std::move(other.records_);
  text_ = std::move(other.text_);
  other.text_.clear();
  // The blocks themselves stay where they are when their owners move, so this pointer and each
  // record's Text remain good in the new store. The source must lose both pointer and room, or it
  // would write into a block it no longer owns.
  textFree_ = std::exchange(other.textFree_, nullptr);
  textLeft_ = std::exchange(other.textLeft_, 0);
  countries_ = std::move(other.countries_);
  other.countries_.clear();
  countryIds_ = std::move(other.countryIds_);
  other.countryIds_.clear();
  lastCountry_ = std::exchange(other.lastCountry_, 0);
  // The source gets its empty mode back instead of an empty vector: ModeId reads modes_[lastMode_]
  // without a range check, so entry 0 must exist even in an emptied store.
  modes_ = std::exchange(other.modes_, {std::string()});
  modeIds_ = std::exchange(other.modeIds_, {{std::string(), 0}});
  lastMode_ = std::exchange(other.lastMode_, 0);
  // A million QSOs are held in these.
  static_assert(sizeof(void*) != 8 || sizeof(Record) == 64);
  return *this;
}

bool CollectedQsos::Add(const Qso& qso) {
  if (!qso.Position) return false;
  const ResolvedPosition& p = *qso.Position;
  Add(p.At.Latitude, p.At.Longitude, qso.Call, qso.Class, qso.Country, p.Source, p.Approximate, p.Label,
      qso.Band, qso.Mode, QsoInstant(qso.QsoDate, qso.TimeOn), qso.RecordStart);
  return true;
}

void CollectedQsos::Add(const CollectedQso& q) {
  Add(q.Latitude, q.Longitude, q.Call, q.Class, q.Country, q.Source, q.Approximate, q.SourceLabel, q.Band,
      q.Mode, q.When, q.RecordStart);
}

void CollectedQsos::Add(float latitude, float longitude, std::string_view call, QsoClass cls,
                        std::string_view country, PositionSource source, bool approximate,
                        std::string_view label, std::string_view band, std::string_view mode,
                        std::optional<UtcSeconds> when, std::uint64_t recordStart) {
  // The class lists index the records and the records measure their texts with 32 bits: beyond that the
  // model is out of room, as it would be out of memory.
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
  if (records_.size() >= kMost || call.size() > kMost || label.size() > kMost) throw std::bad_alloc();
  // The text is written into free room that is claimed only after push_back. If interning or the
  // push throws, no record points at these characters and the next text overwrites them.
  char* text = TextRoom(call.size() + label.size());
  std::copy(call.begin(), call.end(), text);
  std::copy(label.begin(), label.end(), text + call.size());
  Record r;
  r.Latitude = latitude;
  r.Longitude = longitude;
  r.Text = text;
  r.CallLength = static_cast<std::uint32_t>(call.size());
  r.LabelLength = static_cast<std::uint32_t>(label.size());
  r.Country = CountryId(country);
  r.Class = cls;
  r.Source = source;
  r.Approximate = approximate;
  r.Band = BandIndexOf(band);
  r.Mode = ModeId(mode);
  r.ModeClass = ModeClassIndexOf(mode);
  // To the minute, in 32 bits: the record keeps its size (instants beyond some 4,000 years are none).
  constexpr std::int64_t kMostMinutes = std::numeric_limits<std::int32_t>::max();
  // Rounds down to the minute, before 1970 too: 59 gives 0, -1 gives (-1 - 59) / 60 = -1, and -60
  // gives -119 / 60 = -1. The strict lower bound keeps the result at -kMostMinutes or above, one
  // clear of kNoInstant, so a real time is never read as a missing one.
  if (when && *when / 60 > -kMostMinutes && *when / 60 <= kMostMinutes)
    r.WhenMinutes = static_cast<std::int32_t>((*when >= 0 ? *when : *when - 59) / 60);
  r.RecordStart = recordStart;
  records_.push_back(r);
  textFree_ += call.size() + label.size();
  textLeft_ -= call.size() + label.size();
}

// Finds room but does not claim it: the caller advances textFree_ and textLeft_ itself. When a
// text does not fit, the rest of the current block is given up, because call and label must lie in
// one piece for LabelOf. With 10 characters left and 12 wanted, a new block is begun and the 10
// stay unused.
char* CollectedQsos::TextRoom(std::size_t length) {
  constexpr std::size_t kTextBlock = std::size_t{1} << 20;
  if (length > textLeft_) {
    const std::size_t size = std::max(kTextBlock, length);
    text_.push_back(std::make_unique_for_overwrite<char[]>(size));
    textFree_ = text_.back().get();
    textLeft_ = size;
  }
  return textFree_;
}

std::uint32_t CollectedQsos::CountryId(std::string_view country) {
  // The range check matters for an empty store, where lastCountry_ is 0 but there is no country 0
  // yet. Names are compared exactly, so two spellings get two ids.
  if (lastCountry_ < countries_.size() && countries_[lastCountry_] == country) return lastCountry_;
  auto it = countryIds_.find(country);
  if (it == countryIds_.end()) {
    if (countries_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    countries_.emplace_back(country);
    it = countryIds_.emplace(countries_.back(), static_cast<std::uint32_t>(countries_.size() - 1)).first;
  }
  lastCountry_ = it->second;
  return lastCountry_;
}

std::uint16_t CollectedQsos::ModeId(std::string_view mode) {
  // ADIF modes are a few letters long; a longer text is cut, so that a file of odd modes holds little.
  constexpr std::size_t kLongest = 15;
  mode = TrimBlanks(mode).substr(0, kLongest);
  char upper[kLongest];
  for (std::size_t i = 0; i < mode.size(); ++i)
    upper[i] = mode[i] >= 'a' && mode[i] <= 'z' ? static_cast<char>(mode[i] - 'a' + 'A') : mode[i];
  // The key points into the local buffer, which is enough for a lookup; the text is copied only
  // when the mode is new. Since case is folded first, "ssb" and "SSB" share one id.
  const std::string_view key(upper, mode.size());
  if (modes_[lastMode_] == key) return lastMode_;
  auto it = modeIds_.find(key);
  if (it == modeIds_.end()) {
    // Id 65,535 is the last one given out. Past it lastMode_ is left alone, so the shortcut above
    // still matches the mode it was set for.
    if (modes_.size() > std::numeric_limits<std::uint16_t>::max()) return 0;
    modes_.emplace_back(key);
    it = modeIds_.emplace(modes_.back(), static_cast<std::uint16_t>(modes_.size() - 1)).first;
  }
  lastMode_ = it->second;
  return lastMode_;
}

StoredQso CollectedQsos::operator[](std::size_t i) const {
  const Record& r = records_[i];
  // WhenMinutes is widened before it is multiplied, because the seconds of a late date overflow 32
  // bits. The seconds within the minute are gone: 125 went in as 2 minutes and comes back as 120.
  return StoredQso{.Latitude = r.Latitude,
                   .Longitude = r.Longitude,
                   .Call = CallOf(r),
                   .Class = r.Class,
                   .Country = CountryOf(r),
                   .Source = r.Source,
                   .Approximate = r.Approximate,
                   .SourceLabel = LabelOf(r),
                   .Band = r.Band,
                   .Mode = ModeOf(r),
                   .ModeClass = r.ModeClass,
                   .When = r.WhenMinutes == kNoInstant
                               ? std::nullopt
                               : std::optional<UtcSeconds>(static_cast<UtcSeconds>(r.WhenMinutes) * 60),
                   .RecordStart = r.RecordStart};
}

void CollectedQsos::Clear() {
  records_.clear();
  // Swapping with a temporary frees the blocks and the vector's own storage, where clear() would
  // keep its capacity. Every Call, SourceLabel or other text view taken from the store is dead
  // from here on.
  std::vector<std::unique_ptr<char[]>>().swap(text_);
  textFree_ = nullptr;
  textLeft_ = 0;
  countries_.clear();
  countries_.shrink_to_fit();
  countryIds_.clear();
  lastCountry_ = 0;
  // Id 0 has to remain the empty mode, which new records start with and ModeId falls back on.
  modes_ = {std::string()};
  modeIds_ = {{std::string(), 0}};
  lastMode_ = 0;
}

// ---- PlotPointsView

double PlotPointsView::X(std::size_t i) const {
  // For example, 2.5 becomes 2 and 3.5 becomes 4. The stored position keeps its decimals, so
  // markers are not moved by this rounding.
  return std::nearbyint(qsos_->records_[i].MapX);  // the default rounding mode takes halves to even
}

double PlotPointsView::Y(std::size_t i) const {
  return std::nearbyint(qsos_->records_[i].MapY);
}

// The coordinates are rounded because a float widened to double shows its error: 51.1 would
// otherwise read as about 51.099998.
PlotPoint PlotPointsView::operator[](std::size_t i) const {
  const CollectedQsos::Record& r = qsos_->records_[i];
  return PlotPoint{.Y = Y(i),
                   .X = X(i),
                   .Call = qsos_->CallOf(r),
                   .Class = r.Class,
                   .Country = qsos_->CountryOf(r),
                   .Latitude = RoundToFourDecimals(r.Latitude),
                   .Longitude = RoundToFourDecimals(r.Longitude),
                   .Placed = r.Placed,
                   .SourceLabel = qsos_->LabelOf(r)};
}

// ---- ClassList

void ClassList::AppendText(int index, std::string& out) const {
  // QsoIndex checks the range, so an index outside the list throws instead of reading a wrong
  // record. The position is written y first, from the stored decimals and not the whole numbers
  // PlotPoint gives.
  const CollectedQsos::Record& r = qsos_.records_[QsoIndex(index)];
  AppendListEntry(out, qsos_.CallOf(r), r.MapY, r.MapX);
}

void ClassList::Clear() {
  const bool hadEntries = !entries_.empty();
  // ForgetSelection stands first so that it runs even when the list has no entries. Observers hear
  // nothing when there was neither a selection nor an entry to drop.
  if (!ForgetSelection() && !hadEntries) return;
  std::vector<std::uint32_t>().swap(entries_);
  ++entriesRevision_;
  Notify();
}

// ---- PlotModel

ClassList& PlotModel::ListOf(QsoClass c) {
  return Lists().Of(c);
}

// The lists go first: each announces its own clearing, and an observer that then reads another
// list still finds the records its entries point to.
void PlotModel::Clear() {
  // The memory goes too: a pass collects its QSOs beside the model and hands them over at the end, and
  // the old ones' room would be held twice meanwhile.
  for (ClassList* list : {&lstConfirmed_, &lstWorked_, &lstHeard_}) list->Clear();
  qsos_.Clear();
  counts_ = {};
  std::vector<bool>().swap(shownOnly_);
  ForgetPlacements();
  ++revision_;
  Notify();
}

// Touches nothing but the record it is given, which lets PlaceAll run it on several threads. For
// the same reason it leaves the count of failures to its callers, as a shared counter would be
// raced for.
bool PlotModel::PlaceRecord(PlotCanvas& canvas, CollectedQsos::Record& r) {
  const std::optional<MapPoint> at = canvas.Place(r.Latitude, r.Longitude);
  r.Placed = at.has_value();
  r.MapX = at ? at->x : 0;
  r.MapY = at ? at->y : 0;
  return r.Placed;
}

void PlotModel::Place(PlotCanvas& canvas, std::size_t i) {
  if (!PlaceRecord(canvas, qsos_.records_[i])) ++counts_.NotPlaced;
}

void PlotModel::PlaceAll(PlotCanvas& canvas) {
  const std::size_t n = qsos_.size();
  // Below this the threads would cost more than they save.
  constexpr std::size_t kPerThread = 32768;
  // With 8 cores, 100,000 QSOs give 100,000 / 32,768 = 3 threads, and 65,535 give 1, which means
  // the plain loop below. hardware_concurrency may return 0 when it does not know, and that ends
  // in the plain loop too.
  const std::size_t threads =
      canvas.PlacesConcurrently()
          ? std::min<std::size_t>({std::thread::hardware_concurrency(), 8, n / kPerThread})
          : 0;
  if (threads < 2) {
    for (std::size_t i = 0; i < n; ++i) Place(canvas, i);
    return;
  }
  // Each thread places a run of its own; the records are the same as one thread's, whatever the order.
  const auto placeRun = [this, &canvas](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) PlaceRecord(canvas, qsos_.records_[i]);
  };
  std::vector<std::jthread> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      // Neighbouring runs share their bound, so no record is skipped or placed twice: 100,000 QSOs
      // on 3 threads split at 33,333 and 66,666. The calling thread takes the first run itself.
      helpers.emplace_back(placeRun, n * t / threads, n * (t + 1) / threads);
    } catch (const std::system_error&) {
      placeRun(n * t / threads, n * (t + 1) / threads);  // no thread to be had: this one does the run
    }
  }
  placeRun(0, n / threads);
  helpers.clear();  // joined
  // Counted only after the join, when the Placed flags are complete. This adds to NotPlaced, so
  // callers have to set it to zero before a full placing.
  for (std::size_t i = 0; i < n; ++i)
    if (!qsos_.records_[i].Placed) ++counts_.NotPlaced;
}

// The record must have been placed already. With `draw` false the QSO is still counted and listed;
// only its marker is left out, as Plot does for markers that others cover.
void PlotModel::Show(PlotCanvas& canvas, std::size_t i, bool draw) {
  const CollectedQsos::Record& r = qsos_.records_[i];
  ++CountOf(counts_, r.Class);
  ListOf(r.Class).entries_.push_back(static_cast<std::uint32_t>(i));
  if (r.Placed && draw) canvas.DrawQsoMarker(MapPoint{r.MapX, r.MapY}, qsos_.KindOf(r));
}

// Within a class the QSOs keep the order they were added in. Classes Worked, Heard, Confirmed,
// Heard give the indices 1, 3, 0, 2.
std::vector<std::uint32_t> PlotModel::ClassDrawingOrder(bool shownOnly) const {
  std::vector<std::uint32_t> order;
  order.reserve(qsos_.size());
  for (const QsoClass c : kClassDrawingOrder)
    for (std::size_t i = 0; i < qsos_.size(); ++i)
      if (qsos_.records_[i].Class == c && !(shownOnly && Hidden(i)))
        order.push_back(static_cast<std::uint32_t>(i));
  return order;
}

// An empty `shown` hides nothing, which is the state ShowAll leaves, but it is announced all the
// same.
void PlotModel::ShowOnly(std::vector<bool> shown) {
  shownOnly_ = std::move(shown);
  ++revision_;
  Notify();
}

void PlotModel::ShowAll() {
  if (shownOnly_.empty()) return;
  std::vector<bool>().swap(shownOnly_);
  ++revision_;
  Notify();
}

std::vector<bool> PlotModel::CoveredMarkers(const PlotCanvas& canvas,
                                            const std::vector<std::uint32_t>& order) const {
  std::vector<bool> covered(order.size(), false);
  // Whatever is drawn between two markers of one stamp (a hollow marker keeps and puts back the pixels under
  // it) makes each pixel's colour from that pixel's colour alone, and the later stamp writes every pixel the
  // earlier one wrote: the earlier one cannot show.
  constexpr std::size_t kMostSlots = std::size_t{1} << 28;
  const std::size_t slots = canvas.MarkerSlots();
  // Giving up here costs only time, since "none covered" just means that every marker is drawn. At
  // the limit the bits of `met` take 32 MB.
  if (slots == 0 || slots > kMostSlots || order.size() < 2) return covered;
  std::vector<bool> met(slots, false);
  // Walking backwards, the first marker met in a slot is the last one drawn, and it claims the
  // slot; those found there later lie beneath it. Slots 5, 7, 5 in drawing order mark only the
  // first as covered. Hollow markers neither claim a slot nor count as covered.
  for (std::size_t k = order.size(); k-- > 0;) {
    const CollectedQsos::Record& r = qsos_.records_[order[k]];
    if (!r.Placed || r.Approximate) continue;
    const std::optional<std::size_t> slot = canvas.MarkerSlot(MapPoint{r.MapX, r.MapY});
    if (!slot || *slot >= slots) continue;
    if (met[*slot])
      covered[k] = true;
    else
      met[*slot] = true;
  }
  return covered;
}

// New markers are drawn in the order they were added, over what is already on the canvas, whatever
// their class; the class order returns with the next DrawMarkers. Kept placements are dropped
// because they hold no position for the new QSOs.
void PlotModel::ShowAdded(PlotCanvas& canvas, std::size_t first) {
  ForgetPlacements();
  for (std::size_t i = first; i < qsos_.size(); ++i) {
    Place(canvas, i);
    Show(canvas, i);
  }
  ++revision_;
  for (const ClassList* list : {&lstConfirmed_, &lstWorked_, &lstHeard_}) list->Announce();
  Notify();
}

void PlotModel::AddQso(PlotCanvas& canvas, CollectedQso qso) {
  const std::size_t first = qsos_.size();
  qsos_.Add(qso);
  ShowAdded(canvas, first);
}

void PlotModel::AddQsos(PlotCanvas& canvas, const std::vector<CollectedQso>& qsos) {
  if (qsos.empty()) return;
  // Taken before the loop, so that ShowAdded starts at the first new QSO and leaves the older ones
  // unplaced and uncounted a second time.
  const std::size_t first = qsos_.size();
  for (const CollectedQso& qso : qsos) qsos_.Add(qso);
  ShowAdded(canvas, first);
}

bool PlotModel::AddQso(PlotCanvas& canvas, const Qso& qso) {
  const std::size_t first = qsos_.size();
  if (!qsos_.Add(qso)) return false;
  ShowAdded(canvas, first);
  return true;
}

ClassCounts PlotModel::Plot(PlotCanvas& canvas, const std::vector<CollectedQso>& qsos) {
  CollectedQsos collected;
  for (const CollectedQso& q : qsos) collected.Add(q);
  return Plot(canvas, std::move(collected));
}

ClassCounts PlotModel::Plot(PlotCanvas& canvas, CollectedQsos qsos) {
  // The lists refer to the member qsos_, so they see the new records at once while their old
  // entries still index the former ones. Nothing may be announced until those entries are gone.
  qsos_ = std::move(qsos);
  counts_ = {};
  ForgetPlacements();
  std::vector<bool>().swap(shownOnly_);
  for (ClassList* list : {&lstConfirmed_, &lstWorked_, &lstHeard_}) {
    // Emptied directly and not through ClassList::Clear, which would notify observers in the
    // middle of the pass.
    std::vector<std::uint32_t>().swap(list->entries_);
    list->ForgetSelection();
  }
  // Placed in the log's order, so that the map's conversions run as they always have; then shown class by
  // class.
  PlaceAll(canvas);
  // A count made ahead, only to reserve each list's room in one go; counts_ is filled by Show.
  ClassCounts classes;
  for (std::size_t i = 0; i < qsos_.size(); ++i) ++CountOf(classes, qsos_.records_[i].Class);
  for (const QsoClass c : kClassDrawingOrder)
    ListOf(c).entries_.reserve(static_cast<std::size_t>(CountOf(classes, c)));
  const std::vector<std::uint32_t> order = ClassDrawingOrder();
  const std::vector<bool> covered = CoveredMarkers(canvas, order);
  for (std::size_t k = 0; k < order.size(); ++k) Show(canvas, order[k], !covered[k]);
  ++revision_;
  for (const ClassList* list : {&lstConfirmed_, &lstWorked_, &lstHeard_}) list->Announce();
  Notify();
  return counts_;
}

void PlotModel::PlaceAgain(PlotCanvas& canvas, const std::string& placement) {
  const std::size_t n = qsos_.size();
  // The positions being left have to be copied before the records are overwritten, and kept_ is
  // replaced only after it has been read. Going from A to B and back to A keeps A's positions at
  // the first switch, then takes them back while keeping B's. Naming the same map twice keeps
  // nothing and places every QSO anew.
  std::optional<KeptPlacement> leaving;
  if (!placement.empty() && !placementKey_.empty() && placementKey_ != placement) {
    leaving.emplace();
    leaving->key = placementKey_;
    leaving->at.reserve(n);
    leaving->placed.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const CollectedQsos::Record& r = qsos_.records_[i];
      leaving->at.push_back({r.MapX, r.MapY});
      leaving->placed.push_back(r.Placed);
    }
    leaving->notPlaced = counts_.NotPlaced;
  }
  if (!placement.empty() && kept_ && kept_->key == placement && kept_->at.size() == n) {
    for (std::size_t i = 0; i < n; ++i) {
      CollectedQsos::Record& r = qsos_.records_[i];
      r.MapX = kept_->at[i].x;
      r.MapY = kept_->at[i].y;
      r.Placed = kept_->placed[i];
    }
    counts_.NotPlaced = kept_->notPlaced;
  } else {
    // PlaceAll adds to this count, so the failures of the map left must go first. Markers are not
    // drawn here; DrawMarkers does that from the new positions.
    counts_.NotPlaced = 0;
    PlaceAll(canvas);
  }
  kept_ = std::move(leaving);
  placementKey_ = placement;
  ++revision_;
  for (const ClassList* list : {&lstConfirmed_, &lstWorked_, &lstHeard_}) list->Announce();
  Notify();
}

// Pays no heed to ShowOnly's filter: a hidden QSO is drawn too if the caller asks for it.
void PlotModel::DrawMarker(PlotCanvas& canvas, std::size_t i) const {
  const CollectedQsos::Record& r = qsos_.records_[i];
  if (r.Placed) canvas.DrawQsoMarker(MapPoint{r.MapX, r.MapY}, qsos_.KindOf(r));
}

void PlotModel::DrawMarkers(PlotCanvas& canvas) const {
  // A hidden marker covers none: the one beneath it shows.
  // The order of ClassDrawingOrder in one pass, of the placed markers the canvas shows.
  std::vector<std::uint32_t> byClass[std::size(kClassDrawingOrder)];
  for (std::size_t i = 0; i < qsos_.size(); ++i) {
    const CollectedQsos::Record& r = qsos_.records_[i];
    // Hidden and out-of-view QSOs are dropped before CoveredMarkers sees the order, since a marker
    // that is not drawn must not suppress one that is.
    if (!r.Placed || Hidden(i) || !canvas.Shows(MapPoint{r.MapX, r.MapY})) continue;
    for (std::size_t c = 0; c < std::size(kClassDrawingOrder); ++c)
      if (r.Class == kClassDrawingOrder[c]) byClass[c].push_back(static_cast<std::uint32_t>(i));
  }
  std::vector<std::uint32_t> order;
  for (const auto& one : byClass) order.insert(order.end(), one.begin(), one.end());
  const std::vector<bool> covered = CoveredMarkers(canvas, order);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const CollectedQsos::Record& r = qsos_.records_[order[k]];
    if (r.Placed && !covered[k]) canvas.DrawQsoMarker(MapPoint{r.MapX, r.MapY}, qsos_.KindOf(r));
  }
}

}  // namespace tolvane
