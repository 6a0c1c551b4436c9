#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/PlotModel.h"

// The Stats page's table of the plotted QSOs by band and class.
namespace tolvane {

struct BandClassRow {
  std::string band;  // the ADIF band; "(none)" for QSOs of none, "Total" for the last row
  std::int64_t confirmed = 0, worked = 0, heard = 0;
  std::int64_t Total() const { return confirmed + worked + heard; }
};

// One row per band the QSOs use, longest wavelength first (in any case as the log writes it; QSOs of no ADIF
// band in one row after them), then the row of the totals. No QSOs: no rows.
std::vector<BandClassRow> BandClassTable(const CollectedQsos& qsos);

}  // namespace tolvane
