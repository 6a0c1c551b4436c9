#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/PlotModel.h"

// The Stats page's table of the plotted QSOs by band and class.
namespace tolvane {

struct BandClassRow {
  std::string band;  // as the log writes it; "Total" for the last row
  std::int64_t confirmed = 0, worked = 0, heard = 0;
  std::int64_t Total() const { return confirmed + worked + heard; }
};

// One row per band the QSOs use, longest wavelength first (bands the ADIF list lacks after them, by name;
// bands that differ only in case count as one), then the row of the totals. No QSOs: no rows.
std::vector<BandClassRow> BandClassTable(const CollectedQsos& qsos);

}  // namespace tolvane
