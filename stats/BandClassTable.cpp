#include "stats/BandClassTable.h"

#include <algorithm>
#include <map>

#include "awards/AwardTally.h"

namespace tolvane {

namespace {

std::string UpperText(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::vector<BandClassRow> BandClassTable(const CollectedQsos& qsos) {
  if (qsos.empty()) return {};
  // Counted by the band's number first: a million QSOs ask a few dozen texts.
  std::vector<BandClassRow> byId(qsos.Bands().size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    BandClassRow& row = byId[qsos.BandIdOf(i)];
    const QsoClass c = qsos[i].Class;
    ++(c == QsoClass::Confirmed ? row.confirmed : c == QsoClass::Worked ? row.worked : row.heard);
  }
  std::map<std::string, BandClassRow> byBand;
  for (std::uint32_t id = 0; id < byId.size(); ++id) {
    if (byId[id].Total() == 0) continue;
    BandClassRow& row = byBand[UpperText(qsos.Bands()[id])];
    if (row.band.empty()) row.band = qsos.Bands()[id];
    row.confirmed += byId[id].confirmed;
    row.worked += byId[id].worked;
    row.heard += byId[id].heard;
  }
  const auto order = AdifBandOrder();
  const auto rank = [&](const std::string& upper) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), upper) - order.begin());
  };
  std::vector<std::pair<std::string, BandClassRow>> rows(byBand.begin(), byBand.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
  std::vector<BandClassRow> table;
  BandClassRow total{.band = "Total"};
  for (auto& [upper, row] : rows) {
    if (row.band.empty()) row.band = "(none)";
    total.confirmed += row.confirmed;
    total.worked += row.worked;
    total.heard += row.heard;
    table.push_back(std::move(row));
  }
  table.push_back(total);
  return table;
}

}  // namespace tolvane
