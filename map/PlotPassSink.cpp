#include "map/PlotPassSink.h"

#include <string>

#include "loginput/QsoFilter.h"

namespace tolvane {

namespace {
constexpr std::uint8_t kStandardFieldsWouldPlace = 1, kCountryWouldPlace = 2;
}  // namespace

QsoVerdict PlotSink::Select(const Qso& qso, const QsoFieldValues& values) const {
  if (!QsoPassesFilter(qso.Band, qso.Mode, qso.Iota, filter_)) return {};
  if (qso.Position) return {true, 0};
  std::uint8_t note = 0;
  if (wider_ != nullptr && wider_->Resolve(values)) note |= kStandardFieldsWouldPlace;
  if (byCountry_ != nullptr && byCountry_->Resolve(values)) note |= kCountryWouldPlace;
  return {true, note};
}

bool PlotSink::Take(const Qso& qso, std::uint8_t note) {
  counts_.AnyQsoPassedFilter = true;
  if (qso.Position) {
    ++counts_.QsosPlotted;
    ++counts_.FromSource[static_cast<std::size_t>(qso.Position->Source)];
    Keep(qso);
    return true;
  }
  if (note & kStandardFieldsWouldPlace) ++counts_.StandardFieldsWouldPlace;
  if (note & kCountryWouldPlace) ++counts_.CountryWouldPlace;
  ++counts_.NotPlottedCount;
  notPlotted_.AddItem(std::string(qso.Call));
  return true;
}

}  // namespace tolvane
