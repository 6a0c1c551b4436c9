#pragma once

#include <cstdint>
#include <vector>

#include "loginput/FilterOptions.h"
#include "loginput/LogPass.h"
#include "loginput/PositionResolver.h"
#include "loginput/QsoTime.h"
#include "map/PlotPass.h"
#include "platform/Controls.h"

namespace tolvane {

// What the map makes of the QSOs of a log pass, and of those received live: the filter of the map, the
// counts of the summary, and where each QSO that passes goes (kept for the map with its position, or its
// call listed under "Unable to Plot" without one). What becomes of a QSO kept is the subclass's.
class PlotSink : public QsoSink {
 public:
  // `wider`: the standard fields, to count the QSOs they would place that the option left without a
  // position; none when the option reads more than the Logger32 fields. `byCountry`: the country source, to
  // count those the calls would place; none when the option reads the country.
  PlotSink(const FilterOptionSet& filter, const PositionResolver* wider, PlotPassCounts& counts,
           ListBox& notPlotted, const DateTimeFilter* dates = nullptr,
           const PositionResolver* byCountry = nullptr)
      : filter_(filter),
        wider_(wider),
        byCountry_(byCountry),
        counts_(counts),
        notPlotted_(notPlotted),
        dates_(dates) {}

  // Passes the filter; notes whether the standard fields would place a QSO left without a position.
  QsoVerdict Select(const Qso& qso, const QsoFieldValues& values) const override;
  // Counts the QSO (AnyQsoPassedFilter, QsosPlotted and FromSource, or NotPlottedCount,
  // StandardFieldsWouldPlace and CountryWouldPlace) and keeps or lists it.
  bool Take(const Qso& qso, std::uint8_t note) override;
  // Counts why each unplaced QSO has no position (PlotPassCounts::UnplacedFor) with the sources of `placing`.
  void CountUnplacedReasons(const PositionResolver* placing) { placing_ = placing; }
  // Appends each listed QSO's reason (as CountUnplacedReasons finds it) to `reasons` before listing it.
  void ListReasons(std::vector<std::uint8_t>& reasons) { reasons_ = &reasons; }

 protected:
  // A QSO that passed with a position.
  virtual void Keep(const Qso& qso) = 0;
  PlotPassCounts& Counts() { return counts_; }

 private:
  const FilterOptionSet& filter_;
  const PositionResolver* wider_;
  const PositionResolver* byCountry_;
  const PositionResolver* placing_ = nullptr;
  PlotPassCounts& counts_;
  ListBox& notPlotted_;
  const DateTimeFilter* dates_;  // none, or one that is active
  std::vector<std::uint8_t>* reasons_ = nullptr;
};

}  // namespace tolvane
