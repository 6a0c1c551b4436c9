/*
 * Counts QSOs by band and class in one pass, then turns the boxes in use into sorted rows and sums
 * them into a last one. Each QSO adds to one counter of one box, so the last row adds up to the
 * number of QSOs.
 */
#include "stats/BandClassTable.h"

#include <algorithm>

#include "awards/AwardTally.h"
#include "loginput/FilterOptions.h"

namespace tolvane {

std::vector<BandClassRow> BandClassTable(const CollectedQsos& qsos) {
  if (qsos.empty()) return {};
  // Counted by the band's box: a million QSOs ask no text.
  const std::vector<std::string>& bands = BandCaptions();
  std::vector<BandClassRow> byBand(bands.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    // An index past the captions counts in the last box, which keeps the access in range.
    BandClassRow& row = byBand[std::min<std::size_t>(qsos.BandOf(i), bands.size() - 1)];
    const QsoClass c = qsos[i].Class;
    ++(c == QsoClass::Confirmed ? row.confirmed : c == QsoClass::Worked ? row.worked : row.heard);
  }
  // Longest wavelength first; QSOs of no ADIF band last.
  const auto order = AdifBandOrder();
  std::vector<std::size_t> boxes;
  for (std::size_t b = 1; b < bands.size(); ++b)
    if (byBand[b].Total() > 0) boxes.push_back(b);
  // A caption that the order lacks gets the rank order.size() and sorts after the others; the
  // stable sort keeps such bands in box order.
  const auto rank = [&](std::size_t b) {
    return std::find(order.begin(), order.end(), bands[b]) - order.begin();
  };
  std::stable_sort(boxes.begin(), boxes.end(),
                   [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  // Box 0 was left out of the loop above, so it goes last without being ranked.
  if (byBand[0].Total() > 0) boxes.push_back(0);
  std::vector<BandClassRow> table;
  BandClassRow total{.band = "Total"};
  for (const std::size_t b : boxes) {
    BandClassRow row = byBand[b];
    row.band = b == 0 ? "(none)" : bands[b];
    total.confirmed += row.confirmed;
    total.worked += row.worked;
    total.heard += row.heard;
    table.push_back(std::move(row));
  }
  table.push_back(total);
  return table;
}

}  // namespace tolvane
