#include "map/PlotPassSink.h"

#include <algorithm>
#include <string>

#include "loginput/QsoFilter.h"

namespace tolvane {

namespace {
constexpr std::uint8_t kStandardFieldsWouldPlace = 1;
// Outside the date filter: counted by Take, on the pass's own thread, and left out.
constexpr std::uint8_t kOutsideDates = 2, kWithoutReadableDate = 3;
// A bit beside kStandardFieldsWouldPlace: the calls give a country.
constexpr std::uint8_t kCountryWouldPlace = 4;
}  // namespace

QsoVerdict PlotSink::Select(const Qso& qso, const QsoFieldValues& values) const {
  if (!QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, filter_)) return {};
  if (dates_ != nullptr) {
    const auto instant = QsoInstant(values.QsoDate, values.TimeOn);
    if (!dates_->Passes(instant)) return {true, instant ? kOutsideDates : kWithoutReadableDate};
  }
  if (qso.Position) return {true, 0};
  std::uint8_t note = 0;
  if (wider_ != nullptr && wider_->Resolve(values)) note |= kStandardFieldsWouldPlace;
  if (byCountry_ != nullptr && byCountry_->Resolve(values)) note |= kCountryWouldPlace;
  // The reason in the bits above: Take runs on the pass's own thread, Select on the reading ones.
  if (placing_ != nullptr)
    note |= static_cast<std::uint8_t>(static_cast<unsigned>(placing_->WhyUnplaced(values)) << 4);
  return {true, note};
}

bool PlotSink::Take(const Qso& qso, std::uint8_t note) {
  if (note == kOutsideDates || note == kWithoutReadableDate) {
    ++counts_.OutsideDates;
    if (note == kWithoutReadableDate) ++counts_.WithoutReadableDate;
    return true;
  }
  counts_.AnyQsoPassedFilter = true;
  if (qso.Position) {
    ++counts_.QsosPlotted;
    ++counts_.FromSource[static_cast<std::size_t>(qso.Position->Source)];
    Keep(qso);
    return true;
  }
  if (note & kStandardFieldsWouldPlace) ++counts_.StandardFieldsWouldPlace;
  if (note & kCountryWouldPlace) ++counts_.CountryWouldPlace;
  ++counts_.UnplacedFor[std::min<std::size_t>(note >> 4, counts_.UnplacedFor.size() - 1)];
  ++counts_.NotPlottedCount;
  if (reasons_ != nullptr)
    reasons_->push_back(placing_ != nullptr ? static_cast<std::uint8_t>(note >> 4) : 0xFF);
  notPlotted_.AddItem(std::string(qso.Call));
  return true;
}

}  // namespace tolvane
